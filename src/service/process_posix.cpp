#include "service/process.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace service {

namespace {

constexpr const char *nullDevice = "/dev/null";
constexpr int firstNonStandardFd = 3;

ErrorValue errnoError(const std::string &what, int err)
{
    return cairnworks::errors::Plain(what + ": " + std::strerror(err));
}

bool isExecutableFile(const std::string &path)
{
    struct stat st
    { };
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)
            && ::access(path.c_str(), X_OK) == 0;
}

// The working directory first, as Windows does for a bare program name, then
// every directory of PATH.
std::optional<std::string> lookPath(const std::string &name)
{
    const std::string inWorkingDir = "./" + name;
    if (isExecutableFile(inWorkingDir))
        return inWorkingDir;
    const char *path = std::getenv("PATH");
    if (!path)
        return std::nullopt;
    std::string_view dirs(path);
    while (true) {
        const auto end = dirs.find(':');
        const std::string_view dir = dirs.substr(0, end);
        if (!dir.empty()) {
            const std::string candidate = std::string(dir) + "/" + name;
            if (isExecutableFile(candidate))
                return candidate;
        }
        if (end == std::string_view::npos)
            return std::nullopt;
        dirs.remove_prefix(end + 1);
    }
}

class SpawnSettings
{
public:
    SpawnSettings()
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, nullDevice, O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, nullDevice, O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, nullDevice, O_WRONLY, 0);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
        // Like a Windows child, the engine inherits nothing but its standard
        // streams: not our log file, not our sockets.
        posix_spawn_file_actions_addclosefrom_np(&actions, firstNonStandardFd);
#endif
        posix_spawnattr_init(&attributes);
        // A session of its own: the terminal's signals (Ctrl+C, hang-up) that
        // end us must not reach the engine.
        short flags = POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
        posix_spawnattr_setflags(&attributes, flags);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attributes, &none);
        sigset_t all;
        sigfillset(&all);
        posix_spawnattr_setsigdefault(&attributes, &all);
    }
    ~SpawnSettings()
    {
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    SpawnSettings(const SpawnSettings &) = delete;
    SpawnSettings &operator=(const SpawnSettings &) = delete;

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
};

} // namespace

struct Process::State
{
    explicit State(pid_t id)
        : pid(id)
    { }
    const pid_t pid;
    std::mutex mutex;
    bool reaped = false;
};

namespace {

// Nobody waits for the engine, but an ended child we never wait for stays a
// zombie for as long as we run. This thread notices the end without reaping
// (WNOWAIT), marks the state under the lock, and only then reaps, so that
// kill() never signals an id the system may already have handed on.
void reapWhenEnded(std::shared_ptr<Process::State> state)
{
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(state->pid), &info, WEXITED | WNOWAIT) == -1) {
        if (errno != EINTR)
            return;
    }
    std::lock_guard lock(state->mutex);
    state->reaped = true;
    while (::waitpid(state->pid, nullptr, 0) == -1 && errno == EINTR) { }
}

} // namespace

long Process::pid() const
{
    return m_state ? static_cast<long>(m_state->pid) : 0;
}

ErrorValue Process::kill(int /*exitCode*/) const
{
    if (!m_state)
        return cairnworks::errors::Plain("kill: no process");
    std::lock_guard lock(m_state->mutex);
    if (m_state->reaped)
        return cairnworks::errors::Plain("kill: process already finished");
    if (::kill(m_state->pid, SIGKILL) == -1)
        return errnoError("kill", errno);
    return {};
}

std::pair<Process, ErrorValue> startProcess(const std::string &name, const SysProcAttr &)
{
    const auto path = lookPath(name);
    if (!path) {
        return {Process(),
                cairnworks::errors::Plain(
                        "exec: \"" + name
                        + "\": executable file not found in the working directory or PATH")};
    }
    SpawnSettings settings;
    std::string argv0 = name;
    char *argv[] = {argv0.data(), nullptr};
    pid_t pid = 0;
    const int err = ::posix_spawn(&pid, path->c_str(), &settings.actions, &settings.attributes,
                                  argv, environ);
    if (err != 0)
        return {Process(), errnoError("exec: \"" + *path + "\"", err)};
    auto state = std::make_shared<Process::State>(pid);
    std::thread(reapWhenEnded, state).detach();
    return {Process(state), {}};
}

} // namespace service
