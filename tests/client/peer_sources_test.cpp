// How Linux tells the client who owns the far end, given a system of the
// test's own: socket diagnostics that answer as told over a socket pair. They
// must read only what they can trust and wait no longer than the exchange's
// time left.

#include "client/peer_posix.h"

#include <gtest/gtest.h>

#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <future>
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

constexpr std::uint32_t accepter = 1001;
constexpr std::uint32_t listenerOwner = 1002;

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
    EXPECT_EQ(finding.kind, expected.kind) << finding.why;
    if (expected.kind != Finding::Kind::owner)
        return;
    EXPECT_EQ(finding.uid, expected.uid);
    EXPECT_EQ(finding.accepted, expected.accepted);
}

// The sequence numbers of the client's two lookups.
struct Lookups
{
    std::uint32_t peer = 0;
    std::uint32_t listener = 0;
};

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
    inet_diag_msg body{};
    body.idiag_family = AF_INET;
    body.idiag_uid = uid;
    body.idiag_inode = inode;
    std::memcpy(payload.data(), &body, sizeof body);
    return message(sequence, SOCK_DIAG_BY_FAMILY, payload.data(), payload.size());
}

std::string failure(std::uint32_t sequence, int error)
{
    nlmsgerr body{};
    body.error = -error;
    return message(sequence, NLMSG_ERROR, &body, sizeof body);
}

// bytes with the first message's own length set to length.
std::string claimingLength(std::string bytes, std::uint32_t length)
{
    std::memcpy(bytes.data() + offsetof(nlmsghdr, nlmsg_len), &length, sizeof length);
    return bytes;
}

// A stand-in for the kernel's socket diagnostics, at the far end of a
// socket pair that keeps datagrams whole.
class FakeDiagnostics
{
public:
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
    FakeDiagnostics(const FakeDiagnostics &) = delete;
    FakeDiagnostics &operator=(const FakeDiagnostics &) = delete;

    int clientEnd() const { return m_ends[0]; }

    // Reads the client's request: two lookups in one datagram.
    Lookups request()
    {
        std::array<unsigned char, 2 * NLMSG_SPACE(sizeof(inet_diag_req_v2)) + 1> bytes{};
        const ssize_t size = ::recv(m_ends[1], bytes.data(), bytes.size(), 0);
        EXPECT_EQ(size, static_cast<ssize_t>(bytes.size() - 1)) << "not two lookups";
        nlmsghdr first, second;
        std::memcpy(&first, bytes.data(), sizeof first);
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
    std::function<Datagrams(const Lookups &)> answers;
    Expected expected;
};

// Asks the stand-in, which answers as told (after delay), then stays until
// the client is done or its lifetime ends.
Finding askStandIn(const std::function<Datagrams(const Lookups &)> &answers,
                   Clock::duration timeLeft, Clock::duration delay = {})
{
    FakeDiagnostics kernel;
    std::promise<void> clientDone;
    std::thread standIn([&kernel, &answers, delay, done = clientDone.get_future()] {
        const Lookups lookups = kernel.request();
        std::this_thread::sleep_for(delay);
        for (const std::string &datagram : answers(lookups))
            kernel.send(datagram);
        done.wait_for(standInLifetime);
        kernel.hangUp();
    });
    const Finding finding
            = askSocketDiagnostics(kernel.clientEnd(), connection, Clock::now() + timeLeft);
    clientDone.set_value();
    // Ends the stand-in's wait for a request that never came.
    ::shutdown(kernel.clientEnd(), SHUT_RDWR);
    standIn.join();
    return finding;
}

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
             return {record(l.listener + 1, accepter, 9) + record(l.peer, 0, 0),
                     record(l.listener, listenerOwner, 5)};
         },
         listenerOwns},
        {"a second answer to the same lookup",
         [](const Lookups &l) -> Datagrams {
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
             return plus(foreignAnswers(l, maxForeignAnswers + 1),
                         {record(l.peer, 0, 0), record(l.listener, listenerOwner, 5)});
         },
         cannotTell},
        {"a record shorter than a socket record, the next message behind it",
         [](const Lookups &l) -> Datagrams {
             const std::uint32_t stub = 8;
             const std::string shortRecord = claimingLength(
                     record(l.peer, 0, 0).substr(0, NLMSG_SPACE(stub)), NLMSG_LENGTH(stub));
             return {shortRecord + record(l.listener, accepter, 77)};
         },
         cannotTell},
        {"a message claiming more than its datagram holds",
         [](const Lookups &l) -> Datagrams {
             const std::string peer = record(l.peer, accepter, 77);
             return {claimingLength(peer, static_cast<std::uint32_t>(peer.size() + 4)),
                     record(l.listener, listenerOwner, 5)};
         },
         cannotTell},
        {"a message claiming less than its own header",
         [](const Lookups &l) -> Datagrams {
             return {claimingLength(record(l.peer, accepter, 77), sizeof(nlmsghdr) - 1),
                     record(l.listener, listenerOwner, 5)};
         },
         cannotTell},
        {"bytes after the last message, fewer than a header",
         [](const Lookups &l) -> Datagrams {
             return {record(l.peer, 0, 0) + std::string(4, '\0'),
                     record(l.listener, listenerOwner, 5)};
         },
         cannotTell},
        {"an empty datagram",
         [](const Lookups &l) -> Datagrams {
             return {std::string(), record(l.peer, 0, 0), record(l.listener, listenerOwner, 5)};
         },
         cannotTell},
        {"an answer as large as an answer may be",
         [](const Lookups &l) -> Datagrams {
             const std::size_t attributes = maxAnswerBytes - NLMSG_SPACE(sizeof(inet_diag_msg));
             return {record(l.peer, accepter, 77, attributes),
                     record(l.listener, listenerOwner, 5)};
         },
         accepterOwns},
        {"an answer larger than an answer may be",
         [](const Lookups &l) -> Datagrams {
             const std::size_t attributes
                     = maxAnswerBytes - NLMSG_SPACE(sizeof(inet_diag_msg)) + NLMSG_ALIGNTO;
             return {record(l.peer, accepter, 77, attributes),
                     record(l.listener, listenerOwner, 5)};
         },
         cannotTell},
};

} // namespace

TEST(SocketDiagnostics, AnswersAreReadMessageByMessageWithinTheirOwnLengths)
{
    for (const DiagnosticsCase &c : diagnosticsCases) {
        SCOPED_TRACE(c.what);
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
                 return Datagrams{record(l.peer, 0, 0)};
             }},
    };
    for (const auto &silence : silences) {
        SCOPED_TRACE(silence.what);
        const Finding finding = askStandIn(silence.answers, littleTime);
        EXPECT_EQ(finding.kind, Finding::Kind::unknown);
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
