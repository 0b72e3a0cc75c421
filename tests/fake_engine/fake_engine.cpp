/*
 * Plays the engine's side of a one-line JSON protocol on a loopback port, with answers that a test
 * or a script file can replace. Each connection becomes a Session, which reads one request line,
 * asks Impl for the action of that command and then replies, stalls, streams or breaks off.
 * Without a scripted reply the answer comes from EngineState, which some commands also change. The
 * I/O threads and the test share the script, the state and the counters under one mutex, and
 * waiting tests are woken through a condition variable. RefusingPort stands apart: it reserves a
 * port on which connections are refused.
 */
#include "fake_engine.h"

#include <asio.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace fake_engine {

namespace {

using asio::ip::tcp;
using json = nlohmann::json;

// A request line longer than this is not a command of ours; the connection is dropped.
constexpr std::size_t maxRequestBytes = 1024 * 1024;
constexpr std::size_t streamChunkBytes = 64 * 1024;
constexpr const char *unknownCommandReply = R"({"Error":"UNKNOWN_COMMAND"})";
constexpr std::int64_t nanosecondsPerSecond = 1000000000;
// How often a held request reads the script file again; what releases it is
// seen no later than this.
constexpr std::chrono::milliseconds heldRecheckPeriod{10};

// The match is exact, and an unknown name gives nothing, which makes Action::fromJson reject the
// whole action.
std::optional<Action::Mode> modeFromName(const std::string &name)
{
    static const std::map<std::string, Action::Mode> modes{
            {"line", Action::Mode::line},     {"partial", Action::Mode::partial},
            {"silent", Action::Mode::silent}, {"reset", Action::Mode::reset},
            {"stream", Action::Mode::stream}, {"held", Action::Mode::held}};
    auto it = modes.find(name);
    if (it == modes.end())
        return std::nullopt;
    return it->second;
}

// Which file a script was read from. A file renamed over it has another
// inode, one rewritten in place another modification time (at the file
// system's granularity), even when the text stays the same.
struct FileStamp
{
    ino_t inode = 0;
    std::int64_t modifiedNs = -1;

    bool operator==(const FileStamp &) const = default;
};

std::optional<FileStamp> stampOf(const std::filesystem::path &path)
{
    struct stat status = {};
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    // Both parts go into one number so that a single comparison covers them: 2 s and 5 ns become
    // 2000000005.
    return FileStamp{status.st_ino,
                     std::int64_t{status.st_mtim.tv_sec} * nanosecondsPerSecond
                             + status.st_mtim.tv_nsec};
}

std::string statusReply()
{
    return json{{"Error", ""},
                {"Upload",
                 {{"ProcessingStatus", "STATUS_DEFAULT"},
                  {"TotalDocuments", 0},
                  {"TotalSent", 0},
                  {"HasDocumentError", false}}},
                {"Download", {{"ProcessingStatus", "STATUS_DEFAULT"}, {"TotalDownloaded", 0}}}}
            .dump();
}

} // namespace

// Keys left out keep the defaults of Action. A value that is no object, or a mode that is unknown
// or not a string, yields no action at all, while a delay or size of the wrong type is just passed
// over.
std::optional<Action> Action::fromJson(const json &script)
{
    if (!script.is_object())
        return std::nullopt;
    Action action;
    if (auto it = script.find("mode"); it != script.end()) {
        auto mode = it->is_string() ? modeFromName(it->get<std::string>()) : std::nullopt;
        if (!mode)
            return std::nullopt;
        action.mode = *mode;
    }
    // A string goes out as it stands, so a script can send text that is not JSON; any other value
    // is sent as its compact JSON text. Without the key the reply is worked out when the request
    // arrives.
    if (auto it = script.find("reply"); it != script.end())
        action.reply = it->is_string() ? it->get<std::string>() : it->dump();
    else
        action.defaultReply = true;
    // A negative or fractional number does not count as unsigned, so -5 or 1.5 leaves the default
    // delay.
    if (auto it = script.find("delay_ms"); it != script.end() && it->is_number_unsigned())
        action.delay = std::chrono::milliseconds(it->get<std::uint64_t>());
    if (auto it = script.find("size"); it != script.end() && it->is_number_unsigned())
        action.size = it->get<std::size_t>();
    if (auto it = script.find("then"); it != script.end())
        action.then = it->is_string() ? it->get<std::string>() : it->dump();
    return action;
}

