// The fake engine as a program: copied into a working directory as
// "backend-service.exe" and started without arguments, it serves the engine's
// port with the script found beside it.

#include "fake_engine.h"

#include <asio.hpp>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

namespace {

constexpr std::uint16_t defaultPort = 56899;
constexpr const char *portVariable = "FAKE_ENGINE_PORT";
constexpr const char *scriptFileName = "fake-engine.json";
constexpr const char *requestLogName = "fake-engine-requests.log";

// The port in text, or -1 when the text is not one.
long parsePort(const std::string &text)
{
    try {
        std::size_t used = 0;
        const unsigned long port = std::stoul(text, &used);
        if (used == text.size() && port <= 65535)
            return static_cast<long>(port);
    } catch (const std::exception &) { }
    return -1;
}

// The state the script file asks the engine to start from; the default state
// when there is no file or it says nothing about it.
fake_engine::EngineState initialState(const std::filesystem::path &scriptFile)
{
    std::ifstream in(scriptFile, std::ios::binary);
    if (!in)
        return {};
    const nlohmann::json script = nlohmann::json::parse(in, nullptr, false);
    if (!script.is_object() || !script.contains(fake_engine::stateKey))
        return {};
    return fake_engine::EngineState::fromJson(script[fake_engine::stateKey]);
}

} // namespace

int main(int argc, char **argv)
{
    long port = defaultPort;
    if (const char *fromEnvironment = std::getenv(portVariable))
        port = parsePort(fromEnvironment);
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--port" && i + 1 < argc)
            port = parsePort(argv[++i]);
        else if (arg.starts_with("--port="))
            port = parsePort(arg.substr(7));
        else
            port = -1;
    }
    if (port < 0) {
        std::cerr << "usage: fake_engine [--port N]  (or " << portVariable << "=N)\n";
        return 2;
    }

    try {
        const auto scriptFile = std::filesystem::current_path() / scriptFileName;
        fake_engine::FakeEngine engine(
                {.port = static_cast<std::uint16_t>(port),
                 .scriptFile = scriptFile,
                 .requestLog = std::filesystem::current_path() / requestLogName,
                 .initialState = initialState(scriptFile)});
        std::cerr << "fake_engine: listening on 127.0.0.1:" << engine.port() << "\n";

        asio::io_context signals;
        asio::signal_set stopSignals(signals, SIGINT, SIGTERM);
        stopSignals.async_wait([](std::error_code, int) {});
        signals.run();
    } catch (const std::exception &e) {
        std::cerr << "fake_engine: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
