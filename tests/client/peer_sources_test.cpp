// The two ways Linux tells the client who owns the far end, each given a
// system of the test's own: socket diagnostics that answer as told over a
// socket pair, and TCP tables written to a scratch directory. Both must read
// only what they can trust and wait no longer than the exchange's time left.

#include "client/peer_posix.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

using client::peer::Connection;
using client::peer::posix::askSocketDiagnostics;
using client::peer::posix::Clock;
using client::peer::posix::Finding;
using client::peer::posix::maxAnswerBytes;
using client::peer::posix::maxForeignAnswers;
using client::peer::posix::maxTableLineBytes;
using client::peer::posix::readTcpTables;
using client::peer::posix::tableReadBytes;
using namespace std::chrono_literals;

namespace {

constexpr std::uint32_t loopback = 0x7F000001;
constexpr std::uint16_t enginePort = 56899;
constexpr std::uint16_t ourPort = 40000;
const Connection connection{.localAddress = loopback,
                            .localPort = ourPort,
                            .remoteAddress = loopback,
                            .remotePort = enginePort};

// Generous, so that a loaded machine never fails a source that should answer.
constexpr auto plentyOfTime = 10s;
// What a source that never answers is given.
constexpr auto littleTime = 100ms;
// How late a slow source answers, when plentyOfTime is left.
constexpr auto lateBy = 200ms;
// Bounds a stand-in that went wrong, so that a failing test ends; a source
// that waits past its deadline then sees the stand-in go away instead.
constexpr auto standInLifetime = 2 * plentyOfTime;

// Two different uids, neither of them root's 0, so that a finding shows which socket it was taken
// from.
constexpr std::uint32_t accepter = 1001;
constexpr std::uint32_t listenerOwner = 1002;

// What a source should find. uid and accepted count only when kind is owner; for the other kinds
// they keep their defaults and are not compared.
struct Expected
{
    Finding::Kind kind;
    std::uint32_t uid = 0;
    bool accepted = false;
};

constexpr Expected accepterOwns{Finding::Kind::owner, accepter, true};
constexpr Expected listenerOwns{Finding::Kind::owner, listenerOwner, false};
constexpr Expected accepterListens{Finding::Kind::owner, accepter, false};
constexpr Expected nobodyListens{Finding::Kind::nothingListens};
constexpr Expected cannotTell{Finding::Kind::unknown};

void expectFinding(const Finding &finding, const Expected &expected)
{
    // The finding's own reason is printed on a mismatch, which tells why a source gave up when an
    // owner was expected.
    EXPECT_EQ(finding.kind, expected.kind) << finding.why;
    if (expected.kind != Finding::Kind::owner)
        return;
    EXPECT_EQ(finding.uid, expected.uid);
    EXPECT_EQ(finding.accepted, expected.accepted);
}

// ---- Socket diagnostics ----

// The sequence numbers of the client's two lookups.
struct Lookups
{
    std::uint32_t peer = 0;
    std::uint32_t listener = 0;
};

// Builds one netlink message: header, payload, then zero padding to a multiple of 4. The header's
// length leaves the padding out, the string includes it: a payload of 5 bytes gives a length of 16
// + 5 = 21 in a string of 24. Because of the padding, messages joined with + each start where a
// reader of several messages in one datagram looks for them.
std::string message(std::uint32_t sequence, std::uint16_t type, const void *payload,
                    std::size_t size)
{
    nlmsghdr header{};
    header.nlmsg_len = static_cast<std::uint32_t>(NLMSG_LENGTH(size));
    header.nlmsg_type = type;
    header.nlmsg_seq = sequence;
    std::string bytes(NLMSG_SPACE(size), '\0');
    std::memcpy(bytes.data(), &header, sizeof header);
    std::memcpy(bytes.data() + NLMSG_HDRLEN, payload, size);
    return bytes;
}

// A socket record; extraBytes stand for its attributes.
std::string record(std::uint32_t sequence, std::uint32_t uid, std::uint32_t inode,
                   std::size_t extraBytes = 0)
{
    std::vector<unsigned char> payload(sizeof(inet_diag_msg) + extraBytes);
    // Ports, addresses and state stay zero, so only the sequence number ties a record to a lookup.
    inet_diag_msg body{};
    body.idiag_family = AF_INET;
    body.idiag_uid = uid;
    body.idiag_inode = inode;
    std::memcpy(payload.data(), &body, sizeof body);
    return message(sequence, SOCK_DIAG_BY_FAMILY, payload.data(), payload.size());
}

// An error answer to the lookup with this sequence number. Netlink carries errors negated, so
// ENOENT (2) is sent as -2; an error of 0 is netlink's acknowledgement, which one of the cases
// uses.
std::string failure(std::uint32_t sequence, int error)
{
    nlmsgerr body{};
    body.error = -error;
    return message(sequence, NLMSG_ERROR, &body, sizeof body);
}

// bytes with the first message's own length set to length.
std::string claimingLength(std::string bytes, std::uint32_t length)
{
    // Only the header's claim changes and the bytes stay as they are, so the claim and the size of
    // the datagram can be made to disagree.
    std::memcpy(bytes.data() + offsetof(nlmsghdr, nlmsg_len), &length, sizeof length);
    return bytes;
}

// A stand-in for the kernel's socket diagnostics, at the far end of a
// socket pair that keeps datagrams whole.
class FakeDiagnostics
{
public:
    // Creates both ends in this process. The client under test gets the first one in place of a
    // netlink socket, and the fake kernel reads and writes the second.
    FakeDiagnostics()
    {
        if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, m_ends.data()) != 0)
            throw std::system_error(errno, std::system_category(), "socketpair");
    }
    ~FakeDiagnostics()
    {
        for (const int end : m_ends)
            ::close(end);
    }
    // A copy would close the same two descriptors a second time.
    FakeDiagnostics(const FakeDiagnostics &) = delete;
    FakeDiagnostics &operator=(const FakeDiagnostics &) = delete;

    int clientEnd() const { return m_ends[0]; }

    // Reads the client's request: two lookups in one datagram.
    Lookups request()
    {
        // The buffer has one byte more than two lookups need, 2 * 72 + 1 = 145. A longer request
        // then fills it and fails the size check, where an exact buffer would cut it to the
        // expected size unnoticed.
        std::array<unsigned char, 2 * NLMSG_SPACE(sizeof(inet_diag_req_v2)) + 1> bytes{};
        const ssize_t size = ::recv(m_ends[1], bytes.data(), bytes.size(), 0);
        EXPECT_EQ(size, static_cast<ssize_t>(bytes.size() - 1)) << "not two lookups";
        nlmsghdr first, second;
        std::memcpy(&first, bytes.data(), sizeof first);
        // The second lookup starts at the padded size of the first. The peer lookup is taken to
        // come first and the listener's second; were the client to change that order, every case
        // would answer the wrong lookup. If the client left without asking, both numbers are 0,
        // from the zeroed buffer.
        std::memcpy(&second, bytes.data() + NLMSG_SPACE(sizeof(inet_diag_req_v2)), sizeof second);
        return {first.nlmsg_seq, second.nlmsg_seq};
    }

    // Fails unseen once the client has given up and gone.
    void send(const std::string &datagram)
    {
        ::send(m_ends[1], datagram.data(), datagram.size(), MSG_NOSIGNAL);
    }

    // Ends the stand-in's side: the client then reads an end, not an answer.
    void hangUp() { ::shutdown(m_ends[1], SHUT_RDWR); }