// A missing key keeps the default of EngineState, and so does a script that is no object. A key
// holding a value of the wrong type makes value() throw.
EngineState EngineState::fromJson(const json &script)
{
    EngineState state;
    if (!script.is_object())
        return state;
    state.authenticated = script.value("authenticated", state.authenticated);
    state.email = script.value("email", state.email);
    state.uploadFolders = script.value("uploadFolders", state.uploadFolders);
    state.downloadFolder = script.value("downloadFolder", state.downloadFolder);
    state.mainTourViewed = script.value("mainTourViewed", state.mainTourViewed);
    state.configTourViewed = script.value("configTourViewed", state.configTourViewed);
    return state;
}

struct FakeEngine::Impl
{
    // The acceptor binds and listens here and throws if the port is taken. It reads options.port,
    // which works because options is declared, and so initialised, before it.
    explicit Impl(Options opts)
        : options(std::move(opts))
        , acceptor(io, tcp::endpoint(asio::ip::make_address_v4("127.0.0.1"), options.port))
        , state(options.initialState)
    { }

    class Session;

    // A command's scripted action, if any, and the script's version it was taken from.
    struct Scripted
    {
        std::optional<Action> action;
        // Taken under the same lock as the action, so a held request can later tell whether the
        // script has changed since.
        std::uint64_t scriptVersion = 0;
    };

    void accept();
    Scripted scriptedAction(const std::string &name);
    std::uint64_t currentScriptVersion();
    // Expects the caller to hold the mutex, as does scriptChanged; neither locks it.
    void reloadScript();
    void scriptChanged();
    std::string defaultReply(const std::string &name, const json &request);
    void record(const std::string &line);
    void clientClosed();
    void awaitRelease(const std::string &name, std::function<void()> go);

    Options options;
    // Declared before the acceptor and the queues of waiting requests. Members are destroyed in
    // reverse order, and the sockets and timers those own need a living io_context.
    asio::io_context io;
    tcp::acceptor acceptor;
    // Empty once stop() has run, which is how a second call knows there is nothing left to do.
    std::vector<std::thread> threads;

    // Guards the members declared below it. It is not recursive, so a function that holds it must
    // not call one that locks it.
    mutable std::mutex mutex;
    // Notified at every request and every close by the client.
    mutable std::condition_variable changed;
    // Per command, the actions of its requests in turn, the last repeating.
    std::map<std::string, std::vector<Action>> actions; // set by the test
    std::map<std::string, std::size_t> served; // requests per command since set by the test
    std::map<std::string, std::vector<Action>> fileActions; // from the script file
    std::map<std::string, std::size_t> fileServed; // requests per command since the file changed
    // The text fileActions come from and the file it was read from; none
    // while there is no file.
    std::optional<std::string> scriptText;
    std::optional<FileStamp> scriptStamp;
    std::uint64_t scriptVersion = 0; // counts the changes of the script file
    EngineState state;
    std::vector<std::string> requests;
    std::size_t clientCloses = 0;
    // Per command, the requests waiting until released, oldest first, and
    // the releases that came before any request waited.
    std::map<std::string, std::deque<std::function<void()>>> awaitingRelease;
    // Each such release lets one later request pass without waiting.
    std::map<std::string, std::size_t> earlyReleases;
};

// One connection, kept alive by the shared pointer inside its pending callback: when a callback
// ends without starting another step, the session goes and its socket closes. Each step starts the
// next as its last act, so the callbacks of one session do not overlap even with several I/O
// threads.
class FakeEngine::Impl::Session : public std::enable_shared_from_this<Session>
{
public:
    Session(Impl &engine, tcp::socket socket)
        : m_engine(engine)
        , m_socket(std::move(socket))
        , m_timer(m_socket.get_executor())
        , m_buffer(maxRequestBytes)
    { }

    void start()
    {
        // Also fails when the buffer reaches its limit with no newline in it. The callback then
        // starts nothing, which drops the connection.
        asio::async_read_until(
                m_socket, m_buffer, '\n',
                [self = shared_from_this()](std::error_code error, std::size_t count) {
                    if (!error)
                        self->handle(count);
                });
    }

private:
    void handle(std::size_t count)
    {
        // The count includes the newline, so the recorded line keeps it. Bytes that arrived after
        // it are thrown away with the rest of the buffer.
        std::string line(asio::buffers_begin(m_buffer.data()),
                         asio::buffers_begin(m_buffer.data()) + static_cast<std::ptrdiff_t>(count));
        m_buffer.consume(m_buffer.size());
        m_engine.record(line);

        // With exceptions turned off, bad JSON gives a discarded value that is no object. The name
        // then stays empty, and the default reply for it is the unknown-command error.
        m_request = json::parse(line, nullptr, false);
        if (m_request.is_object() && m_request.contains("Name") && m_request["Name"].is_string())
            m_name = m_request["Name"].get<std::string>();
        takeTurn();
    }

