// The client talks only to a program of its own user: another user's program
// on the engine's port must not receive a byte, whether it accepted the
// connection or lets it wait in its backlog; an engine of our own user that
// has not accepted yet is still served.

#include "client/client.h"

#include "cairnworks/errors/errors.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>

using cairnworks::errors::GetCode;
using namespace std::chrono_literals;

namespace {

const std::string statusRequest = R"({"Name":"GET_CLIENT_STATUS_CMD"})";

class RawCommand final : public client::commands::CommandInterface
{
public:
    std::pair<std::string, cairnworks::errors::ErrorValue> Encode() const override
    {
        return {statusRequest, {}};
    }
};

// Generous, so that a loaded machine never fails an exchange that should succeed.
constexpr auto testExchangeDeadline = 10s;
// Bounds a listener that went wrong, so that a failing test ends.
constexpr unsigned listenerLifetimeSeconds = 30;
constexpr auto listenerWaitLimit = 10s;
constexpr auto queuePollPeriod = 1ms;
// With data deferred, the kernel keeps the connection half-open (no accept)
// until the first request bytes arrive, for up to this long.
constexpr int deferAcceptSeconds = 30;

client::Client clientFor(std::uint16_t port)
{
    client::Settings settings;
    settings.port = port;
    settings.exchangeDeadline = testExchangeDeadline;
    return client::Client(settings);
}

// When the listener accepts the connection.
enum class Accepts {
    atOnce, // blocks in accept() from the start
    whenDataArrives, // TCP_DEFER_ACCEPT: half-open until the request arrives
    later, // the connection waits, fully open, in the accept queue
};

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
    return "";
}

// A loopback listener on a free port, its socket set up for accepts.
int listenOnLoopback(Accepts accepts, std::uint16_t &port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
        return -1;
    if (accepts == Accepts::whenDataArrives)
        ::setsockopt(fd, IPPROTO_TCP, TCP_DEFER_ACCEPT, &deferAcceptSeconds,
                     sizeof deferAcceptSeconds);
    if (::listen(fd, SOMAXCONN) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return -1;
    port = ntohs(address.sin_port);
    return fd;
}

// A program of another user on the port: a child process that gives up root
// for another uid before it listens, accepts one connection as told, and
// reports every byte that connection carried.
class ForeignListener
{
public:
    explicit ForeignListener(Accepts accepts)
    {
        int report[2];
        int go[2];
        if (::pipe2(report, O_CLOEXEC) != 0 || ::pipe2(go, O_CLOEXEC) != 0)
            throw std::system_error(errno, std::system_category(), "pipe");
        m_child = ::fork();
        if (m_child == 0) {
            ::close(report[0]);
            ::close(go[1]);
            runChild(accepts, report[1], go[0]);
        }
        ::close(report[1]);
        ::close(go[0]);
        m_report = report[0];
        m_go = go[1];

        char tag = 0;
        if (!readAll(&tag, 1)) {
            m_failure = "the listener ended before it listened";
        } else if (tag == 'P') {
            readAll(&m_port, sizeof m_port);
        } else {
            int error = 0;
            readAll(&error, sizeof error);
            m_failure = std::string(tag == 'S' ? "cannot switch to uid " : "cannot listen as uid ")
                    + std::to_string(otherUid()) + ": " + std::strerror(error);
        }
    }

    ~ForeignListener()
    {
        if (m_go >= 0)
            ::close(m_go);
        ::close(m_report);
        if (m_child > 0) {
            ::kill(m_child, SIGKILL);
            ::waitpid(m_child, nullptr, 0);
        }
    }

    ForeignListener(const ForeignListener &) = delete;
    ForeignListener &operator=(const ForeignListener &) = delete;

    static uid_t otherUid() { return ::geteuid() == nobody ? nobody - 1 : nobody; }

    // Empty when the listener runs as another user.
    const std::string &failure() const { return m_failure; }
    std::uint16_t port() const { return m_port; }

    // Tells the listener that the client is done, then returns every byte the
    // connection brought it.
    std::string received()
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

private:
    static constexpr uid_t nobody = 65534;

    // Only async-signal-safe calls: the test process may have threads.
    [[noreturn]] static void runChild(Accepts accepts, int report, int go)
    {
        ::alarm(listenerLifetimeSeconds);
        const uid_t uid = otherUid();
        const auto fail = [report](char tag) {
            const int error = errno;
            ::write(report, &tag, 1);
            ::write(report, &error, sizeof error);
            ::_exit(1);
        };
        if (::setgroups(0, nullptr) != 0 || ::setresgid(uid, uid, uid) != 0
            || ::setresuid(uid, uid, uid) != 0)
            fail('S');
        std::uint16_t port = 0;
        const int listener = listenOnLoopback(accepts, port);
        if (listener < 0)
            fail('L');
        const char tag = 'P';
        ::write(report, &tag, 1);
        ::write(report, &port, sizeof port);

        char buffer[512];
        if (accepts != Accepts::atOnce)
            ::read(go, buffer, 1); // returns at the parent's close
        const int connection = ::accept(listener, nullptr, nullptr);
        ssize_t count;
        while (connection >= 0 && (count = ::read(connection, buffer, sizeof buffer)) > 0)
            ::write(report, buffer, static_cast<std::size_t>(count));
        ::_exit(0);
    }

    bool readAll(void *data, std::size_t size)
    {
        return ::read(m_report, data, size) == static_cast<ssize_t>(size);
    }

    pid_t m_child = -1;
    int m_report = -1;
    int m_go = -1;
    std::uint16_t m_port = 0;
    std::string m_failure;
};

// Whether a connection to port, not yet accepted, already holds received
// bytes: the request is then written, so the client's check is behind it.
bool requestQueuedFor(std::uint16_t port)
{
    constexpr const char *established = "01";
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line);
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues;
        fields >> slot >> local >> remote >> state >> queues;
        const auto localPort = std::stoul(local.substr(local.find(':') + 1), nullptr, 16);
        const auto receiveQueue = std::stoul(queues.substr(queues.find(':') + 1), nullptr, 16);
        if (localPort == port && state == established && receiveQueue > 0)
            return true;
    }
    return false;
}

