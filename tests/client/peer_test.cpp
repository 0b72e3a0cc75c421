// The client talks only to a program of its own user: another user's program
// on the engine's port must not receive a byte, whether it accepted the
// connection or lets it wait in its backlog, wherever it listens; an engine
// of our own user is served, also before it accepts. Where the system denies
// its socket diagnostics, the kernel's TCP tables must give the same verdicts;
// where neither can be read, the exchange is refused.

#include "client/client.h"

#include "cairnworks/errors/errors.h"
#include "client_testing.h"
#include "denied.h"
#include "foreign_listener.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <ostream>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

using cairnworks::errors::ErrorValue;
using cairnworks::errors::GetCode;
using client_testing::clientFor;
using client_testing::statusCommand;
using namespace std::chrono_literals;
using peer_testing::Accepts;
using peer_testing::Denied;
using peer_testing::everyWayToAccept;
using peer_testing::everyWayToListen;
using peer_testing::ForeignListener;
using peer_testing::listenAt;
using peer_testing::ListensOn;

namespace {

constexpr auto listenerWaitLimit = 10s;
constexpr auto queuePollPeriod = 1ms;

// What tells the client who owns the far end.
enum class Source {
    socketDiagnostics,
    tcpTables, // /proc/net/tcp and tcp6, on a thread denied the diagnostics
};

const char *nameOf(Source source)
{
    return source == Source::socketDiagnostics ? "socketDiagnostics" : "tcpTables";
}

void PrintTo(Source source, std::ostream *out)
{
    *out << nameOf(source);
}

using Outcome = std::pair<std::string, ErrorValue>;

// The status exchange with port, from a thread that has only source.
Outcome exchangeThrough(Source source, std::uint16_t port,
                        Denied denied = Denied::socketDiagnostics)
{
    const auto exchange = [port] {
        return clientFor(port).SendCommand(statusCommand);
    };
    if (source == Source::socketDiagnostics)
        return exchange();
    Outcome outcome;
    peer_testing::runDenied(denied, [&] { outcome = exchange(); });
    return outcome;
}

// Why the exchange with port was refused before its first byte; empty (and a
// failure) when it was not.
std::string refusalReason(const Outcome &outcome, std::uint16_t port)
{
    const auto &[reply, err] = outcome;
    EXPECT_TRUE(reply.empty());
    EXPECT_EQ(GetCode(err).String(), "NO_BACKEND_CONN_ERROR");
    const auto *cause = err.unwrap().as<client::ForeignPeerError>();
    if (cause == nullptr) {
        ADD_FAILURE() << "not refused: " << err.text();
        return {};
    }
    EXPECT_EQ(cause->port(), port);
    EXPECT_NE(err.text().find("port " + std::to_string(port)), std::string::npos) << err.text();
    return cause->reason();
}

// Whether a connection to port, not yet accepted, already holds received
// bytes: the request is then written, so the client's check is behind it.
bool requestQueuedFor(std::uint16_t port)
{
    return client_testing::anyTcpSocket([port](const client_testing::TcpSocket &socket) {
        return socket.localPort == port && socket.state == client_testing::TcpSocket::established
                && socket.receiveQueueBytes > 0;
    });
}

// An engine of our own user that accepts as told (with Accepts::later, only
// once the request is already on its way), then answers "{}".
class OwnListener
{
public:
    OwnListener(Accepts accepts, ListensOn where)
        : m_listener(listenAt(accepts, m_port, where))
    {
        if (m_listener < 0)
            throw std::system_error(errno, std::system_category(), "listen");
        m_thread = std::thread([this, accepts] { serve(accepts); });
    }

    ~OwnListener()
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

class PeerCheck : public testing::TestWithParam<Source>
{
protected:
    void SetUp() override
    {
        if (GetParam() == Source::tcpTables) {
            if (const std::string why = peer_testing::whyNothingCanBeDenied(); !why.empty())
                GTEST_SKIP() << why;
        }
    }
};

} // namespace

TEST_P(PeerCheck, AnotherUsersListenerReceivesNothing)
{
    for (const ListensOn where : everyWayToListen) {
        for (const Accepts accepts : everyWayToAccept) {
            SCOPED_TRACE(std::string(describe(where)) + ", " + describe(accepts));
            ForeignListener stranger(accepts, where);
            if (!stranger.failure().empty())
                GTEST_SKIP() << "the listener of another user cannot run here ("
                             << stranger.failure() << "): that needs root or CAP_SETUID";

            const Outcome outcome = exchangeThrough(GetParam(), stranger.port());

            EXPECT_EQ(stranger.received(), "") << "the stranger saw the request";
            const std::string reason = refusalReason(outcome, stranger.port());
            EXPECT_NE(reason.find("uid " + std::to_string(ForeignListener::otherUid())),
                      std::string::npos)
                    << reason;
            EXPECT_EQ(reason.find("could not learn"), std::string::npos) << reason;
        }
    }
}

TEST_P(PeerCheck, OurOwnEngineIsServedBeforeAndAfterItAccepts)
{
    for (const ListensOn where : everyWayToListen) {
        for (const Accepts accepts : everyWayToAccept) {
            SCOPED_TRACE(std::string(describe(where)) + ", " + describe(accepts));
            OwnListener engine(accepts, where);

            auto [reply, err] = exchangeThrough(GetParam(), engine.port());

            EXPECT_FALSE(err) << err.text();
            EXPECT_EQ(reply, "{}\n");
            EXPECT_EQ(engine.received(), statusCommand.Encode().first + "\r\n");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Through, PeerCheck,
                         testing::Values(Source::socketDiagnostics, Source::tcpTables),
                         [](const testing::TestParamInfo<Source> &info) {
                             return std::string(nameOf(info.param));
                         });

TEST(PeerCheckWithNoSource, OurOwnEngineIsRefusedForWantOfAnOwner)
{
    if (const std::string why = peer_testing::whyNothingCanBeDenied(); !why.empty())
        GTEST_SKIP() << why;
    OwnListener engine(Accepts::atOnce, ListensOn::loopback);

    const Outcome outcome
            = exchangeThrough(Source::tcpTables, engine.port(), Denied::socketDiagnosticsAndFiles);

    EXPECT_EQ(engine.received(), "") << "a byte went out unchecked";
    const std::string reason = refusalReason(outcome, engine.port());
    EXPECT_NE(reason.find("could not learn who owns it"), std::string::npos) << reason;
    EXPECT_EQ(reason.find("belongs to uid"), std::string::npos)
            << "told apart from another user's program: " << reason;
}
