#pragma once

// Listeners for the tests of whom the client talks to: the ways a listener
// may accept a connection, and a listener run by another user.

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace peer_testing {

// When a listener accepts the connection, and what the system then tells of
// the connection's server side while the client checks it.
enum class Accepts {
    // Blocks in accept() from the start: the server side has an inode and
    // the accepting program's uid, in both the socket diagnostics and
    // /proc/net/tcp.
    atOnce,
    // TCP_DEFER_ACCEPT: half-open until the request arrives. Socket
    // diagnostics report the server side as uid 0, /proc/net/tcp as SYN_RECV
    // (03) with the listener's uid; neither gives it an inode.
    whenDataArrives,
    // The connection waits, fully open, in the accept queue: both report the
    // server side ESTABLISHED (01) with the listener's uid and no inode.
    later,
};

inline constexpr Accepts everyWayToAccept[]
        = {Accepts::atOnce, Accepts::whenDataArrives, Accepts::later};

const char *describe(Accepts accepts);

// Which addresses a listener binds; each receives connections to 127.0.0.1.
enum class ListensOn {
    loopback, // 127.0.0.1, in /proc/net/tcp
    everyIPv4Address, // 0.0.0.0, in /proc/net/tcp
    // :: with IPV6_V6ONLY off: the listener and what it accepts are in
    // /proc/net/tcp6, with 127.0.0.1 as ::ffff:127.0.0.1.
    everyAddress,
};

inline constexpr ListensOn everyWayToListen[]
        = {ListensOn::loopback, ListensOn::everyIPv4Address, ListensOn::everyAddress};

const char *describe(ListensOn where);

// A listening socket at a free port, bound as where says and set up for
// accepts; -1 when that fails. Only async-signal-safe calls.
int listenAt(Accepts accepts, std::uint16_t &port, ListensOn where = ListensOn::loopback);

// A program of another user on a free port: a child process that gives up
// root for another uid before it listens where told, accepts one connection
// as told (with Accepts::later, once the test is done with it) and reports
// every byte that connection carried.
class ForeignListener
{
public:
    explicit ForeignListener(Accepts accepts, ListensOn where = ListensOn::loopback);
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
