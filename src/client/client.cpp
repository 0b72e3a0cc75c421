#include "client.h"

#include "cairnworks/errors/errors.h"
#include "client/peer.h"

#include <asio.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <string_view>

namespace client {

namespace {

using cairnworks::errors::Code;
using cairnworks::errors::E;

ErrorValue coded(ErrorValue cause)
{
    return E(std::move(cause), Code(noBackendConnErrorCode));
}

ErrorValue transportFailure(const char *step, std::error_code code)
{
    return coded(SocketError(step, code));
}

// None when the far end of the connection runs as our own user; otherwise the
// failure that ends the exchange. Asked of the system alone, within what is
// left of the exchange: nothing has been written yet.
ErrorValue peerRefusal(const asio::ip::tcp::socket &socket, std::uint16_t port,
                       std::chrono::steady_clock::time_point deadline)
{
    std::error_code error;
    const asio::ip::tcp::endpoint local = socket.local_endpoint(error);
    if (error)
        return transportFailure("connect", error);
    // Fails when the far end has already reset the connection: then there is
    // nobody left to refuse.
    const asio::ip::tcp::endpoint remote = socket.remote_endpoint(error);
    if (error)
        return transportFailure("connect", error);
    const std::optional<std::string> reason = local.address().is_v4() && remote.address().is_v4()
            ? peer::whyNotOurs({.localAddress = local.address().to_v4().to_uint(),
                                .localPort = local.port(),
                                .remoteAddress = remote.address().to_v4().to_uint(),
                                .remotePort = remote.port()},
                               deadline)
            : "only IPv4 connections can be checked";
    return reason ? coded(ForeignPeerError(port, *reason)) : ErrorValue();
}

using Clock = std::chrono::steady_clock;

// The time the exchange's deadlines are counted in.
Clock::time_point now(const Settings &settings)
{
    return settings.clock ? settings.clock() : Clock::now();
}

// Runs what was started on io until it is all done (none), the deadline
// passes first (timed out), or stopRequested, asked every stopCheckInterval
// when there is one, says to stop (aborted). On a clock of the settings'
// own, the deadline is looked at every stopCheckInterval too.
std::error_code runUntil(asio::io_context &io, Clock::time_point deadline, const Settings &settings)
{
    io.restart();
    for (;;) {
        if (settings.clock)
            io.run_for(stopCheckInterval);
        else
            io.run_until(settings.stopRequested
                                 ? std::min(deadline, Clock::now() + stopCheckInterval)
                                 : deadline);
        if (io.stopped())
            return {};
        if (now(settings) >= deadline)
            return asio::error::timed_out;
        if (settings.stopRequested && settings.stopRequested())
            return asio::error::operation_aborted;
    }
}

// Reads through a fixed buffer until the first "\n"; what the last read
// fetched beyond it is dropped.
class LineReader
{
public:
    LineReader(asio::ip::tcp::socket &socket, std::size_t maxLineBytes)
        : m_socket(socket)
        , m_maxLineBytes(maxLineBytes)
    { }

    void start()
    {
        m_socket.async_read_some(
                asio::buffer(m_buffer),
                [this](std::error_code error, std::size_t count) { take(error, count); });
    }

    // Meaningful once the reader stopped: none when the line is complete.
    std::error_code result() const { return m_result; }
    std::string &line() { return m_line; }

private:
    void take(std::error_code error, std::size_t count)
    {
        const std::string_view chunk(m_buffer.data(), count);
        const std::size_t end = chunk.find(replyEnd);
        const std::size_t keep = end == std::string_view::npos ? chunk.size() : end + 1;
        if (m_line.size() + keep > m_maxLineBytes) {
            m_result = asio::error::message_size;
            return;
        }
        m_line.append(chunk.substr(0, keep));
        if (end != std::string_view::npos) {
            m_result = {};
            return;
        }
        if (error) {
            m_result = error;
            return;
        }
        start();
    }

    asio::ip::tcp::socket &m_socket;
    const std::size_t m_maxLineBytes;
    std::array<char, readBufferBytes> m_buffer;
    std::string m_line;
    std::error_code m_result = asio::error::in_progress;
};

} // namespace

Clock::time_point Client::now() const
{
    return client::now(m_settings);
}

Client Client::WithDeadline(std::chrono::milliseconds deadline) const
{
    Settings settings = m_settings;
    settings.connectDeadline = std::min(settings.connectDeadline, deadline);
    settings.exchangeDeadline = std::min(settings.exchangeDeadline, deadline);
    return Client(std::move(settings));
}

std::pair<std::string, ErrorValue>
Client::SendCommand(const commands::CommandInterface &command) const
{
    // One deadline for the whole exchange: a connect that takes long leaves
    // the write and the reply only what is left of it.
    const Clock::time_point started = now();
    const Clock::time_point exchangeEnd = started + m_settings.exchangeDeadline;
    const Clock::time_point connectEnd
            = started + std::min(m_settings.connectDeadline, m_settings.exchangeDeadline);

    std::error_code error;
    const asio::ip::address address = asio::ip::make_address(m_settings.address, error);
    if (error)
        return {{}, transportFailure("connect", error)};

    // A context of its own per call: nothing is shared between calls or threads.
    asio::io_context io(1);
    asio::ip::tcp::socket socket(io);
    std::error_code ignored;

    std::error_code connected = asio::error::in_progress;
    socket.async_connect({address, m_settings.port}, [&](std::error_code e) { connected = e; });
    if (const std::error_code waited = runUntil(io, connectEnd, m_settings))
        connected = waited;
    if (connected) {
        socket.close(ignored);
        return {{}, transportFailure("connect", connected)};
    }
    // The system is asked on the steady clock, for as long as is left.
    if (ErrorValue refusal
        = peerRefusal(socket, m_settings.port, Clock::now() + (exchangeEnd - now()))) {
        socket.close(ignored);
        return {{}, std::move(refusal)};
    }

    auto [request, encodeError] = command.Encode();
    if (encodeError) {
        socket.close(ignored);
        return {{}, std::move(encodeError)};
    }
    request += requestEnd;

    // Nothing is written when no time is left to read the reply.
    if (now() >= exchangeEnd) {
        socket.close(ignored);
        return {{}, transportFailure("read", asio::error::timed_out)};
    }

    std::error_code written = asio::error::in_progress;
    LineReader reader(socket, m_settings.maxReplyLineBytes);
    asio::async_write(socket, asio::buffer(request), [&](std::error_code e, std::size_t) {
        written = e;
        if (!e)
            reader.start();
    });
    const std::error_code waited = runUntil(io, exchangeEnd, m_settings);
    socket.close(ignored);

    if (waited)
        return {{}, transportFailure("read", waited)};
    if (written)
        return {{}, transportFailure("write", written)};
    if (reader.result())
        return {{}, transportFailure("read", reader.result())};
    return {std::move(reader.line()), {}};
}

} // namespace client