    void takeTurn()
    {
        // Every turn counts as a request served, so a held request that takes another turn moves
        // on in its command's list, unless a new script has started that list again.
        const auto [action, version] = m_engine.scriptedAction(m_name);
        m_action = action.value_or(Action{.defaultReply = true});
        if (m_action.mode == Action::Mode::held) {
            holdUntilChangedFrom(version);
            return;
        }
        // Worked out before any release or delay. A command such as AUTHENTICATE_CMD therefore
        // changes the state even when the mode is one that sends no reply.
        if (m_action.defaultReply)
            m_action.reply = m_engine.defaultReply(m_name, m_request);
        if (m_action.untilReleased)
            m_engine.awaitRelease(m_name, [self = shared_from_this()] {
                // The release may come from the test's thread. Posting moves the work to an I/O
                // thread, where the session's timer and socket are used.
                asio::post(self->m_socket.get_executor(), [self] { self->wait(); });
            });
        else
            wait();
    }

    void wait()
    {
        // The delay starts after the release, if there is one. A delay of zero takes the same way
        // through the timer.
        m_timer.expires_after(m_action.delay);
        m_timer.async_wait([self = shared_from_this()](std::error_code error) {
            if (!error)
                self->answer();
        });
    }

    void holdUntilChangedFrom(std::uint64_t version)
    {
        m_timer.expires_after(heldRecheckPeriod);
        m_timer.async_wait([self = shared_from_this(), version](std::error_code error) {
            if (error)
                return;
            // The version counts changes of the script file alone, so setAction does not end a
            // hold.
            if (self->m_engine.currentScriptVersion() == version)
                self->holdUntilChangedFrom(version);
            else
                self->takeTurn();
        });
    }

    void answer()
    {
        std::error_code ignored;
        switch (m_action.mode) {
        case Action::Mode::reset:
            // Lingering with a timeout of zero makes close() abort the connection, so the client
            // sees a reset instead of an orderly end.
            m_socket.set_option(asio::socket_base::linger(true, 0), ignored);
            m_socket.close(ignored);
            return;
        case Action::Mode::silent:
        case Action::Mode::held: // never here: a held request takes another turn first
            awaitClientClose();
            return;
        case Action::Mode::stream:
            // Filled once and sent again by each stream() call. It holds no newline, so a client
            // waiting for the end of a line never gets one.
            m_out.assign(streamChunkBytes, 'x');
            stream();
            return;
        case Action::Mode::partial:
            // Sent without a newline, and the connection is closed once it is written: the client
            // is left with an unfinished line.
            m_out = m_action.reply;
            break;
        case Action::Mode::line:
            // Pads in front, where JSON allows spaces, until the line has the wanted size without
            // its newline. With size 10 and a reply of 4 characters, 6 spaces go first and 11
            // bytes are sent.
            if (m_action.reply.size() < m_action.size)
                m_out.assign(m_action.size - m_action.reply.size(), ' ');
            m_out += m_action.reply + "\n";
            // Goes out in the same write as the first line, so a client can receive both in one
            // read.
            if (m_action.then)
                m_out += *m_action.then + "\n";
            break;
        }
        // The write uses the buffer after this function has returned, which is why the text is a
        // member and not a local.
        asio::async_write(m_socket, asio::buffer(m_out),
                          [self = shared_from_this()](std::error_code error, std::size_t) {
                              std::error_code ignored;
                              // Here the engine closes first, so the connection does not add to
                              // the client's closes.
                              if (error || self->m_action.mode == Action::Mode::partial)
                                  self->m_socket.close(ignored);
                              else
                                  self->awaitClientClose();
                          });
    }

    void stream()
    {
        asio::async_write(m_socket, asio::buffer(m_out),
                          [self = shared_from_this()](std::error_code error, std::size_t) {
                              // Nothing is read while streaming, so a failed write is the sign
                              // that the client has gone.
                              if (error)
                                  self->m_engine.clientClosed();
                              else
                                  self->stream();
                          });
    }

