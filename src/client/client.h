#pragma once

// The one way to talk to the engine: one new loopback TCP connection per
// command, one JSON line out, one reply line back.

#include "cairnworks/errors/error_value.h"
#include "client/commands/commands.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <system_error>
#include <utility>

namespace client {

using cairnworks::errors::ErrorValue;

// The engine's command endpoint.
inline constexpr const char *engineAddress = "127.0.0.1";
inline constexpr std::uint16_t enginePort = 56899;

inline constexpr const char *requestEnd = "\r\n";
inline constexpr char replyEnd = '\n';
inline constexpr std::size_t readBufferBytes = 4096;

// Put on every failure to connect to, write to or read from the engine.
inline constexpr const char *noBackendConnErrorCode = "NO_BACKEND_CONN_ERROR";

// An engine that is slow to connect, accepts and never answers, or streams
// without ever ending its line, must not hold a caller (the GUI thread among
// them) forever nor exhaust memory. The exchange deadline bounds the whole
// exchange, from the connect to the reply's last byte; the connect alone also
// gives up at its own, shorter deadline. Passing the connect's share fails
// the exchange as a connect failure; running out of time after it, or passing
// the reply cap, fails it as a read failure.
inline constexpr std::chrono::milliseconds connectDeadline = std::chrono::seconds(5);
inline constexpr std::chrono::milliseconds exchangeDeadline = std::chrono::seconds(30);
// How often an exchange that may be stopped (Settings::stopRequested) asks
// whether to stop while it waits: a stop ends it this much later at most.
inline constexpr std::chrono::milliseconds stopCheckInterval{20};
// The largest legitimate reply is the client information: at most 15 upload
// folders, the download and the log folder, each a path of at most 32,767
// UTF-16 units, which take at most 3 bytes each on the wire: about 1.7 MB.
// The other replies are smaller; 4 MiB holds it twice over.
inline constexpr std::size_t maxReplyLineBytes = 4 * 1024 * 1024;

// Where and how an exchange runs; the defaults are the engine's endpoint and
// the limits above. Tests point it at a fake engine with shorter limits.
struct Settings
{
    std::string address = engineAddress;
    std::uint16_t port = enginePort;
    // The connect waits at most the shorter of the two deadlines.
    std::chrono::milliseconds connectDeadline = client::connectDeadline;
    // The whole exchange, connect included: the write and the reply get what
    // the connect left of it.
    std::chrono::milliseconds exchangeDeadline = client::exchangeDeadline;
    std::size_t maxReplyLineBytes = client::maxReplyLineBytes;
    // Asked every stopCheckInterval while the exchange waits; once it returns
    // true, the exchange ends as a transport failure whose platform error is
    // "operation aborted". None: the exchange runs to its end or deadline.
    std::function<bool()> stopRequested = {};
    // The clock the deadlines are counted on, asked every stopCheckInterval
    // while the exchange waits. None: the steady clock. Tests put a clock of
    // their own here, so that a deadline passes exactly when they move it.
    std::function<std::chrono::steady_clock::time_point()> clock = {};
};

// The platform's failure behind a transport error: which step failed
// ("connect", "write", "read") and the system's error code.
class SocketError final : public cairnworks::errors::ErrorBase
{
public:
    SocketError(std::string step, std::error_code code)
        : m_step(std::move(step))
        , m_code(code)
    { }

    const std::string &step() const { return m_step; }
    std::error_code code() const { return m_code; }
    std::string text() const override { return m_step + ": " + m_code.message(); }

private:
    std::string m_step;
    std::error_code m_code;
};

// Why an exchange was refused before its first byte was written: the program
// at the far end of the connection is not known to run as our own user, so
// no command (a password among them) may reach it.
class ForeignPeerError final : public cairnworks::errors::ErrorBase
{
public:
    ForeignPeerError(std::uint16_t port, std::string reason)
        : m_port(port)
        , m_reason(std::move(reason))
    { }

    std::uint16_t port() const { return m_port; }
    const std::string &reason() const { return m_reason; }
    std::string text() const override
    {
        return "peer: refused the program listening on port " + std::to_string(m_port) + ": "
                + m_reason;
    }

private:
    std::uint16_t m_port;
    std::string m_reason;
};

// Holds no connection and no state between calls: copies may be used from any
// number of threads at once.
class Client
{
public:
    Client() = default;
    explicit Client(Settings settings)
        : m_settings(std::move(settings))
    { }

    // Sends the command and returns the reply line exactly as received, up to
    // and including its "\n". On failure the bytes are empty and the error is
    // Encode's own, unchanged, or a transport failure coded
    // "NO_BACKEND_CONN_ERROR" whose cause is a SocketError, or a
    // ForeignPeerError when the engine's port is held by another user's
    // program (nothing is then written).
    std::pair<std::string, ErrorValue> SendCommand(const commands::CommandInterface &command) const;

    const Settings &settings() const { return m_settings; }

    // The time this client's deadlines are counted in: the settings' clock
    // when there is one, else the steady clock.
    std::chrono::steady_clock::time_point now() const;

    // A copy whose whole exchange, connect included, ends within deadline
    // (its own limits when they are shorter), for callers that must not be
    // held up for a whole exchange deadline.
    Client WithDeadline(std::chrono::milliseconds deadline) const;

    // A copy whose exchanges end once stopRequested returns true (see
    // Settings::stopRequested).
    Client WithStopCheck(std::function<bool()> stopRequested) const
    {
        Settings settings = m_settings;
        settings.stopRequested = std::move(stopRequested);
        return Client(std::move(settings));
    }

private:
    Settings m_settings;
};

} // namespace client
