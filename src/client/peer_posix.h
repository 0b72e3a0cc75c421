#pragma once

// The two ways Linux tells who owns the far end of a connection: its socket
// diagnostics (peer_posix.cpp) and, where a sandbox or a trimmed kernel
// denies those, its TCP tables under /proc/net (tcptables_posix.cpp). Both
// read alike: the socket that accepted the connection counts, otherwise the
// listener the connection came through. Not part of the package's interface;
// the tests hand each source a system of their own.

#include "peer.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace client::peer::posix {

using Clock = std::chrono::steady_clock;

// The kernel sends the answer to each lookup in a datagram of its own, sized
// for every attribute a socket record could carry: well under a page. A
// larger datagram is not an answer of theirs.
inline constexpr std::size_t maxAnswerBytes = 8192;

// Answers to other lookups are skipped, up to this many in one call; none is
// expected, since the socket is closed after any call that failed half-way.
inline constexpr int maxForeignAnswers = 8;

// The kernel writes 150 characters a line in tcp and about 180 in tcp6; a
// longer line is not one of its, and is skipped.
inline constexpr std::size_t maxTableLineBytes = 512;
// How much of a table one read takes; the whole table costs time, not
// memory, and its read gives up at the deadline.
inline constexpr std::size_t tableReadBytes = 16384;

// What one source learnt of the far end.
struct Finding
{
    enum class Kind {
        owner, // uid and accepted hold the answer
        nothingListens, // the source looked and found no owner
        unknown, // the source could not tell
    };

    Kind kind = Kind::unknown;
    std::uint32_t uid = 0;
    // The uid is the accepting socket's; otherwise the listener's.
    bool accepted = false;
    // For the log, when there is no owner.
    std::string why;

    static Finding ownedBy(std::uint32_t uid, bool accepted)
    {
        return {Kind::owner, uid, accepted, {}};
    }
    static Finding noOwner(std::string why)
    {
        return {Kind::nothingListens, 0, false, std::move(why)};
    }
    static Finding unknownBecause(std::string why)
    {
        return {Kind::unknown, 0, false, std::move(why)};
    }
};

// Asks the socket diagnostics through diag, a datagram socket connected to
// them, and waits for their answers no later than deadline.
Finding askSocketDiagnostics(int diag, const Connection &connection, Clock::time_point deadline);

// Reads the tables tcp and tcp6 in directory (normally /proc/net), giving up
// when the deadline passes.
Finding readTcpTables(const std::string &directory, const Connection &connection,
                      Clock::time_point deadline);

// Whether fd has something to read before deadline (true at once when it
// cannot block); false once the deadline passed or fd failed.
bool readableBefore(int fd, Clock::time_point deadline);

// The system's text for an errno value.
std::string systemText(int error);

} // namespace client::peer::posix
