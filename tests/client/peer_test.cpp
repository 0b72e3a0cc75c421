// The client talks only to a program of its own user: another user's program
// on the engine's port must not receive a byte, whether it accepted the
// connection or lets it wait in its backlog; an engine of our own user that
// has not accepted yet is still served.

#include "client/client.h"

#include "cairnworks/errors/errors.h"
#include "client_testing.h"
#include "foreign_listener.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>

using cairnworks::errors::GetCode;
using client_testing::clientFor;
using client_testing::statusCommand;
using namespace std::chrono_literals;
using peer_testing::Accepts;
using peer_testing::everyWayToAccept;
using peer_testing::ForeignListener;
using peer_testing::listenOnLoopback;

namespace {

constexpr auto listenerWaitLimit = 10s;
constexpr auto queuePollPeriod = 1ms;

// Whether a connection to port, not yet accepted, already holds received
// bytes: the request is then written, so the client's check is behind it.
bool requestQueuedFor(std::uint16_t port)
{
    return client_testing::anyTcpSocket([port](const client_testing::TcpSocket &socket) {
        return socket.localPort == port && socket.state == client_testing::TcpSocket::established
                && socket.receiveQueueBytes > 0;
    });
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

} // namespace

TEST(PeerCheck, AnotherUsersListenerReceivesNothing)
{
    for (const Accepts accepts : everyWayToAccept) {
        SCOPED_TRACE(describe(accepts));
        ForeignListener stranger(accepts);
        if (!stranger.failure().empty())
            GTEST_SKIP() << "the listener of another user cannot run here (" << stranger.failure()
                         << "): that needs root or CAP_SETUID";

        auto [reply, err] = clientFor(stranger.port()).SendCommand(statusCommand);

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

        auto [reply, err] = clientFor(engine.port()).SendCommand(statusCommand);

        EXPECT_FALSE(err) << err.text();
        EXPECT_EQ(reply, "{}\n");
        EXPECT_EQ(engine.received(), statusCommand.Encode().first + "\r\n");
    }
}
