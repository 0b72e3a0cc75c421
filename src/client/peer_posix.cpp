// Linux: the kernel's socket diagnostics (NETLINK_SOCK_DIAG) look up one
// socket by its exact address and port pair, without listing any others.
// Where they cannot answer, the kernel's TCP tables can.

#include "peer_posix.h"

#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <system_error>

namespace client::peer {

namespace posix {

namespace {

struct LookupRequest
{
    nlmsghdr header;
    inet_diag_req_v2 body;
};

constexpr std::size_t lookupCount = 2;

// What the kernel said about one socket.
struct Answer
{
    bool given = false;
    bool found = false;
    int error = EPROTO; // the lookup's errno when nothing was found
    std::uint32_t uid = 0;
    std::uint32_t inode = 0;
};

// The lookup of the socket whose own end is local and whose far end is
// remote. The kernel looks for the connection first and, when there is none,
// for the socket listening on local, as it does for an arriving packet; so a
// remote of 0.0.0.0:0 finds the listener a connection to local came through,
// the specific address before the wildcard one.
LookupRequest lookupOf(std::uint32_t sequence, std::uint32_t localAddress, std::uint16_t localPort,
                       std::uint32_t remoteAddress, std::uint16_t remotePort)
{
    LookupRequest request{};
    request.header.nlmsg_len = sizeof request;
    request.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    request.header.nlmsg_flags = NLM_F_REQUEST;
    request.header.nlmsg_seq = sequence;
    request.body.sdiag_family = AF_INET;
    request.body.sdiag_protocol = IPPROTO_TCP;
    request.body.idiag_states = ~0u;
    request.body.id.idiag_src[0] = htonl(localAddress);
    request.body.id.idiag_sport = htons(localPort);
    request.body.id.idiag_dst[0] = htonl(remoteAddress);
    request.body.id.idiag_dport = htons(remotePort);
    request.body.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
    request.body.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
    return request;
}

// One message, read within its own length alone.
Answer answerIn(const nlmsghdr &header, const unsigned char *message)
{
    Answer answer;
    answer.given = true;
    if (header.nlmsg_type == NLMSG_ERROR && header.nlmsg_len >= NLMSG_LENGTH(sizeof(nlmsgerr))) {
        nlmsgerr failure;
        std::memcpy(&failure, message + NLMSG_HDRLEN, sizeof failure);
        if (failure.error < 0 && failure.error != INT_MIN)
            answer.error = -failure.error;
    } else if (header.nlmsg_type == SOCK_DIAG_BY_FAMILY
               && header.nlmsg_len >= NLMSG_LENGTH(sizeof(inet_diag_msg))) {
        inet_diag_msg record;
        std::memcpy(&record, message + NLMSG_HDRLEN, sizeof record);
        answer.found = true;
        answer.uid = record.idiag_uid;
        answer.inode = record.idiag_inode;
    }
    return answer;
}

// The answers of one exchange with the diagnostics, as they come in.
class Answers
{
public:
    Answers(std::uint32_t peerLookup, std::uint32_t listenerLookup)
        : m_peerLookup(peerLookup)
        , m_listenerLookup(listenerLookup)
    { }

    bool complete() const { return m_peer.given && m_listener.given; }
    bool outOfStep() const { return m_foreign > maxForeignAnswers; }
    const Answer &peer() const { return m_peer; }
    const Answer &listener() const { return m_listener; }

    // Takes every message of one datagram, each within its own length;
    // false, having taken nothing more, at a message that does not fit.
    bool take(const unsigned char *datagram, std::size_t size)
    {
        std::size_t offset = 0;
        while (offset < size) {
            nlmsghdr header;
            if (size - offset < sizeof header)
                return false;
            std::memcpy(&header, datagram + offset, sizeof header);
            if (header.nlmsg_len < sizeof header || header.nlmsg_len > size - offset)
                return false;
            Answer *slot = header.nlmsg_seq == m_peerLookup ? &m_peer
                    : header.nlmsg_seq == m_listenerLookup  ? &m_listener
                                                            : nullptr;
            if (slot != nullptr && !slot->given)
                *slot = answerIn(header, datagram + offset);
            else
                ++m_foreign;
            offset += NLMSG_ALIGN(header.nlmsg_len);
        }
        return true;
    }

private:
    const std::uint32_t m_peerLookup;
    const std::uint32_t m_listenerLookup;
    Answer m_peer;
    Answer m_listener;
    int m_foreign = 0;
};

// Only an accepted socket has an inode; before that the kernel may report
// the waiting connection as root's, whoever listens. So the listener counts
// only once the connection is known not to be accepted.
Finding findingOf(const Answer &peer, const Answer &listener)
{
    if (peer.found && peer.inode != 0)
        return Finding::ownedBy(peer.uid, true);
    if (!peer.found && peer.error != ENOENT)
        return Finding::unknownBecause("the socket diagnostics cannot tell of the connection: "
                                       + systemText(peer.error));
    if (listener.found)
        return Finding::ownedBy(listener.uid, false);
    if (listener.error == ENOENT)
        return Finding::noOwner("the socket diagnostics find no socket listening there ("
                                + systemText(listener.error) + ")");
    return Finding::unknownBecause("the socket diagnostics cannot tell of the listener: "
                                   + systemText(listener.error));
}

// Reads datagrams until both answers are in, waiting for them no later than
// deadline.
Finding awaitAnswers(int diag, Answers &answers, Clock::time_point deadline)
{
    std::array<unsigned char, maxAnswerBytes> buffer;
    while (!answers.complete()) {
        // MSG_TRUNC: the datagram's whole size, to tell one cut short.
        const ssize_t received
                = ::recv(diag, buffer.data(), buffer.size(), MSG_DONTWAIT | MSG_TRUNC);
        if (received < 0 && errno == EINTR)
            continue;
        if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!readableBefore(diag, deadline))
                return Finding::unknownBecause("the socket diagnostics did not answer in time");
            continue;
        }
        if (received < 0)
            return Finding::unknownBecause("the socket diagnostics' answer cannot be read: "
                                           + systemText(errno));
        const auto size = static_cast<std::size_t>(received);
        if (size == 0 || size > buffer.size() || !answers.take(buffer.data(), size)
            || answers.outOfStep())
            return Finding::unknownBecause("the socket diagnostics' answer cannot be read: "
                                           + systemText(EPROTO));
    }
    return findingOf(answers.peer(), answers.listener());
}

} // namespace