    // The client closes first once it has its line; anything it sends
    // afterwards is not part of the protocol and is dropped.
    void awaitClientClose()
    {
        m_socket.async_read_some(asio::buffer(m_sink),
                                 [self = shared_from_this()](std::error_code error, std::size_t) {
                                     // The end of the stream arrives as an error as well, so an
                                     // orderly close and a reset both count as a close by the
                                     // client.
                                     if (error)
                                         self->m_engine.clientClosed();
                                     else
                                         self->awaitClientClose();
                                 });
    }

    Impl &m_engine;
    tcp::socket m_socket;
    asio::steady_timer m_timer;
    asio::streambuf m_buffer;
    json m_request;
    std::string m_name;
    Action m_action;
    std::string m_out;
    std::array<char, 512> m_sink;
};

void FakeEngine::Impl::accept()
{
    acceptor.async_accept([this](std::error_code error, tcp::socket socket) {
        // Closing the acceptor ends the chain. After another error the next accept is still
        // started, so one failed connection does not stop the engine.
        if (error == asio::error::operation_aborted || !acceptor.is_open())
            return;
        if (!error)
            std::make_shared<Session>(*this, std::move(socket))->start();
        accept();
    });
}

// Read again for every request, so that a test or a demo can change the
// engine's behaviour while it runs by rewriting the file. A text that is not
// a JSON object is a file caught half written, or a mistake: the script
// before it stays.
void FakeEngine::Impl::reloadScript()
{
    if (!options.scriptFile)
        return;
    std::ifstream in(*options.scriptFile, std::ios::binary);
    if (!in) {
        // Done once, when the file disappears. With the text reset, later requests find nothing to
        // clear and the version does not rise for each of them.
        if (scriptText) {
            fileActions.clear();
            scriptText.reset();
            scriptStamp.reset();
            scriptChanged();
        }
        return;
    }
    // Read before the stamp is taken: a file renamed over it in between then
    // counts as a change at the next request rather than passing unseen.
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto stamp = stampOf(*options.scriptFile);
    // Both must match: the same text under a new stamp is a script written anew.
    if (text == scriptText && stamp == scriptStamp)
        return;
    json script = json::parse(text, nullptr, false);
    // Text and stamp are not stored here, so the file is parsed again at the next reload and a
    // half-written one is picked up once it is complete.
    if (!script.is_object()) {
        std::cerr << "fake_engine: " << options.scriptFile->string()
                  << " is not a JSON object; keeping the previous script\n";
        return;
    }
    fileActions.clear();
    for (const auto &[name, value] : script.items()) {
        // The initial state shares the file with the actions but is not a command.
        if (name == stateKey)
            continue;
        // One action for every request, or a list of them in turn.
        const json turns = value.is_array() ? value : json::array({value});
        std::vector<Action> parsed;
        for (const json &turn : turns) {
            if (auto action = Action::fromJson(turn))
                parsed.push_back(*action);
        }
        // A list counts as a whole: one malformed entry of two leaves parsed at 1 against 2, and
        // the command falls back to its default reply. An empty list is refused because
        // scriptedAction needs at least one action.
        if (!turns.empty() && parsed.size() == turns.size())
            fileActions[name] = std::move(parsed);
        else
            std::cerr << "fake_engine: ignoring the malformed action for " << name << "\n";
    }
    scriptText = std::move(text);
    scriptStamp = stamp;
    scriptChanged();
}

// A script written anew, even with the same text, is a new scene: its lists
// start again at their first action, whatever the script before it served,
// and the requests it held take their turns in it.
void FakeEngine::Impl::scriptChanged()
{
    fileServed.clear();
    // The new number is what a held request notices at its next check.
    ++scriptVersion;
}

FakeEngine::Impl::Scripted FakeEngine::Impl::scriptedAction(const std::string &name)
{
    std::lock_guard lock(mutex);
    // Counts the request and picks its action, staying on the last. For three actions the counts
    // 0, 1, 2, 3 give the indexes 0, 1, 2, 2. The list must not be empty, as size() - 1 would wrap
    // around.
    auto inTurn = [](const std::vector<Action> &turns, std::size_t &served) {
        return turns[std::min(served++, turns.size() - 1)];
    };
    // An action set by the test outranks the file, which is then not even read for this request.
    if (auto it = actions.find(name); it != actions.end())
        return {inTurn(it->second, served[name]), scriptVersion};
    reloadScript();
    if (auto it = fileActions.find(name); it != fileActions.end())
        return {inTurn(it->second, fileServed[name]), scriptVersion};
    return {std::nullopt, scriptVersion};
}

