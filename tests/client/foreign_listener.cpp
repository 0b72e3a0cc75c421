/*
 * Forks a child that switches to another uid, listens on a free port and sends what its one
 * connection carried back to the test. Two pipes join the processes: the child writes a tag, then
 * its port or an errno, then the received bytes to the report pipe, while the parent's closing of
 * the go pipe releases a child that delays its accept. The constructor waits for the tag, so the
 * port or the failure is known when it returns. received() ends the exchange and reaps the child;
 * otherwise the destructor kills it.
 */
#include "foreign_listener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace peer_testing {

namespace {

constexpr uid_t nobody = 65534;
// Bounds a listener that went wrong, so that a failing test ends.
constexpr unsigned listenerLifetimeSeconds = 30;
// With data deferred, the kernel keeps the connection half-open (no accept)
// until the first request bytes arrive, for up to this long.
constexpr int deferAcceptSeconds = 30;

// The child's tags on the report pipe.
constexpr char listeningTag = 'P';
// Either failure tag is followed by the errno as an int, where the listening tag is followed by
// the port.
constexpr char cannotSwitchTag = 'S';
constexpr char cannotListenTag = 'L';

// A socket bound as where says, at a free port; -1 when that fails.
int boundSocket(ListensOn where)
{
    if (where == ListensOn::everyAddress) {
        // IPV6_V6ONLY has to be cleared before the bind for the socket to take IPv4 connections
        // too.
        const int fd = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int v6Only = 0;
        sockaddr_in6 address{};
        address.sin6_family = AF_INET6;
        address.sin6_addr = in6addr_any;
        if (fd < 0 || ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &v6Only, sizeof v6Only) != 0
            || ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
            return -1;
        return fd;
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(where == ListensOn::loopback ? INADDR_LOOPBACK : INADDR_ANY);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
        return -1;
    return fd;
}

// Only async-signal-safe calls: the test process may have threads.
[[noreturn]] void runChild(Accepts accepts, ListensOn where, int report, int go)
{
    ::alarm(listenerLifetimeSeconds);
    const uid_t uid = ForeignListener::otherUid();
    const auto fail = [report](char tag) {
        // Saved first, because the writes below may change errno.
        const int error = errno;
        ::write(report, &tag, 1);
        ::write(report, &error, sizeof error);
        ::_exit(1);
    };
    // Groups and gid go first: once the uid is given up, the right to change them is gone. Setting
    // the real, effective and saved ids together leaves no way back to root.
    if (::setgroups(0, nullptr) != 0 || ::setresgid(uid, uid, uid) != 0
        || ::setresuid(uid, uid, uid) != 0)
        fail(cannotSwitchTag);
    std::uint16_t port = 0;
    const int listener = listenAt(accepts, port, where);
    if (listener < 0)
        fail(cannotListenTag);
    ::write(report, &listeningTag, 1);
    ::write(report, &port, sizeof port);

    char buffer[512];
    if (accepts == Accepts::later)
        ::read(go, buffer, 1); // returns at the parent's close
    const int connection = ::accept(listener, nullptr, nullptr);
    ssize_t count;
    // Ends when the client closes its side. The exit then closes the report pipe, which ends the
    // parent's read in received().
    while (connection >= 0 && (count = ::read(connection, buffer, sizeof buffer)) > 0)
        ::write(report, buffer, static_cast<std::size_t>(count));
    ::_exit(0);
}

} // namespace

const char *describe(Accepts accepts)
{
    switch (accepts) {
    case Accepts::atOnce:
        return "accepts at once";
    case Accepts::whenDataArrives:
        return "accepts when data arrives";
    case Accepts::later:
        return "lets the connection wait in its backlog";
    }
    // Reached only by a value that is none of the enumerators.
    return "";
}

const char *describe(ListensOn where)
{
    switch (where) {
    case ListensOn::loopback:
        return "listens on 127.0.0.1";
    case ListensOn::everyIPv4Address:
        return "listens on 0.0.0.0";
    case ListensOn::everyAddress:
        return "listens on :: for IPv4 and IPv6";
    }
    return "";
}

int listenAt(Accepts accepts, std::uint16_t &port, ListensOn where)
{
    const int fd = boundSocket(where);
    if (fd < 0)
        return -1;
    // Set before listen(), so that no connection can arrive undeferred.
    if (accepts == Accepts::whenDataArrives
        && ::setsockopt(fd, IPPROTO_TCP, TCP_DEFER_ACCEPT, &deferAcceptSeconds,
                        sizeof deferAcceptSeconds)
                != 0)
        return -1;
    // The port lies at the same offset in both families' addresses.
    sockaddr_in6 address{};
    socklen_t length = sizeof address;
    if (::listen(fd, SOMAXCONN) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return -1;
    port = ntohs(address.sin6_port);
    return fd;
}

ForeignListener::ForeignListener(Accepts accepts, ListensOn where)
{
    int report[2];
    int go[2];
    if (::pipe2(report, O_CLOEXEC) != 0 || ::pipe2(go, O_CLOEXEC) != 0)
        throw std::system_error(errno, std::system_category(), "pipe");
    m_child = ::fork();
    if (m_child < 0)
        throw std::system_error(errno, std::system_category(), "fork");
    // The child drops its copy of the go pipe's write end; while it held one, its own read would
    // never see the parent's close.
    if (m_child == 0) {
        ::close(report[0]);
        ::close(go[1]);
        runChild(accepts, where, report[1], go[0]);
    }
    ::close(report[1]);
    ::close(go[0]);
    // Stored before the first readAll(), which reads from m_report.
    m_report = report[0];
    m_go = go[1];

    char tag = 0;
    // Blocks until the child reports. A child that dies first closes the pipe, and the read
    // returns 0 bytes.
    if (!readAll(&tag, 1)) {
        m_failure = "the listener ended before it listened";
    } else if (tag == listeningTag) {
        readAll(&m_port, sizeof m_port);
    } else {
        int error = 0;
        readAll(&error, sizeof error);
        m_failure = std::string(tag == cannotSwitchTag ? "cannot switch to uid "
                                                       : "cannot listen as uid ")
                + std::to_string(otherUid()) + ": " + std::strerror(error);
    }
}

ForeignListener::~ForeignListener()
{
    if (m_go >= 0)
        ::close(m_go);
    ::close(m_report);
    // False once received() has reaped the child, whose pid may by then belong to another process.
    if (m_child > 0) {
        ::kill(m_child, SIGKILL);
        ::waitpid(m_child, nullptr, 0);
    }
}

uid_t ForeignListener::otherUid()
{
    // Run as 65534 itself, the test gets 65533, so the two uids differ in either case.
    return ::geteuid() == nobody ? nobody - 1 : nobody;
}

// Closing the go pipe comes first, as a child with Accepts::later accepts nothing before that. The
// client must have closed its connection by then, or the read waits until the child's alarm ends
// it.
std::string ForeignListener::received()
{
    ::close(m_go);
    m_go = -1;
    std::string bytes;
    char buffer[512];
    ssize_t count;
    while ((count = ::read(m_report, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, static_cast<std::size_t>(count));
    ::waitpid(m_child, nullptr, 0);
    m_child = -1;
    return bytes;
}

bool ForeignListener::readAll(void *data, std::size_t size)
{
    // A single read is enough for the few bytes of a tag, port or errno, since the child writes
    // each with one call and a pipe keeps such small writes whole.
    return ::read(m_report, data, size) == static_cast<ssize_t>(size);
}

} // namespace peer_testing