std::string systemText(int error)
{
    return std::error_code(error, std::system_category()).message();
}

bool readableBefore(int fd, Clock::time_point deadline)
{
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        pollfd wanted{fd, POLLIN, 0};
        const int ready
                = ::poll(&wanted, 1, static_cast<int>(std::min<long long>(left.count(), INT_MAX)));
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

// Both lookups go in one message; the kernel handles them before send
// returns and queues one answer for each, under the request's sequence
// number. So the answers are normally read without waiting.
Finding askSocketDiagnostics(int diag, const Connection &connection, Clock::time_point deadline)
{
    thread_local std::uint32_t lastSequence = 0;
    const std::uint32_t peerLookup = ++lastSequence;
    const std::uint32_t listenerLookup = ++lastSequence;
    const std::array<LookupRequest, lookupCount> requests = {
            lookupOf(peerLookup, connection.remoteAddress, connection.remotePort,
                     connection.localAddress, connection.localPort),
            lookupOf(listenerLookup, connection.remoteAddress, connection.remotePort, 0, 0),
    };
    if (::send(diag, requests.data(), sizeof requests, MSG_NOSIGNAL)
        != static_cast<ssize_t>(sizeof requests))
        return Finding::unknownBecause("the socket diagnostics cannot be asked: "
                                       + systemText(errno));
    Answers answers(peerLookup, listenerLookup);
    return awaitAnswers(diag, answers, deadline);
}

} // namespace posix

namespace {

using posix::Finding;

// Where the kernel lists the TCP sockets of our network namespace.
constexpr const char *tcpTablesDirectory = "/proc/net";

class NetlinkSocket
{
public:
    NetlinkSocket() = default;
    ~NetlinkSocket() { close(); }
    NetlinkSocket(const NetlinkSocket &) = delete;
    NetlinkSocket &operator=(const NetlinkSocket &) = delete;

    // Opens it at first use, and again after a failure (out of descriptors,
    // for one): 0, or the errno of the failure. Connected to the kernel, it
    // takes datagrams from the kernel alone: another process cannot slip in
    // an answer of its own.
    int open()
    {
        if (m_fd >= 0)
            return 0;
        m_fd = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
        if (m_fd < 0)
            return errno;
        sockaddr_nl kernel{};
        kernel.nl_family = AF_NETLINK;
        if (::connect(m_fd, reinterpret_cast<const sockaddr *>(&kernel), sizeof kernel) != 0) {
            const int error = errno;
            close();
            return error;
        }
        return 0;
    }
    // Drops it with any answer still due, so that none is read by a later
    // call.
    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    int fd() const { return m_fd; }

private:
    int m_fd = -1;
};

// Opening and closing a diagnostics socket costs about as much as the
// lookups themselves, so each thread keeps one (closed at its end).
NetlinkSocket &threadsSocket()
{
    thread_local NetlinkSocket diag;
    return diag;
}

Finding fromSocketDiagnostics(const Connection &connection, posix::Clock::time_point deadline)
{
    NetlinkSocket &diag = threadsSocket();
    if (const int error = diag.open(); error != 0)
        return Finding::unknownBecause("the socket diagnostics cannot be asked: "
                                       + posix::systemText(error));
    Finding finding = posix::askSocketDiagnostics(diag.fd(), connection, deadline);
    if (finding.kind == Finding::Kind::unknown)
        diag.close();
    return finding;
}

// The first source that names an owner decides; the tables are read only
// when the diagnostics named none. Even their "no such socket" is not taken
// as final: a kernel built without TCP diagnostics answers every lookup so.
Finding ownerFinding(const Connection &connection, posix::Clock::time_point deadline)
{
    const Finding diagnosed = fromSocketDiagnostics(connection, deadline);
    if (diagnosed.kind == Finding::Kind::owner)
        return diagnosed;
    Finding listed = posix::readTcpTables(tcpTablesDirectory, connection, deadline);
    if (listed.kind == Finding::Kind::unknown)
        listed.why = "could not learn who owns it: " + diagnosed.why + "; " + listed.why;
    return listed;
}

} // namespace

std::optional<std::string> whyNotOurs(const Connection &connection,
                                      std::chrono::steady_clock::time_point deadline)
{
    const Finding finding = ownerFinding(connection, deadline);
    if (finding.kind != Finding::Kind::owner)
        return finding.why;
    const std::uint32_t ours = ::geteuid();
    if (finding.uid == ours)
        return std::nullopt;
    return std::string(finding.accepted ? "the socket that accepted the connection"
                                        : "the listening socket")
            + " belongs to uid " + std::to_string(finding.uid) + ", we run as uid "
            + std::to_string(ours);
}

} // namespace client::peer
