#pragma once

// What the client's tests share: a command whose encoding the test chooses,
// so that the transport is tested apart from the command records, and a
// client for a test's own listener.

#include "cairnworks/errors/error_value.h"
#include "client/client.h"

#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>

namespace client_testing {

class RawCommand final : public client::commands::CommandInterface
{
public:
    explicit RawCommand(std::string json, cairnworks::errors::ErrorValue error = {})
        : m_json(std::move(json))
        , m_error(std::move(error))
    { }
    std::pair<std::string, cairnworks::errors::ErrorValue> Encode() const override
    {
        return {m_json, m_error};
    }

private:
    std::string m_json;
    cairnworks::errors::ErrorValue m_error;
};

inline const RawCommand statusCommand(R"({"Name":"GET_CLIENT_STATUS_CMD"})");

// Generous, so that a loaded machine never fails an exchange that should succeed.
inline constexpr std::chrono::milliseconds testExchangeDeadline = std::chrono::seconds(10);

inline client::Settings
settingsFor(std::uint16_t port, std::chrono::milliseconds exchangeDeadline = testExchangeDeadline)
{
    client::Settings settings;
    settings.port = port;
    settings.exchangeDeadline = exchangeDeadline;
    return settings;
}

inline client::Client clientFor(std::uint16_t port,
                                std::chrono::milliseconds exchangeDeadline = testExchangeDeadline)
{
    return client::Client(settingsFor(port, exchangeDeadline));
}

// One TCP socket as the kernel lists it in /proc/net/tcp or /proc/net/tcp6.
struct TcpSocket
{
    // The kernel's state codes, as the table writes them.
    static constexpr const char *established = "01";
    static constexpr const char *synSent = "02";

    unsigned long localPort = 0;
    unsigned long remotePort = 0;
    std::string state;
    unsigned long receiveQueueBytes = 0;
};

// Whether any socket of this network namespace, IPv4 or IPv6, matches.
inline bool anyTcpSocket(const std::function<bool(const TcpSocket &)> &matches)
{
    // The port follows the address's only colon.
    const auto afterColon = [](const std::string &field) {
        return std::stoul(field.substr(field.find(':') + 1), nullptr, 16);
    };
    for (const char *path : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::ifstream table(path);
        std::string line;
        std::getline(table, line); // the column names
        while (std::getline(table, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state, queues;
            fields >> slot >> local >> remote >> state >> queues;
            if (matches({afterColon(local), afterColon(remote), state, afterColon(queues)}))
                return true;
        }
    }
    return false;
}

} // namespace client_testing
