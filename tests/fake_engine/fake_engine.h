#pragma once

// A stand-in for the synchronisation engine at its wire: it listens on
// 127.0.0.1, reads one request line per connection and answers it as its
// script says for that command. Used in-process by tests and benchmarks and,
// through fake_engine_main.cpp, as an executable.

#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace fake_engine {

// What the engine does with one command.
struct Action
{
    enum class Mode {
        line, // sends the reply and "\n"
        partial, // sends the reply without "\n", then closes
        silent, // never answers; holds the connection until the client closes it
        reset, // aborts the connection without a byte
        stream, // sends bytes without ever ending the line, until the client gives up
        // answers nothing until the script file is written again; then takes
        // its turn in the new script as a request arriving then would
        held,
    };

    Mode mode = Mode::line;
    std::string reply{}; // the reply line without its "\n"
    std::chrono::milliseconds delay{0}; // waited before answering
    std::size_t size = 0; // pads the reply with leading blanks to this many bytes
    std::optional<std::string> then{}; // a second line sent in the same packet
    // Sends what the engine would without a script in place of reply (a
    // script's action that names no reply).
    bool defaultReply = false;
    // Waits, before its delay, until the test releases it (FakeEngine::release):
    // in-process only, so that a test orders answers exactly.
    bool untilReleased = false;

    // An action from its script form (see README.md); nullopt when malformed.
    static std::optional<Action> fromJson(const nlohmann::json &json);
};

// The account and configuration the default replies report; the default
// replies of the commands that change them update them too, so that a demo
// behaves like an engine.
struct EngineState
{
    bool authenticated = true;
    std::string email = "usuario@example.com";
    std::vector<std::string> uploadFolders{"/home/usuario/Documentos"};
    std::string downloadFolder = "/home/usuario/Downloads";
    bool mainTourViewed = false;
    bool configTourViewed = false;

    // The state a script's "state" object describes; what it leaves out keeps
    // its default.
    static EngineState fromJson(const nlohmann::json &json);
};

// The script key that holds the state the program starts from.
inline constexpr const char *stateKey = "state";

struct Options
{
    std::uint16_t port = 0; // 0 picks a free port
    std::optional<std::filesystem::path> scriptFile{}; // read again for every request
    std::optional<std::filesystem::path> requestLog{}; // every request line appended
    EngineState initialState{};
    unsigned threads = 4;
};

class FakeEngine
{
public:
    // Listens before returning; throws when the port cannot be bound.
    explicit FakeEngine(Options options = {});
    ~FakeEngine();
    FakeEngine(const FakeEngine &) = delete;
    FakeEngine &operator=(const FakeEngine &) = delete;

    std::uint16_t port() const;

    // Scripts one command; replaces what the script file or an earlier call said.
    void setAction(const std::string &commandName, Action action);
    // Scripts one command request by request: the n-th request of it from
    // now on gets the n-th action, every later one the last.
    void setActions(const std::string &commandName, std::vector<Action> actions);
    // Scripts a reply line for one command.
    void setReply(const std::string &commandName, std::string reply);
    // Drops every scripted action: all commands get their default replies again.
    void clearActions();
    // Lets the oldest request of the command that waits until released go
    // on to its answer; a release that comes before the request is kept for it.
    void release(const std::string &commandName);

    // Every request line received so far, exactly as received ("\r\n" included).
    std::vector<std::string> requests() const;
    // Waits until at least count request lines have arrived; false when the
    // wait limit passed first.
    bool waitForRequests(std::size_t count, std::chrono::milliseconds limit) const;
    // How many connections the client closed after its exchange.
    std::size_t clientCloses() const;
    // Waits until the client closed at least count connections; false when the
    // wait limit passed first.
    bool waitForClientCloses(std::size_t count, std::chrono::milliseconds limit) const;

    // Stops listening and drops every open connection; the destructor does it too.
    void stop();

private:
    struct Impl;
    friend struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// A loopback port on which nobody listens, held for the object's lifetime so
// that no one else takes it: a connection to it is refused.
class RefusingPort
{
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort &) = delete;
    RefusingPort &operator=(const RefusingPort &) = delete;

    std::uint16_t port() const { return m_port; }

private:
    int m_fd = -1;
    std::uint16_t m_port = 0;
};

} // namespace fake_engine
