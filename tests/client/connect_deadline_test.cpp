// The exchange deadline bounds the whole exchange, the connect included: an
// engine whose handshake is slow (its accept queue full, so the kernel drops
// the client's SYN and the client sends it again a second later) leaves the
// write and the reply only what is left, and gives up no later than an engine
// that connects at once; one that completes the handshake late but within the
// deadline is still served.

#include "client/client.h"

#include "cairnworks/errors/errors.h"
#include "client_testing.h"
#include "foreign_listener.h"

#include <gtest/gtest.h>

#include <asio/error.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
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
using peer_testing::listenAt;

namespace {

// Shorter than the second the kernel waits before sending a dropped SYN again.
constexpr auto shorterThanTheHandshake = 300ms;
constexpr auto pollPeriod = 1ms;

// The kernel's count of connection requests dropped because a listener's
// accept queue was full.
unsigned long listenOverflows()
{
    std::ifstream netstat("/proc/net/netstat");
    std::string names, values;
    while (std::getline(netstat, names) && std::getline(netstat, values)) {
        if (names.rfind("TcpExt:", 0) != 0)
            continue;
        std::istringstream nameFields(names), valueFields(values);
        std::string name, value;
        while (nameFields >> name && valueFields >> value)
            if (name == "ListenOverflows")
                return std::stoul(value);
    }
    return 0;
}

// Whether a connection towards port still waits for its handshake.
bool handshakePendingTowards(std::uint16_t port)
{
    return client_testing::anyTcpSocket([port](const client_testing::TcpSocket &socket) {
        return socket.state == client_testing::TcpSocket::synSent && socket.remotePort == port;
    });
}

int connectTo(std::uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
        throw std::system_error(errno, std::system_category(), "connect");
    return fd;
}

// An engine of our own user whose accept queue is full: a backlog of 0 holds
// one connection, which an earlier client fills and nobody accepts, so the
// kernel drops the next client's SYN. Once it did, the listener frees the
// queue (the retransmitted SYN then completes the handshake), accepts the
// client and answers "{}" or never answers.
class FullQueueListener
{
public:
    enum class Then { answers, neverAnswers };

    explicit FullQueueListener(Then then)
        : m_listener(listenAt(Accepts::later, m_port))
    {
        if (m_listener < 0)
            throw std::system_error(errno, std::system_category(), "listen");
        // Listening again with no backlog leaves room for one connection.
        if (::listen(m_listener, 0) != 0)
            throw std::system_error(errno, std::system_category(), "listen");
        m_filler = connectTo(m_port);
        m_overflowsBefore = listenOverflows();
        m_thread = std::thread([this, then] { serve(then); });
    }

    ~FullQueueListener()
    {
        m_done = true;
        m_thread.join();
        ::close(m_filler);
        ::close(m_listener);
    }

    std::uint16_t port() const { return m_port; }

private:
    void serve(Then then)
    {
        while (!m_done
               && !(handshakePendingTowards(m_port) && listenOverflows() > m_overflowsBefore))
            std::this_thread::sleep_for(pollPeriod);
        const int filler = acceptOne();
        const int client = acceptOne();
        if (client >= 0 && then == Then::answers) {
            char buffer[512];
            std::string received;
            ssize_t count;
            while (received.find('\n') == std::string::npos
                   && (count = ::read(client, buffer, sizeof buffer)) > 0)
                received.append(buffer, static_cast<std::size_t>(count));
            ::send(client, "{}\n", 3, MSG_NOSIGNAL);
        }
        while (!m_done)
            std::this_thread::sleep_for(pollPeriod);
        for (const int fd : {filler, client})
            if (fd >= 0)
                ::close(fd);
    }

    // -1 when the test ended first.
    int acceptOne()
    {
        pollfd pending{m_listener, POLLIN, 0};
        while (!m_done) {
            if (::poll(&pending, 1, static_cast<int>(pollPeriod / 1ms)) == 1)
                return ::accept(m_listener, nullptr, nullptr);
        }
        return -1;
    }

    std::uint16_t m_port = 0;
    int m_listener;
    int m_filler = -1;
    unsigned long m_overflowsBefore = 0;
    std::atomic<bool> m_done = false;
    std::thread m_thread;
};

} // namespace

TEST(ExchangeDeadline, ASlowHandshakeSpendsItInTheConnect)
{
    FullQueueListener engine(FullQueueListener::Then::neverAnswers);

    auto [reply, err]
            = clientFor(engine.port(), shorterThanTheHandshake).SendCommand(statusCommand);

    EXPECT_TRUE(reply.empty());
    EXPECT_EQ(GetCode(err).String(), "NO_BACKEND_CONN_ERROR");
    const auto *cause = err.unwrap().as<client::SocketError>();
    ASSERT_NE(cause, nullptr) << err.text();
    EXPECT_EQ(cause->step(), "connect") << "the connect outlived the exchange deadline";
    EXPECT_EQ(cause->code(), asio::error::timed_out) << cause->code().message();
}

TEST(ExchangeDeadline, AHandshakeCompletedLateButInTimeIsServed)
{
    FullQueueListener engine(FullQueueListener::Then::answers);

    auto [reply, err] = clientFor(engine.port()).SendCommand(statusCommand);

    EXPECT_FALSE(err) << err.text();
    EXPECT_EQ(reply, "{}\n");
}