// An engine of our own user that accepts only once the request is already
// on its way, then answers "{}".
class SlowOwnListener
{
public:
    explicit SlowOwnListener(Accepts accepts)
        : m_listener(listenOnLoopback(accepts, m_port))
    {
        if (m_listener < 0)
            throw std::system_error(errno, std::system_category(), "listen");
        m_thread = std::thread([this, accepts] { serve(accepts); });
    }

    ~SlowOwnListener()
    {
        if (m_thread.joinable())
            m_thread.join();
        ::close(m_listener);
    }

    std::uint16_t port() const { return m_port; }
    // Meaningful once the exchange is over: what the connection brought.
    std::string received()
    {
        m_thread.join();
        return m_received;
    }

private:
    void serve(Accepts accepts)
    {
        const auto giveUp = std::chrono::steady_clock::now() + listenerWaitLimit;
        if (accepts == Accepts::later) {
            while (!requestQueuedFor(m_port) && std::chrono::steady_clock::now() < giveUp)
                std::this_thread::sleep_for(queuePollPeriod);
        }
        pollfd pending{m_listener, POLLIN, 0};
        if (::poll(&pending, 1, static_cast<int>(listenerWaitLimit / 1ms)) != 1)
            return;
        const int connection = ::accept(m_listener, nullptr, nullptr);
        char buffer[512];
        ssize_t count;
        while (m_received.find('\n') == std::string::npos
               && (count = ::read(connection, buffer, sizeof buffer)) > 0)
            m_received.append(buffer, static_cast<std::size_t>(count));
        ::send(connection, "{}\n", 3, MSG_NOSIGNAL);
        ::close(connection);
    }

    std::uint16_t m_port = 0;
    int m_listener;
    std::string m_received;
    std::thread m_thread;
};

constexpr Accepts everyWay[] = {Accepts::atOnce, Accepts::whenDataArrives, Accepts::later};

} // namespace

TEST(PeerCheck, AnotherUsersListenerReceivesNothing)
{
    for (const Accepts accepts : everyWay) {
        SCOPED_TRACE(describe(accepts));
        ForeignListener stranger(accepts);
        if (!stranger.failure().empty())
            GTEST_SKIP() << "the listener of another user cannot run here (" << stranger.failure()
                         << "): that needs root or CAP_SETUID";

        auto [reply, err] = clientFor(stranger.port()).SendCommand(RawCommand());

        EXPECT_EQ(stranger.received(), "") << "the stranger saw the request";
        EXPECT_TRUE(reply.empty());
        EXPECT_EQ(GetCode(err).String(), "NO_BACKEND_CONN_ERROR");
        const auto *cause = err.unwrap().as<client::ForeignPeerError>();
        ASSERT_NE(cause, nullptr) << err.text();
        EXPECT_EQ(cause->port(), stranger.port());
        EXPECT_NE(err.text().find("port " + std::to_string(stranger.port())), std::string::npos)
                << err.text();
        EXPECT_NE(err.text().find("uid " + std::to_string(ForeignListener::otherUid())),
                  std::string::npos)
                << err.text();
    }
}

TEST(PeerCheck, OurOwnEngineIsServedBeforeItAccepts)
{
    for (const Accepts accepts : {Accepts::whenDataArrives, Accepts::later}) {
        SCOPED_TRACE(describe(accepts));
        SlowOwnListener engine(accepts);

        auto [reply, err] = clientFor(engine.port()).SendCommand(RawCommand());

        EXPECT_FALSE(err) << err.text();
        EXPECT_EQ(reply, "{}\n");
        EXPECT_EQ(engine.received(), statusRequest + "\r\n");
    }
}
