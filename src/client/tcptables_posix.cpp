// Linux without socket diagnostics: the kernel lists every TCP socket of our
// network namespace in /proc/net/tcp and, for IPv6 sockets (a dual-stack
// listener and what it accepts among them), /proc/net/tcp6. One line a
// socket:
//
//   sl local_address rem_address st tx_queue:rx_queue tr:tm->when retrnsmt uid timeout inode ...
//    0: 0100007F:DE43 00000000:0000 0A 00000000:00000000 00:00000000 00000000 1000 0 4511 ...
//
// Each address is its 32-bit words in network order, each word written as
// the hexadecimal of how this machine reads it; ports are in host order.

#include "peer_posix.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <optional>
#include <string_view>

namespace client::peer::posix {

namespace {

constexpr unsigned listenState = 0x0A;
// How the tables write a state, an address's 32-bit word and a port.
constexpr std::size_t stateDigits = 2;
constexpr std::size_t wordDigits = 8;
constexpr std::size_t portDigits = 4;
constexpr std::size_t ipv6Words = 4;

// An address as a table writes it, as far as a connection to an IPv4
// address cares.
struct Address
{
    enum class Kind {
        ipv4,
        mappedIpv4, // ::ffff:a.b.c.d, an IPv6 socket's view of an IPv4 address
        ipv6Any, // ::, a dual-stack listener's
        ipv6, // any other: never an end of an IPv4 connection
    };
    Kind kind = Kind::ipv6;
    std::uint32_t ipv4 = 0; // host order
    std::uint16_t port = 0;
};

struct Row
{
    Address local;
    Address remote;
    unsigned state = 0;
    std::uint32_t uid = 0;
    std::uint64_t inode = 0;
};

template<class Number>
bool parseWhole(std::string_view text, Number &value, int base)
{
    const char *end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, base);
    return !text.empty() && error == std::errc() && stop == end;
}

std::optional<Address> parseAddress(std::string_view field)
{
    const std::size_t colon = field.find(':');
    if (colon == std::string_view::npos || field.size() - colon - 1 != portDigits)
        return std::nullopt;
    Address address;
    if (!parseWhole(field.substr(colon + 1), address.port, 16))
        return std::nullopt;
    const std::string_view hex = field.substr(0, colon);
    // Each word as the kernel stored it, in network order.
    std::array<std::uint32_t, ipv6Words> words{};
    if (hex.size() == wordDigits) {
        if (!parseWhole(hex, words[0], 16))
            return std::nullopt;
        address.kind = Address::Kind::ipv4;
        address.ipv4 = ntohl(words[0]);
        return address;
    }
    if (hex.size() != ipv6Words * wordDigits)
        return std::nullopt;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (!parseWhole(hex.substr(i * wordDigits, wordDigits), words[i], 16))
            return std::nullopt;
    }
    constexpr std::uint32_t mappedPrefix = 0x0000FFFF;
    if (words[0] == 0 && words[1] == 0 && ntohl(words[2]) == mappedPrefix) {
        address.kind = Address::Kind::mappedIpv4;
        address.ipv4 = ntohl(words[3]);
    } else if (words[0] == 0 && words[1] == 0 && words[2] == 0 && words[3] == 0) {
        address.kind = Address::Kind::ipv6Any;
    }
    return address;
}

// None for anything that is not a socket's line (the column names, a line
// cut short or garbled).
std::optional<Row> parseRow(std::string_view line)
{
    constexpr std::size_t fieldsUsed = 10;
    std::array<std::string_view, fieldsUsed> fields;
    std::size_t count = 0;
    for (std::size_t at = 0; count < fields.size();) {
        const std::size_t start = line.find_first_not_of(' ', at);
        if (start == std::string_view::npos)
            break;
        const std::size_t end = std::min(line.find(' ', start), line.size());
        fields[count++] = line.substr(start, end - start);
        at = end;
    }
    if (count < fieldsUsed || fields[0].empty() || fields[0].back() != ':')
        return std::nullopt;
    const std::optional<Address> local = parseAddress(fields[1]);
    const std::optional<Address> remote = parseAddress(fields[2]);
    Row row;
    if (!local || !remote || fields[3].size() != stateDigits
        || !parseWhole(fields[3], row.state, 16) || !parseWhole(fields[7], row.uid, 10)
        || !parseWhole(fields[9], row.inode, 10))
        return std::nullopt;
    row.local = *local;
    row.remote = *remote;
    return row;
}

bool isIpv4(const Address &address, std::uint32_t ipv4, std::uint16_t port)
{
    return (address.kind == Address::Kind::ipv4 || address.kind == Address::Kind::mappedIpv4)
            && address.ipv4 == ipv4 && address.port == port;
}

// Which listeners receive a connection to an address, best first, as the
// kernel picks them: the specific address before the wildcard, and at each,
// an IPv4 socket before an IPv6 one.
enum Rank : std::size_t {
    specificIpv4,
    specificMappedIpv4,
    wildcardIpv4,
    wildcardIpv6,
    rankCount,
    notAListener = rankCount,
};

Rank rankOf(const Row &row, const Connection &connection)
{
    if (row.state != listenState || row.local.port != connection.remotePort)
        return notAListener;
    const Address &local = row.local;
    const bool specific = local.ipv4 == connection.remoteAddress;
    switch (local.kind) {
    case Address::Kind::ipv4:
        return specific ? specificIpv4 : local.ipv4 == INADDR_ANY ? wildcardIpv4 : notAListener;
    case Address::Kind::mappedIpv4:
        return specific                    ? specificMappedIpv4
                : local.ipv4 == INADDR_ANY ? wildcardIpv6
                                           : notAListener;
    case Address::Kind::ipv6Any:
        return wildcardIpv6;
    case Address::Kind::ipv6:
        return notAListener;
    }
    return notAListener;
}