private:
    std::array<int, 2> m_ends{-1, -1};
};

using Datagrams = std::vector<std::string>;

// The diagnostics' answer to a request, as the stand-in sends it.
struct DiagnosticsCase
{
    const char *what;
    // A function and not ready-made bytes, because the answers must repeat sequence numbers that
    // are known only once the request has been read.
    std::function<Datagrams(const Lookups &)> answers;
    Expected expected;
};

// Asks the stand-in, which answers as told (after delay), then stays until
// the client is done or its lifetime ends.
Finding askStandIn(const std::function<Datagrams(const Lookups &)> &answers,
                   Clock::duration timeLeft, Clock::duration delay = {})
{
    // Declared before the thread that uses it and destroyed after the join, so its descriptors
    // stay open for as long as either side needs them.
    FakeDiagnostics kernel;
    std::promise<void> clientDone;
    std::thread standIn([&kernel, &answers, delay, done = clientDone.get_future()] {
        const Lookups lookups = kernel.request();
        std::this_thread::sleep_for(delay);
        for (const std::string &datagram : answers(lookups))
            kernel.send(datagram);
        // Keeps the socket open after the last answer. Hanging up at once would show the client an
        // end, and the tests of silence would no longer test the deadline.
        done.wait_for(standInLifetime);
        kernel.hangUp();
    });
    // The time left starts to run here, alongside the fake kernel's delay: lateBy takes 200 ms out
    // of the 10 s of plentyOfTime.
    const Finding finding
            = askSocketDiagnostics(kernel.clientEnd(), connection, Clock::now() + timeLeft);
    // Releases the thread from its wait. Without this the join below would last until
    // standInLifetime, 20 s, had passed.
    clientDone.set_value();
    // Ends the stand-in's wait for a request that never came.
    ::shutdown(kernel.clientEnd(), SHUT_RDWR);
    standIn.join();
    return finding;
}

