#pragma once

// Listeners for the tests of whom the client talks to: the ways a listener
// may accept a connection, and a listener run by another user.

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace peer_testing {

// When a listener accepts the connection.
enum class Accepts {
    atOnce, // blocks in accept() from the start
    whenDataArrives, // TCP_DEFER_ACCEPT: half-open until the request arrives
    later, // the connection waits, fully open, in the accept queue
};

inline constexpr Accepts everyWayToAccept[]
        = {Accepts::atOnce, Accepts::whenDataArrives, Accepts::later};

const char *describe(Accepts accepts);

// A listening socket on 127.0.0.1 at a free port, set up for accepts; -1
// when that fails. Only async-signal-safe calls.
int listenOnLoopback(Accepts accepts, std::uint16_t &port);

// A program of another user on a free port: a child process that gives up
// root for another uid before it listens, accepts one connection as told
// (with Accepts::later, once the test is done with it) and reports every byte
// that connection carried.
class ForeignListener
{
public:
    explicit ForeignListener(Accepts accepts);
    ~ForeignListener();
    ForeignListener(const ForeignListener &) = delete;
    ForeignListener &operator=(const ForeignListener &) = delete;

    // The listener's uid: not ours.
    static uid_t otherUid();

    // Empty when the listener runs as another user; otherwise why it cannot.
    const std::string &failure() const { return m_failure; }
    std::uint16_t port() const { return m_port; }

    // Tells the listener that the client is done, then returns every byte the
    // connection brought it.
    std::string received();

private:
    bool readAll(void *data, std::size_t size);

    pid_t m_child = -1;
    int m_report = -1;
    int m_go = -1;
    std::uint16_t m_port = 0;
    std::string m_failure;
};

} // namespace peer_testing
