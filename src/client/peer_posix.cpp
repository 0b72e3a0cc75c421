// Linux: the kernel's socket diagnostics (NETLINK_SOCK_DIAG) look up one
// socket by its exact address and port pair, without listing any others.

#include "peer.h"

#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace client::peer {

namespace {

struct LookupRequest
{
    nlmsghdr header;
    inet_diag_req_v2 body;
};

constexpr std::size_t lookupCount = 2;
// An answer left over from an earlier call that failed half-way is skipped;
// past this many, the socket is out of step and the check fails.
constexpr int maxSkippedAnswers = 8;

// One answer is a socket record with a few attributes, or an error that
// echoes the request: both far below this.
constexpr std::size_t answerBufferBytes = 1024;

// What the kernel said about one socket.
struct Answer
{
    bool found = false;
    int error = EPROTO; // the lookup's errno when nothing was found
    std::uint32_t uid = 0;
    std::uint32_t inode = 0;
};

std::string systemText(int error)
{
    return std::error_code(error, std::system_category()).message();
}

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

Answer answerIn(const nlmsghdr &message, std::size_t received)
{
    Answer answer;
    if (message.nlmsg_type == NLMSG_ERROR && received >= NLMSG_LENGTH(sizeof(nlmsgerr))) {
        const auto *failure = static_cast<const nlmsgerr *>(NLMSG_DATA(&message));
        answer.error = failure->error < 0 ? -failure->error : EPROTO;
    } else if (message.nlmsg_type == SOCK_DIAG_BY_FAMILY
               && received >= NLMSG_LENGTH(sizeof(inet_diag_msg))) {
        const auto *record = static_cast<const inet_diag_msg *>(NLMSG_DATA(&message));
        answer.found = true;
        answer.uid = record->idiag_uid;
        answer.inode = record->idiag_inode;
    } else {
        answer.error = EPROTO;
    }
    return answer;
}

class NetlinkSocket
{
public:
    NetlinkSocket() = default;
    ~NetlinkSocket()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    NetlinkSocket(const NetlinkSocket &) = delete;
    NetlinkSocket &operator=(const NetlinkSocket &) = delete;

    // Opens it at first use, and again after a failure to open (out of
    // descriptors, for one).
    bool open()
    {
        if (m_fd < 0)
            m_fd = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
        return m_fd >= 0;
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

// Both lookups go in one message; the kernel handles them before sendto
// returns and queues one answer for each, under the request's sequence number.
std::optional<std::string> lookUp(const Connection &connection, Answer &peer, Answer &listener)
{
    NetlinkSocket &diag = threadsSocket();
    if (!diag.open())
        return "cannot ask the system who owns it: " + systemText(errno);

    thread_local std::uint32_t lastSequence = 0;
    const std::uint32_t peerLookup = ++lastSequence;
    const std::uint32_t listenerLookup = ++lastSequence;
    const std::array<LookupRequest, lookupCount> requests = {
            lookupOf(peerLookup, connection.remoteAddress, connection.remotePort,
                     connection.localAddress, connection.localPort),
            lookupOf(listenerLookup, connection.remoteAddress, connection.remotePort, 0, 0),
    };
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if (::sendto(diag.fd(), requests.data(), sizeof requests, 0,
                 reinterpret_cast<const sockaddr *>(&kernel), sizeof kernel)
        != static_cast<ssize_t>(sizeof requests))
        return "cannot ask the system who owns it: " + systemText(errno);

    alignas(nlmsghdr) std::array<char, answerBufferBytes> buffer;
    std::size_t answered = 0;
    for (int skipped = 0; answered < lookupCount && skipped <= maxSkippedAnswers;) {
        const ssize_t received = ::recv(diag.fd(), buffer.data(), buffer.size(), 0);
        if (received < 0)
            return "cannot read who owns it: " + systemText(errno);
        const auto &message = *reinterpret_cast<const nlmsghdr *>(buffer.data());
        if (static_cast<std::size_t>(received) < sizeof message)
            return "cannot read who owns it: " + systemText(EPROTO);
        if (message.nlmsg_seq == peerLookup) {
            peer = answerIn(message, static_cast<std::size_t>(received));
            ++answered;
        } else if (message.nlmsg_seq == listenerLookup) {
            listener = answerIn(message, static_cast<std::size_t>(received));
            ++answered;
        } else {
            ++skipped;
        }
    }
    if (answered < lookupCount)
        return "cannot read who owns it: " + systemText(EPROTO);
    return std::nullopt;
}

} // namespace

std::optional<std::string> whyNotOurs(const Connection &connection)
{
    Answer peer;
    Answer listener;
    if (auto failure = lookUp(connection, peer, listener))
        return failure;

    // Only an accepted socket has an inode; before that the kernel may report
    // the waiting connection as root's, whoever listens.
    const bool accepted = peer.found && peer.inode != 0;
    if (!accepted && !listener.found)
        return "no socket of this system listens there (" + systemText(listener.error) + ")";
    const std::uint32_t owner = accepted ? peer.uid : listener.uid;
    const std::uint32_t ours = ::geteuid();
    if (owner == ours)
        return std::nullopt;
    return std::string(accepted ? "the socket that accepted the connection"
                                : "the listening socket")
            + " belongs to uid " + std::to_string(owner) + ", we run as uid "
            + std::to_string(ours);
}

} // namespace client::peer
