#pragma once

// Who is at the other end of an engine connection, as the operating system
// tells it: a program of another user may hold the engine's port, and must
// never see a command (the login's password among them). Nothing goes over
// the wire to find out.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace client::peer {

// One IPv4 TCP connection as the connecting side sees it; addresses and ports
// in host byte order.
struct Connection
{
    std::uint32_t localAddress = 0;
    std::uint16_t localPort = 0;
    std::uint32_t remoteAddress = 0;
    std::uint16_t remotePort = 0;
};

// None when the far end of the connection belongs to the user this process
// runs as (the same uid on POSIX, the same user SID on Windows); otherwise why
// it cannot be trusted, for the log. The far end is the socket that accepted
// the connection, or, while it waits in the backlog, the listening socket it
// came through: before accept() the system may report a waiting connection as
// owned by nobody in particular (uid 0). The system's answer is awaited no
// later than deadline; an owner that cannot be learnt by then is not ours.
std::optional<std::string> whyNotOurs(const Connection &connection,
                                      std::chrono::steady_clock::time_point deadline);

} // namespace client::peer