std::uint64_t FakeEngine::Impl::currentScriptVersion()
{
    std::lock_guard lock(mutex);
    reloadScript();
    return scriptVersion;
}

// Answers and applies the command in one locked step, so requests on different threads see the
// state either before or after a change.
std::string FakeEngine::Impl::defaultReply(const std::string &name, const json &request)
{
    std::lock_guard lock(mutex);
    // A missing field, or one that is not a string, reads as empty text.
    auto text = [&](const char *key) {
        auto it = request.find(key);
        return it != request.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    if (name == "GET_CLIENT_STATUS_CMD")
        return statusReply();
    if (name == "GET_CLIENT_INFO_CMD") {
        // With no upload folders the list is null, not an empty array. The e-mail address is given
        // only while logged in, since LOGOUT_CMD leaves it in the state.
        return json{{"Error", ""},
                    {"ClientWebDetailLink", "https://example.com/maquinas/1"},
                    {"ClientHostname", "fake-engine-host"},
                    {"UploadFolders",
                     state.uploadFolders.empty() ? json(nullptr) : json(state.uploadFolders)},
                    {"DownloadFolder", state.downloadFolder},
                    {"UserEmail", state.authenticated ? state.email : ""},
                    {"IsAuthenticated", state.authenticated},
                    {"LogsPath", "/tmp/fake-engine/logs"},
                    {"IsMainTourViewed", state.mainTourViewed},
                    {"IsConfigTourViewed", state.configTourViewed}}
                .dump();
    }
    if (name == "AUTHENTICATE_CMD") {
        state.authenticated = true;
        state.email = text("Email");
        return json{{"Error", ""}, {"Success", true}, {"Message", ""}}.dump();
    }
    if (name == "LOGOUT_CMD") {
        state.authenticated = false;
        return json{{"Success", true}, {"Code", ""}}.dump();
    }
    if (name == "SAVE_CONFIGS_CMD") {
        auto folders = request.find("UploadFolders");
        // The new list replaces the old one. A request whose folders are missing or not an array
        // therefore empties it, and entries that are not strings are skipped.
        state.uploadFolders.clear();
        if (folders != request.end() && folders->is_array())
            for (const auto &folder : *folders)
                if (folder.is_string())
                    state.uploadFolders.push_back(folder.get<std::string>());
        state.downloadFolder = text("DownloadFolder");
        return json{{"Success", true}}.dump();
    }
    if (name == "VALIDATE_UPLOAD_FOLDER_CMD" || name == "VALIDATE_DOWNLOAD_FOLDER_CMD")
        return json{{"Success", true}}.dump();
    // Any type other than TOUR_MAIN, a missing one included, marks the configuration tour.
    if (name == "UPDATE_TOUR_CMD") {
        (text("Type") == "TOUR_MAIN" ? state.mainTourViewed : state.configTourViewed) = true;
        return json{{"Success", true}}.dump();
    }
    if (name == "CHECK_UPLOAD_FOLDERS_CMD") {
        json folders = json::array();
        for (const auto &path : state.uploadFolders)
            folders.push_back({{"Code", ""}, {"Path", path}});
        return json{{"Folders", folders.empty() ? json(nullptr) : folders}}.dump();
    }
    return unknownCommandReply;
}

void FakeEngine::Impl::record(const std::string &line)
{
    {
        std::lock_guard lock(mutex);
        requests.push_back(line);
        if (options.requestLog) {
            // Written under the mutex so that lines from several threads do not mix. The line
            // brings its own newline, and the stream is flushed as it closes, so the log is
            // current after each request.
            std::ofstream log(*options.requestLog, std::ios::app | std::ios::binary);
            log << line;
        }
    }
    changed.notify_all();
}

void FakeEngine::Impl::awaitRelease(const std::string &name, std::function<void()> go)
{
    {
        std::lock_guard lock(mutex);
        // The check and the queueing share one lock, so a release cannot fall between them and be
        // lost. A name not seen before starts at 0.
        if (earlyReleases[name] == 0) {
            awaitingRelease[name].push_back(std::move(go));
            return;
        }
        --earlyReleases[name];
    }
    // Called with the mutex free, so the callback may use functions that lock it.
    go();
}

void FakeEngine::Impl::clientClosed()
{
    {
        std::lock_guard lock(mutex);
        ++clientCloses;
    }
    changed.notify_all();
}

FakeEngine::FakeEngine(Options options)
    : m_impl(std::make_unique<Impl>(std::move(options)))
{
    // Comes before the threads start: run() returns as soon as there is no work, and the pending
    // accept is what keeps it going.
    m_impl->accept();
    // At least one thread, even when the options ask for 0.
    for (unsigned i = 0; i < std::max(1u, m_impl->options.threads); ++i)
        m_impl->threads.emplace_back([this] { m_impl->io.run(); });
}

FakeEngine::~FakeEngine()
{
    stop();
}

std::uint16_t FakeEngine::port() const
{
    // With options.port at 0 the system picks the port, and this tells which. It throws once
    // stop() has closed the acceptor.
    return m_impl->acceptor.local_endpoint().port();
}

void FakeEngine::setAction(const std::string &commandName, Action action)
{
    setActions(commandName, {std::move(action)});
}

void FakeEngine::setActions(const std::string &commandName, std::vector<Action> actions)
{
    if (actions.empty())
        throw std::invalid_argument("no action for " + commandName);
    std::lock_guard lock(m_impl->mutex);
    m_impl->actions[commandName] = std::move(actions);
    // A new list starts at its first action, however many requests the one before it served.
    m_impl->served[commandName] = 0;
}

void FakeEngine::setReply(const std::string &commandName, std::string reply)
{
    setAction(commandName, Action{.reply = std::move(reply)});
}

void FakeEngine::clearActions()
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->actions.clear();
    // Releases saved up are dropped, but requests already waiting stay queued and still need a
    // release.
    m_impl->earlyReleases.clear();
}