// The uid of whatever the tables show in one place; two different uids there
// leave it undecided.
class Owner
{
public:
    void see(std::uint32_t uid)
    {
        m_undecided = m_undecided || (m_uid && *m_uid != uid);
        m_uid = uid;
    }
    bool seen() const { return m_uid.has_value(); }
    bool undecided() const { return m_undecided; }
    std::uint32_t uid() const { return *m_uid; }

private:
    std::optional<std::uint32_t> m_uid;
    bool m_undecided = false;
};

// What the tables show of the connection's server side and the listeners.
class Sightings
{
public:
    explicit Sightings(const Connection &connection)
        : m_connection(connection)
    { }

    void take(const Row &row)
    {
        // The server side's own uid counts only once accepted: an inode says
        // so. Until then the tables show the listener's uid, as it happens,
        // but the listener's own line is what is trusted.
        if (isIpv4(row.local, m_connection.remoteAddress, m_connection.remotePort)
            && isIpv4(row.remote, m_connection.localAddress, m_connection.localPort)
            && row.inode != 0)
            m_accepted.see(row.uid);
        if (const Rank rank = rankOf(row, m_connection); rank != notAListener)
            m_listeners[rank].see(row.uid);
    }

    bool acceptedSeen() const { return m_accepted.seen(); }

    Finding finding(const std::string &tables) const
    {
        if (m_accepted.seen())
            return found(m_accepted, true, tables);
        for (const Owner &listener : m_listeners) {
            if (listener.seen())
                return found(listener, false, tables);
        }
        return Finding::noOwner("no socket of this system listens there");
    }

private:
    static Finding found(const Owner &owner, bool accepted, const std::string &tables)
    {
        if (owner.undecided())
            return Finding::unknownBecause(tables + " show sockets of more than one user there");
        return Finding::ownedBy(owner.uid(), accepted);
    }

    const Connection &m_connection;
    Owner m_accepted;
    std::array<Owner, rankCount> m_listeners;
};

// Hands on each whole line of what it is fed, in order, without its "\n";
// lines longer than maxTableLineBytes and a last line without "\n" are dropped.
template<class Take>
class LineSplitter
{
public:
    explicit LineSplitter(Take take)
        : m_take(take)
    { }

    void feed(std::string_view chunk)
    {
        for (std::size_t end; (end = chunk.find('\n')) != std::string_view::npos;) {
            append(chunk.substr(0, end));
            if (!m_tooLong)
                m_take(std::string_view(m_line.data(), m_length));
            m_length = 0;
            m_tooLong = false;
            chunk.remove_prefix(end + 1);
        }
        append(chunk);
    }

private:
    void append(std::string_view piece)
    {
        if (m_tooLong || piece.size() > m_line.size() - m_length) {
            m_tooLong = true;
            return;
        }
        piece.copy(m_line.data() + m_length, piece.size());
        m_length += piece.size();
    }

    Take m_take;
    std::array<char, maxTableLineBytes> m_line;
    std::size_t m_length = 0;
    bool m_tooLong = false;
};

class FileCloser
{
public:
    explicit FileCloser(int fd)
        : m_fd(fd)
    { }
    ~FileCloser() { ::close(m_fd); }
    FileCloser(const FileCloser &) = delete;
    FileCloser &operator=(const FileCloser &) = delete;

private:
    int m_fd;
};

// Reads one table into sightings; none, or why it could not be read. A
// table that does not exist is empty when mayBeMissing (tcp6 without IPv6).
std::optional<std::string> readTable(const std::string &path, bool mayBeMissing,
                                     Clock::time_point deadline, Sightings &sightings)
{
    // Non-blocking, so that a table that is not the kernel's (a pipe) is
    // waited for only until the deadline; the kernel's never blocks.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0 && mayBeMissing && errno == ENOENT)
        return std::nullopt;
    if (fd < 0)
        return path + " cannot be opened: " + systemText(errno);
    const FileCloser closer(fd);

    const auto take = [&sightings](std::string_view line) {
        if (const std::optional<Row> row = parseRow(line))
            sightings.take(*row);
    };
    LineSplitter<decltype(take)> lines(take);
    std::array<char, tableReadBytes> chunk;
    for (bool first = true;; first = false) {
        if (!first && Clock::now() >= deadline)
            return path + " was not read in time";
        const ssize_t count = ::read(fd, chunk.data(), chunk.size());
        if (count > 0) {
            lines.feed(std::string_view(chunk.data(), static_cast<std::size_t>(count)));
            // The accepting socket decides; the rest of a large table would
            // only cost time.
            if (sightings.acceptedSeen())
                return std::nullopt;
            continue;
        }
        if (count == 0)
            return std::nullopt;
        const int error = errno;
        if (error == EAGAIN || error == EWOULDBLOCK) {
            if (!readableBefore(fd, deadline))
                return path + " was not read in time";
        } else if (error != EINTR) {
            return path + " cannot be read: " + systemText(error);
        }
    }
}

} // namespace

Finding readTcpTables(const std::string &directory, const Connection &connection,
                      Clock::time_point deadline)
{
    const std::string ipv4Table = directory + "/tcp";
    Sightings sightings(connection);
    if (auto failure = readTable(ipv4Table, false, deadline, sightings))
        return Finding::unknownBecause(*failure);
    // A connection accepted through an IPv4 listener is all in tcp.
    if (!sightings.acceptedSeen()) {
        if (auto failure = readTable(directory + "/tcp6", true, deadline, sightings))
            return Finding::unknownBecause(*failure);
    }
    return sightings.finding(ipv4Table + " and tcp6");
}

} // namespace client::peer::posix