// Records for lookups nobody made, numbered listener + 1 to listener + count. They are foreign
// only as long as the peer's sequence number lies outside that range.
Datagrams foreignAnswers(const Lookups &lookups, int count)
{
    Datagrams datagrams;
    for (int i = 1; i <= count; ++i)
        datagrams.push_back(record(lookups.listener + static_cast<std::uint32_t>(i), 0, 0));
    return datagrams;
}

Datagrams plus(Datagrams first, const Datagrams &then)
{
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

// The inode decides between the two records. With 77 on the peer's record the connection has been
// accepted and that record's uid is expected; with 0 no program holds it yet, its uid says
// nothing, and the listener's uid is expected. ENOENT is a usable answer, meaning there is no such
// socket, while any other error leaves the finding unknown. Malformed datagrams are expected to
// give unknown too, even where a usable record stands beside the broken one.
const DiagnosticsCase diagnosticsCases[] = {
        {"the connection accepted",
         [](const Lookups &l) -> Datagrams {
             return {record(l.peer, accepter, 77), record(l.listener, listenerOwner, 5)};
         },
         accepterOwns},
        {"the connection in the backlog, reported as root's",
         [](const Lookups &l) -> Datagrams {
             return {record(l.peer, 0, 0), record(l.listener, listenerOwner, 5)};
         },
         listenerOwns},
        {"the connection gone, its listener still there",
         [](const Lookups &l) -> Datagrams {
             return {failure(l.peer, ENOENT), record(l.listener, listenerOwner, 5)};
         },
         listenerOwns},
        {"neither there",
         [](const Lookups &l) -> Datagrams {
             return {failure(l.peer, ENOENT), failure(l.listener, ENOENT)};
         },
         nobodyListens},
        {"the connection not told of, so whether it was accepted is unknown",
         [](const Lookups &l) -> Datagrams {
             return {failure(l.peer, EACCES), record(l.listener, listenerOwner, 5)};
         },
         cannotTell},
        {"the listener not told of",
         [](const Lookups &l) -> Datagrams {
             return {failure(l.peer, ENOENT), failure(l.listener, EACCES)};
         },
         cannotTell},
        {"an acknowledgement in place of an answer",
         [](const Lookups &l) -> Datagrams {
             return {failure(l.peer, 0), record(l.listener, listenerOwner, 5)};
         },
         cannotTell},
        {"both answers in one datagram",
         [](const Lookups &l) -> Datagrams {
             return {record(l.peer, accepter, 77) + record(l.listener, listenerOwner, 5)};
         },
         accepterOwns},
        {"the answers in the other order",
         [](const Lookups &l) -> Datagrams {
             return {record(l.listener, listenerOwner, 5), record(l.peer, 0, 0)};
         },
         listenerOwns},
        {"an answer to another lookup first, in the same datagram",
         [](const Lookups &l) -> Datagrams {
             // The foreign record carries an inode and the accepter's uid, so a reader that took
             // the first record it met would report an accepted connection.
             return {record(l.listener + 1, accepter, 9) + record(l.peer, 0, 0),
                     record(l.listener, listenerOwner, 5)};
         },
         listenerOwns},
        {"a second answer to the same lookup",
         [](const Lookups &l) -> Datagrams {
             // The first answer to a lookup is the one that counts. Were the second to replace it,
             // inode 77 would turn the result into accepterOwns.
             return {record(l.peer, 0, 0) + record(l.peer, accepter, 77),
                     record(l.listener, listenerOwner, 5)};
         },
         listenerOwns},
        {"as many answers to other lookups as are skipped",
         [](const Lookups &l) {
             return plus(foreignAnswers(l, maxForeignAnswers),
                         {record(l.peer, 0, 0), record(l.listener, listenerOwner, 5)});
         },
         listenerOwns},
        {"one answer to other lookups more than are skipped",
         [](const Lookups &l) {
             // With the case above, this pins the limit from both sides: the usable answers are
             // the same, but one more foreign record comes before them.
             return plus(foreignAnswers(l, maxForeignAnswers + 1),
                         {record(l.peer, 0, 0), record(l.listener, listenerOwner, 5)});
         },
         cannotTell},
        {"a record shorter than a socket record, the next message behind it",
         [](const Lookups &l) -> Datagrams {
             // The stub is 16 bytes of header and 8 of payload, 24 in all, where a socket record
             // has 72 bytes of payload. A reader that took a whole record from it would run 64
             // bytes into the listener's message, which follows directly.
             const std::uint32_t stub = 8;
             const std::string shortRecord = claimingLength(
                     record(l.peer, 0, 0).substr(0, NLMSG_SPACE(stub)), NLMSG_LENGTH(stub));
             return {shortRecord + record(l.listener, accepter, 77)};
         },
         cannotTell},
        {"a message claiming more than its datagram holds",
         [](const Lookups &l) -> Datagrams {
             const std::string peer = record(l.peer, accepter, 77);
             // The record has 16 + 72 = 88 bytes and claims 92, so believing it would mean reading
             // past the datagram's end.
             return {claimingLength(peer, static_cast<std::uint32_t>(peer.size() + 4)),
                     record(l.listener, listenerOwner, 5)};
         },
         cannotTell},
        {"a message claiming less than its own header",
         [](const Lookups &l) -> Datagrams {
             // Claims 15 bytes where the header alone has 16. A reader that subtracted the header
             // from this without a check would go below zero.
             return {claimingLength(record(l.peer, accepter, 77), sizeof(nlmsghdr) - 1),
                     record(l.listener, listenerOwner, 5)};
         },
         cannotTell},
        {"bytes after the last message, fewer than a header",
         [](const Lookups &l) -> Datagrams {
             // A header needs 16 bytes and only 4 are left.
             return {record(l.peer, 0, 0) + std::string(4, '\0'),
                     record(l.listener, listenerOwner, 5)};
         },
         cannotTell},
        {"an empty datagram",
         [](const Lookups &l) -> Datagrams {
             // Receiving an empty datagram returns 0, just as the end of the connection does, so
             // the good answers behind it are not expected to be used.
             return {std::string(), record(l.peer, 0, 0), record(l.listener, listenerOwner, 5)};
         },
         cannotTell},
        {"an answer as large as an answer may be",
         [](const Lookups &l) -> Datagrams {
             // Header and record body take 88 bytes, and the attributes fill the rest up to
             // maxAnswerBytes. The sum is exact as long as that limit is a multiple of 4, since
             // message() pads.
             const std::size_t attributes = maxAnswerBytes - NLMSG_SPACE(sizeof(inet_diag_msg));
             return {record(l.peer, accepter, 77, attributes),
                     record(l.listener, listenerOwner, 5)};
         },
         accepterOwns},
        {"an answer larger than an answer may be",
         [](const Lookups &l) -> Datagrams {
             // One alignment step, 4 bytes, above the limit; with a single byte more, the padding
             // would decide the size.
             const std::size_t attributes
                     = maxAnswerBytes - NLMSG_SPACE(sizeof(inet_diag_msg)) + NLMSG_ALIGNTO;
             return {record(l.peer, accepter, 77, attributes),
                     record(l.listener, listenerOwner, 5)};
         },
         cannotTell},
};

// ---- TCP tables ----

std::string hexWord(std::uint32_t networkOrder)
{
    // Eight digits and the terminating null.
    char text[9];
    std::snprintf(text, sizeof text, "%08X", networkOrder);
    return text;
}

// Unlike the address, the port is written in host order: 56899 becomes ":DE43" and 40000 becomes
// ":9C40".
std::string withPort(const std::string &address, std::uint16_t port)
{
    char text[6];
    std::snprintf(text, sizeof text, ":%04X", port);
    return address + text;
}

// Addresses as the tables write them.
std::string ipv4(std::uint32_t address, std::uint16_t port)
{
    return withPort(hexWord(htonl(address)), port);
}
std::string mapped(std::uint32_t address, std::uint16_t port)
{
    return withPort(hexWord(0) + hexWord(0) + hexWord(htonl(0x0000FFFF)) + hexWord(htonl(address)),
                    port);
}
std::string ipv6Any(std::uint16_t port)
{
    return withPort(std::string(32, '0'), port);
}
std::string ipv6Loopback(std::uint16_t port)
{
    return withPort(hexWord(0) + hexWord(0) + hexWord(0) + hexWord(htonl(1)), port);
}

// The kernel's TCP state numbers, in two hexadecimal digits; listening is 10, hence "0A".
constexpr const char *established = "01";
constexpr const char *synReceived = "03";
constexpr const char *listening = "0A";

// One line as the kernel lays it out. Only the two addresses, the state, the uid and the inode
// differ between cases; the queues, timers and what follows the inode are fixed filler.
std::string row(const std::string &local, const std::string &remote, const char *state,
                std::uint32_t uid, std::uint64_t inode)
{
    return "   3: " + local + " " + remote + " " + state
            + " 00000000:00000000 00:00000000 00000000 " + std::to_string(uid) + "        0 "
            + std::to_string(inode) + " 1 0000000000000000 20 4 30 10 -1\n";
}

const std::string columnNames
        = "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  "
          "timeout inode\n";

// The server side of the connection, and listeners on the engine's port.
std::string serverSide(std::uint32_t uid, std::uint64_t inode, const char *state = established)
{
    // The engine's port is the local one here, as this is the server's socket and not the
    // client's.
    return row(ipv4(loopback, enginePort), ipv4(loopback, ourPort), state, uid, inode);
}
std::string serverSide6(std::uint32_t uid, std::uint64_t inode, const char *state = established)
{
    return row(mapped(loopback, enginePort), mapped(loopback, ourPort), state, uid, inode);
}
std::string listener(const std::string &local, std::uint32_t uid)
{
    // Listeners have no far end, hence address 0 and port 0. The inode is the same for all of
    // them, so cases tell listeners apart by uid alone.
    return row(local, ipv4(0, 0), listening, uid, 4242);
}
std::string listener6(const std::string &local, std::uint32_t uid)
{
    return row(local, ipv6Any(0), listening, uid, 4242);
}
std::string ourSide()
{
    // The client's own socket has the same two ends, swapped, and an inode. A reader that ignored
    // which end is local would take it for the accepted side and report uid 0.
    return row(ipv4(loopback, ourPort), ipv4(loopback, enginePort), established, 0, 5151);
}

// line padded with blanks before its "\n" to length characters.
std::string paddedTo(std::string line, std::size_t length)
{
    // The newline is taken off first, so length counts the characters before it. resize() would
    // also shorten, so length must be no less than the line's own.
    line.pop_back();
    line.resize(length, ' ');
    return line + "\n";
}

// A table that ends in line, which the first read cuts in two, behind other
// sockets' lines and a line too long to be one.
std::string splitBetweenReads(const std::string &line)
{
    constexpr int otherSockets = 50;
    constexpr std::size_t splitAt = 10;
    // The column names and 50 rows come to 97 + 50 * 125 = 6347 characters. tableReadBytes must be
    // larger by at least 11, or the unsigned subtraction below wraps round.
    std::string table = columnNames;
    for (int i = 0; i < otherSockets; ++i)
        table += row(ipv4(loopback, static_cast<std::uint16_t>(30000 + i)), ipv4(loopback, 80),
                     established, 7, 1000 + static_cast<std::uint64_t>(i));
    // Fills the table up to 10 characters short of one full read. The first read then ends inside
    // line, after "   3: " and four digits of its address, and the rest has to be joined on from
    // the next read.
    table += std::string(tableReadBytes - splitAt - table.size() - 1, 'x') + "\n";
    return table + line;
}

constexpr std::nullopt_t absent = std::nullopt;

struct TablesCase
{
    const char *what;
    // Raw text, so that a case can hold lines no kernel writes: an address with a G in it or a
    // digit too few or too many, a one-digit state, a uid of "10x2", a row number without its
    // colon. Each of these names listenerOwner or 1002, so a reader that accepted one would not
    // report the accepter alone. The last line without its end is cut at 100 characters, past its
    // uid and inode, so only the missing newline rules it out.
    std::string tcp;
    std::optional<std::string> tcp6; // absent: no such table, as without IPv6
    Expected expected;
};

const TablesCase tablesCases[] = {
        {"the connection accepted",
         columnNames + ourSide() + serverSide(accepter, 77)
                 + listener(ipv4(loopback, enginePort), listenerOwner),
         absent, accepterOwns},
        {"the connection in the backlog, shown as root's",
         columnNames + ourSide() + serverSide(0, 0)
                 + listener(ipv4(loopback, enginePort), listenerOwner),
         absent, listenerOwns},
        {"the connection half-open, shown with its listener's uid",
         columnNames + ourSide() + serverSide(accepter, 0, synReceived)
                 + listener(ipv4(loopback, enginePort), listenerOwner),
         absent, listenerOwns},
        {"the connection accepted through a dual-stack listener", columnNames + ourSide(),
         (columnNames + listener6(ipv6Any(enginePort), listenerOwner) + serverSide6(accepter, 77)),
         accepterOwns},
        {"a dual-stack listener alone", columnNames + ourSide() + serverSide(0, 0),
         (columnNames + listener6(ipv6Any(enginePort), listenerOwner)), listenerOwns},
        {"the specific address before the wildcard",
         columnNames + listener(ipv4(0, enginePort), listenerOwner)
                 + listener(ipv4(loopback, enginePort), accepter),
         absent, accepterListens},
        {"IPv4's wildcard before IPv6's", columnNames + listener(ipv4(0, enginePort), accepter),
         (columnNames + listener6(ipv6Any(enginePort), listenerOwner)), accepterListens},
        {"IPv4's specific address before its mapped one",
         columnNames + listener(ipv4(loopback, enginePort), accepter),
         (columnNames + listener6(mapped(loopback, enginePort), listenerOwner)), accepterListens},
        {"a mapped specific address before IPv4's wildcard",
         columnNames + listener(ipv4(0, enginePort), listenerOwner),
         (columnNames + listener6(mapped(loopback, enginePort), accepter)), accepterListens},
        {"two users' listeners at the same address",
         columnNames + listener(ipv4(loopback, enginePort), accepter)
                 + listener(ipv4(loopback, enginePort), listenerOwner),
         absent, cannotTell},
        {"listeners elsewhere only",
         columnNames + listener(ipv4(loopback, enginePort + 1), accepter)
                 + listener(ipv4(loopback + 1, enginePort), accepter)
                 + row(ipv4(loopback, enginePort), ipv4(loopback, 80), established, accepter, 9),
         (columnNames + listener6(ipv6Loopback(enginePort), accepter)), nobodyListens},
        {"nothing at all", columnNames, absent, nobodyListens},
        {"garbled lines around a listener",
         columnNames + "garbage\n\n   3:\n"
                 + listener(ipv4(loopback, enginePort), listenerOwner).substr(0, 40) + "\n"
                 + listener(withPort("0100007G", enginePort), listenerOwner)
                 + listener(withPort("100007F", enginePort), listenerOwner)
                 + listener(ipv4(loopback, enginePort) + "0", listenerOwner)
                 + row(ipv4(loopback, enginePort), ipv4(0, 0), "A", listenerOwner, 4242) + "   3: "
                 + ipv4(loopback, enginePort) + " " + ipv4(0, 0) + " 0A 0:0 0:0 0 10x2 0 4242 1\n"
                 + "   3 " + ipv4(loopback, enginePort) + " " + ipv4(0, 0)
                 + " 0A 0:0 0:0 0 1002 0 4242 1\n" + listener(ipv4(loopback, enginePort), accepter),
         absent, accepterListens},
        {"a listener's line as long as a line may be",
         columnNames + paddedTo(listener(ipv4(loopback, enginePort), accepter), maxTableLineBytes),
         absent, accepterListens},
        {"a listener's line longer than a line may be, the next line read whole",
         columnNames
                 + paddedTo(listener(ipv4(loopback, enginePort), listenerOwner),
                            maxTableLineBytes + 1)
                 + listener(ipv4(loopback, enginePort), accepter),
         absent, accepterListens},
        {"a last line without its end",
         columnNames + listener(ipv4(loopback, enginePort), accepter).substr(0, 100), absent,
         nobodyListens},
        {"the listener's line split between two reads",
         splitBetweenReads(listener(ipv4(loopback, enginePort), accepter)), absent,
         accepterListens},
};

// A scratch directory standing in for /proc/net.
class TablesDirectory
{
public:
    TablesDirectory()
    {
        std::string pattern
                = (std::filesystem::temp_directory_path() / "tcptables-XXXXXX").string();
        // mkdtemp replaces the X's in the string itself, so pattern holds the real path only after
        // the call.
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::system_error(errno, std::system_category(), "mkdtemp");
        m_path = pattern;
    }
    ~TablesDirectory()
    {
        // The overload with an error code does not throw for a failed removal, which matters in a
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TablesDirectory(const TablesDirectory &) = delete;
    TablesDirectory &operator=(const TablesDirectory &) = delete;

    std::string path() const { return m_path.string(); }
    std::string pathOf(const char *table) const { return (m_path / table).string(); }

    void write(const char *table, const std::string &content)
    {
        // The temporary stream is closed at the end of this statement, so the content is on file
        // before a reader opens it.
        std::ofstream(pathOf(table), std::ios::binary) << content;
    }

private:
    std::filesystem::path m_path;
};

// A table that is a pipe, written by the test as it likes.
class PipedTable
{
public:
    PipedTable(TablesDirectory &directory, const char *table)
    {
        const std::string path = directory.pathOf(table);
        if (::mkfifo(path.c_str(), 0600) != 0)
            throw std::system_error(errno, std::system_category(), "mkfifo");
        // Keeps what is written until the reader comes, however late.
        m_keeper = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        // Opening a pipe for writing blocks until it has a reader. The keeper, opened first and
        // without blocking, is that reader; in the other order the constructor would hang.
        m_writer = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (m_keeper < 0 || m_writer < 0)
            throw std::system_error(errno, std::system_category(), "open");
    }
    ~PipedTable()
    {
        // The writing thread closes this end itself and sets it to -1, so it is still open here
        // only if writeLater() never ran.
        if (m_writer >= 0)
            ::close(m_writer);
        ::close(m_keeper);
    }
    PipedTable(const PipedTable &) = delete;
    PipedTable &operator=(const PipedTable &) = delete;

    // Writes content after delay, then ends the table once closeAfter is
    // ready (or the pipe's lifetime ends).
    std::thread writeLater(std::string content, Clock::duration delay,
                           std::shared_future<void> closeAfter)
    {
        // The thread uses this object, so it must be joined before the table is destroyed. Content
        // and future are copied into it and need not outlive the call.
        return std::thread([this, content, delay, closeAfter] {
            std::this_thread::sleep_for(delay);
            // The keeper never reads, so content larger than the pipe's buffer would wait here for
            // the real reader.
            EXPECT_EQ(::write(m_writer, content.data(), content.size()),
                      static_cast<ssize_t>(content.size()));
            closeAfter.wait_for(standInLifetime);
            ::close(m_writer);
            // Keeps the destructor from closing the number again, which may by then belong to
            // another file.
            m_writer = -1;
        });
    }

private:
    int m_keeper = -1;
    int m_writer = -1;
};

} // namespace

TEST(SocketDiagnostics, AnswersAreReadMessageByMessageWithinTheirOwnLengths)
{
    for (const DiagnosticsCase &c : diagnosticsCases) {
        SCOPED_TRACE(c.what);
        // The answers come at once, so the generous time is spent only when a case goes wrong.
        expectFinding(askStandIn(c.answers, plentyOfTime), c.expected);
    }
}

TEST(SocketDiagnostics, AnswersThatNeverComeHoldTheCallerNoLongerThanTheTimeLeft)
{
    const struct
    {
        const char *what;
        std::function<Datagrams(const Lookups &)> answers;
    } silences[] = {
            {"no answer",
             [](const Lookups &) {
                 return Datagrams{};
             }},
            {"one answer of two",
             [](const Lookups &l) {
                 // Inode 0 makes the missing second answer matter: the connection is not accepted,
                 // so its owner would have to come from the listener's record.
                 return Datagrams{record(l.peer, 0, 0)};
             }},
    };
    for (const auto &silence : silences) {
        SCOPED_TRACE(silence.what);
        const Finding finding = askStandIn(silence.answers, littleTime);
        EXPECT_EQ(finding.kind, Finding::Kind::unknown);
        // The kind alone is not enough, as other failures give unknown too. The reason shows that
        // it was the deadline that ended the wait.
        EXPECT_NE(finding.why.find("did not answer in time"), std::string::npos) << finding.why;
    }
}

TEST(SocketDiagnostics, AnswersThatComeLateButInTimeAreUsed)
{
    const auto answers = [](const Lookups &l) -> Datagrams {
        return {record(l.peer, accepter, 77), record(l.listener, listenerOwner, 5)};
    };
    expectFinding(askStandIn(answers, plentyOfTime, lateBy), accepterOwns);
}

TEST(TcpTables, TheAcceptingSocketElseTheListenerTheKernelPicks)
{
    for (const TablesCase &c : tablesCases) {
        SCOPED_TRACE(c.what);
        // A new directory for each case, so that a tcp6 table from an earlier one cannot remain.
        TablesDirectory proc;
        proc.write("tcp", c.tcp);
        if (c.tcp6)
            proc.write("tcp6", *c.tcp6);

        expectFinding(readTcpTables(proc.path(), connection, Clock::now() + plentyOfTime),
                      c.expected);
    }
}

TEST(TcpTables, WhatCannotBeReadLeavesTheOwnerUnknown)
{
    const std::string accepted = columnNames + serverSide(accepter, 77);
    // Inode 0 leaves the question to the listeners, and one in the IPv6 table could matter. The
    // IPv4 listener alone is therefore not expected to settle it while that table cannot be read.
    const std::string backlogged
            = columnNames + serverSide(0, 0) + listener(ipv4(loopback, enginePort), accepter);
    const struct
    {
        const char *what;
        std::optional<std::string> tcp; // absent: no such table
        bool tcp6Unreadable;
        Expected expected;
    } cases[] = {
            {"no IPv4 table", absent, false, cannotTell},
            {"an unreadable IPv6 table, the connection not accepted", backlogged, true, cannotTell},
            {"an unreadable IPv6 table, not needed once the IPv4 one shows the connection accepted",
             accepted, true, accepterOwns},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TablesDirectory proc;
        if (c.tcp)
            proc.write("tcp", *c.tcp);
        // A directory can be opened for reading, but read() on it fails. This holds for root as
        // well, whom file permissions would not stop.
        if (c.tcp6Unreadable)
            std::filesystem::create_directory(proc.pathOf("tcp6"));

        expectFinding(readTcpTables(proc.path(), connection, Clock::now() + plentyOfTime),
                      c.expected);
    }
}

TEST(TcpTables, ATableThatNeverComesHoldsTheCallerNoLongerThanTheTimeLeft)
{
    TablesDirectory proc;
    PipedTable table(proc, "tcp");
    std::promise<void> readerDone;
    // Were the wait unbounded, the table's end would come first, and show
    // nobody listening.
    std::thread writer = table.writeLater("", 0s, readerDone.get_future().share());

    const Finding finding = readTcpTables(proc.path(), connection, Clock::now() + littleTime);
    // Must come before the join, since the writer keeps the table open until this is set or 20 s
    // have passed.
    readerDone.set_value();
    writer.join();

    EXPECT_EQ(finding.kind, Finding::Kind::unknown);
    EXPECT_NE(finding.why.find("was not read in time"), std::string::npos) << finding.why;
}

TEST(TcpTables, TheAcceptingSocketEndsTheRead)
{
    TablesDirectory proc;
    PipedTable table(proc, "tcp");
    std::promise<void> readerDone;
    // The table never ends; what the reader needs is in.
    std::thread writer = table.writeLater(columnNames + serverSide(accepter, 77), 0s,
                                          readerDone.get_future().share());

    // readerDone is set only after this returns, so the table has no end while it is being read. A
    // reader that waited for one would use up its 10 s.
    const Finding finding = readTcpTables(proc.path(), connection, Clock::now() + plentyOfTime);
    readerDone.set_value();
    writer.join();

    expectFinding(finding, accepterOwns);
}

TEST(TcpTables, ATableThatComesLateButInTimeIsUsed)
{
    TablesDirectory proc;
    PipedTable table(proc, "tcp");
    std::promise<void> atOnce;
    // Already fulfilled, so the writer closes the table right after writing. The reader needs that
    // end: a listener is only an answer once no accepted connection can follow it.
    atOnce.set_value();
    std::thread writer
            = table.writeLater(columnNames + listener(ipv4(loopback, enginePort), accepter), lateBy,
                               atOnce.get_future().share());

    const Finding finding = readTcpTables(proc.path(), connection, Clock::now() + plentyOfTime);
    writer.join();

    expectFinding(finding, accepterListens);
}