void FakeEngine::release(const std::string &commandName)
{
    std::function<void()> go;
    {
        std::lock_guard lock(m_impl->mutex);
        auto &waiting = m_impl->awaitingRelease[commandName];
        // Nobody is waiting yet, so the release is kept for the next request of this command that
        // asks for one.
        if (waiting.empty()) {
            ++m_impl->earlyReleases[commandName];
            return;
        }
        // The oldest request goes first. It leaves the queue under the lock but is called after
        // it, so two releases cannot wake the same one.
        go = std::move(waiting.front());
        waiting.pop_front();
    }
    go();
}

std::vector<std::string> FakeEngine::requests() const
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->requests;
}

std::size_t FakeEngine::clientCloses() const
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->clientCloses;
}

bool FakeEngine::waitForClientCloses(std::size_t count, std::chrono::milliseconds limit) const
{
    std::unique_lock lock(m_impl->mutex);
    // Returns true at once if the count is already reached, and false if the limit passes first.
    // The count runs from the engine's start, not from this call.
    return m_impl->changed.wait_for(lock, limit, [&] { return m_impl->clientCloses >= count; });
}

bool FakeEngine::waitForRequests(std::size_t count, std::chrono::milliseconds limit) const
{
    std::unique_lock lock(m_impl->mutex);
    return m_impl->changed.wait_for(lock, limit, [&] { return m_impl->requests.size() >= count; });
}

void FakeEngine::stop()
{
    // Makes a second call harmless, such as the destructor's after an explicit stop. It joins the
    // I/O threads, so it must not be called from one of them.
    if (m_impl->threads.empty())
        return;
    // Makes run() return without waiting for held, delayed or silent sessions, which might
    // otherwise keep the joins below from ending.
    m_impl->io.stop();
    for (auto &thread : m_impl->threads)
        thread.join();
    m_impl->threads.clear();
    std::error_code ignored;
    // Closed after the joins, when no I/O thread can be using the acceptor any more.
    m_impl->acceptor.close(ignored);
}

RefusingPort::RefusingPort()
{
    // The socket is bound but never listens, so connections to it are refused, and while it stays
    // open the system does not hand the port to another socket.
    m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Goes into bind as the size of the address; getsockname takes it as the room available and
    // writes the actual size back.
    socklen_t length = sizeof address;
    if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr *>(&address), length) != 0
        || ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        throw std::runtime_error("cannot reserve a loopback port");
    // The port was left at 0 for bind, so the system chose one and getsockname filled it in, in
    // network byte order.
    m_port = ntohs(address.sin_port);
}

RefusingPort::~RefusingPort()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace fake_engine
