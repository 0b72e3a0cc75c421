#include "service/process_posix.h"
#include "service/process.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace service {

namespace {

constexpr const char *nullDevice = "/dev/null";
constexpr int firstNonStandardFd = 3;
// The exit status of a child that could not become the engine; nobody reads
// it, the parent learns why through the error pipe.
constexpr int childFailureStatus = 127;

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

// What the child needs between fork and exec, prepared beforehand: after fork
// only async-signal-safe calls may run, so nothing there allocates.
struct ChildPlan
{
    const char *path;
    char *const *argv;
    pid_t parent;
    int errorPipe; // the child writes errno here when it cannot exec
};

[[noreturn]] void failInChild(int errorPipe)
{
    const int err = errno;
    [[maybe_unused]] const auto written = ::write(errorPipe, &err, sizeof(err));
    ::_exit(childFailureStatus);
}

// Runs in the child, between fork and exec.
[[noreturn]] void becomeEngine(const ChildPlan &plan, int maxFd)
{
    // Our handlers must not run here, and what we were started with ignored
    // (nohup's SIGHUP) must not reach the engine: every signal the C library
    // lets a program handle goes back to its default, then nothing is blocked.
    struct sigaction byDefault = {};
    byDefault.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal)
        ::sigaction(signal, &byDefault, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);

    // A session of its own: the terminal's signals (Ctrl+C, hang-up) that
    // end us must not reach the engine.
    if (::setsid() == -1)
        failInChild(plan.errorPipe);
    // The engine ends with us however we end, a crash or SIGKILL included.
    // If we died before this line, it is too late for the setting to fire:
    // then the engine is not started at all.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) == -1)
        failInChild(plan.errorPipe);
    if (::getppid() != plan.parent)
        ::_exit(childFailureStatus);

    const int input = ::open(nullDevice, O_RDONLY);
    const int output = ::open(nullDevice, O_WRONLY);
    if (input == -1 || output == -1 || ::dup2(input, STDIN_FILENO) == -1
        || ::dup2(output, STDOUT_FILENO) == -1 || ::dup2(output, STDERR_FILENO) == -1)
        failInChild(plan.errorPipe);
    // Like a Windows child, the engine inherits nothing but its standard
    // streams: not our log file, not our sockets. The error pipe closes
    // itself at exec.
    posix::closeDescriptorsFrom(firstNonStandardFd, plan.errorPipe, maxFd);

    ::execve(plan.path, plan.argv, environ);
    failInChild(plan.errorPipe);
}

// The highest descriptor the child may hold, for its blind fallback when it
// can neither close a range nor list what is open.
int highestFd()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY
        || limit.rlim_cur > static_cast<rlim_t>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(limit.rlim_cur) - 1;
}

// Forks the engine and waits until it has exec'd: errno of the step that
// failed in the child, or 0 with pid set.
int forkAndExec(const std::string &path, char *const *argv, pid_t &pid)
{
    int errorPipe[2];
    if (::pipe2(errorPipe, O_CLOEXEC) != 0)
        return errno;
    // Started with a standard stream closed, we may get the pipe there, where
    // the child puts the null device: move it above them.
    for (int &end : errorPipe) {
        if (end >= firstNonStandardFd)
            continue;
        const int moved = ::fcntl(end, F_DUPFD_CLOEXEC, firstNonStandardFd);
        const int err = errno;
        ::close(end);
        end = moved;
        if (moved == -1) {
            ::close(errorPipe[0] == -1 ? errorPipe[1] : errorPipe[0]);
            return err;
        }
    }
    const int maxFd = highestFd();
    const ChildPlan plan{path.c_str(), argv, ::getpid(), errorPipe[1]};

    // No signal is handled in the child before its dispositions are reset.
    sigset_t all, old;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &old);
    pid = ::fork();
    if (pid == 0)
        becomeEngine(plan, maxFd);
    const int forkErr = errno;
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
    ::close(errorPipe[1]);
    if (pid == -1) {
        ::close(errorPipe[0]);
        return forkErr;
    }

    // End of file: the exec closed the pipe. A number: the child failed.
    int childErr = 0;
    ssize_t got = 0;
    while ((got = ::read(errorPipe[0], &childErr, sizeof(childErr))) == -1 && errno == EINTR) { }
    ::close(errorPipe[0]);
    if (got == 0)
        return 0;
    while (::waitpid(pid, nullptr, 0) == -1 && errno == EINTR) { }
    return got == sizeof(childErr) ? childErr : EIO;
}

} // namespace

namespace posix {

const DescriptorCalls systemDescriptorCalls = {
        .closeRange =
                [](unsigned first, unsigned last) {
                    return static_cast<int>(::syscall(SYS_close_range, first, last, 0));
                },
        .openDirectory
        = [](const char *path) { return ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC); },
        .readDirectory
        = [](int fd, void *buffer,
             std::size_t bytes) { return ::syscall(SYS_getdents64, fd, buffer, bytes); },
        .close = ::close,
};

namespace {

// The descriptor a listing's entry names; -1 for "." and "..".
int listedDescriptor(const char *name)
{
    if (*name == '\0')
        return -1;
    long fd = 0;
    for (; *name != '\0'; ++name) {
        if (*name < '0' || *name > '9')
            return -1;
        fd = fd * 10 + (*name - '0');
        if (fd > std::numeric_limits<int>::max())
            return -1;
    }
    return static_cast<int>(fd);
}

// Closes the descriptors from first up but keep that one pass over the
// listing shows; the number closed, or -1 when the listing cannot be read.
long closeListed(int directory, int first, int keep, const DescriptorCalls &calls)
{
    alignas(dirent64) char buffer[descriptorListingReadBytes];
    long closed = 0;
    for (;;) {
        const long got = calls.readDirectory(directory, buffer, sizeof(buffer));
        if (got == 0)
            return closed;
        if (got < 0)
            return -1;
        for (long at = 0; at < got;) {
            unsigned short length = 0;
            std::memcpy(&length, buffer + at + offsetof(dirent64, d_reclen), sizeof(length));
            if (length == 0)
                return -1;
            const int fd = listedDescriptor(buffer + at + offsetof(dirent64, d_name));
            if (fd >= first && fd != keep && fd != directory) {
                calls.close(fd);
                ++closed;
            }
            at += length;
        }
    }
}

// Closes the descriptors from first up but keep, as the kernel lists them;
// false when it cannot list them.
bool closeAsListed(int first, int keep, const DescriptorCalls &calls)
{
    int directory = calls.openDirectory(openDescriptorsDirectory);
    if (directory == -1 && (errno == EMFILE || errno == ENFILE)) {
        // A full table leaves no room for the listing: one descriptor that is
        // to be closed anyway makes it.
        calls.close(first == keep ? first + 1 : first);
        directory = calls.openDirectory(openDescriptorsDirectory);
    }
    if (directory == -1)
        return false;
    // Passes until one finds nothing more to close, so that no assumption on
    // how a listing goes on after closes is needed: normally two passes.
    long closed = 0;
    while ((closed = closeListed(directory, first, keep, calls)) > 0) {
        if (::lseek(directory, 0, SEEK_SET) != 0)
            break;
    }
    calls.close(directory);
    return closed == 0;
}

// Closes the descriptors from first up but keep with close_range; false when
// the kernel lacks it or a filter refuses it.
bool closeByRange(int first, int keep, const DescriptorCalls &calls)
{
    constexpr unsigned toTheLast = ~0U;
    const auto from = static_cast<unsigned>(first);
    if (keep < first)
        return calls.closeRange(from, toTheLast) == 0;
    const bool below
            = keep == first || calls.closeRange(from, static_cast<unsigned>(keep - 1)) == 0;
    return below && calls.closeRange(static_cast<unsigned>(keep + 1), toTheLast) == 0;
}

} // namespace

void closeDescriptorsFrom(int first, int keep, int highest, const DescriptorCalls &calls)
{
    if (closeByRange(first, keep, calls) || closeAsListed(first, keep, calls))
        return;
    const int last = std::min(highest, blindlyClosedDescriptors - 1);
    for (int fd = first; fd <= last; ++fd) {
        if (fd != keep)
            calls.close(fd);
    }
}

} // namespace posix

struct Process::State
{
    State(pid_t id, posix::SignalSend sender)
        : pid(id)
        , send(std::move(sender))
    { }
    const pid_t pid;
    const posix::SignalSend send;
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
    while (::waitid(P_PID, static_cast<id_t>(state->pid), &info, WEXITED | WNOWAIT) == -1
           && errno == EINTR) { }
    // A wait that failed otherwise, above all with SIGCHLD ignored, where the
    // kernel reaps the child itself, cannot tell whether the id is still
    // ours: the child counts as gone, and is never signalled again.
    std::lock_guard lock(state->mutex);
    state->reaped = true;
    while (::waitpid(state->pid, nullptr, 0) == -1 && errno == EINTR) { }
}

} // namespace

long Process::pid() const
{
    return m_state ? static_cast<long>(m_state->pid) : 0;
}

bool Process::running() const
{
    if (!m_state)
        return false;
    // Under the lock nothing reaps it meanwhile, so the id is still ours.
    // Asked without reaping (WNOWAIT), so that the waiting thread still marks
    // it before it reaps. A wait that fails cannot tell, and counts it as
    // gone, as that thread does.
    std::lock_guard lock(m_state->mutex);
    if (m_state->reaped)
        return false;
    siginfo_t info{};
    for (;;) {
        if (::waitid(P_PID, static_cast<id_t>(m_state->pid), &info, WEXITED | WNOHANG | WNOWAIT)
            == 0)
            return info.si_pid == 0;
        if (errno != EINTR)
            return false;
    }
}

ErrorValue Process::kill(int /*exitCode*/) const
{
    if (!m_state)
        return cairnworks::errors::Plain("kill: no process");
    std::lock_guard lock(m_state->mutex);
    // Reaped, it has ended, and its id may be another process's by now.
    if (m_state->reaped)
        return {};
    if (m_state->send(m_state->pid, SIGKILL) == 0)
        return {};
    const int err = errno;
    // Where the kernel reaps our children itself (SIGCHLD ignored), one that
    // ended on its own since the check is gone before its thread marks it.
    if (err == ESRCH)
        return {};
    return errnoError("kill", err);
}

namespace posix {

void startDetachedThread(std::function<void()> body)
{
    std::thread(std::move(body)).detach();
}

int sendSignal(pid_t pid, int signal)
{
    return ::kill(pid, signal);
}

std::pair<Process, ErrorValue> startProcess(const std::string &name, const SysProcAttr &,
                                            ThreadStart startThread, SignalSend send)
{
    // The parent-death signal fires when the thread that forked ends, not the
    // process: started from any other thread, the engine would end with it.
    if (::gettid() != ::getpid()) {
        return {Process(),
                cairnworks::errors::Plain(
                        "exec: \"" + name
                        + "\": not started: only the main thread may start it, since the "
                          "program ends when the thread that started it does")};
    }
    const auto path = lookPath(name);
    if (!path) {
        return {Process(),
                cairnworks::errors::Plain(
                        "exec: \"" + name
                        + "\": executable file not found in the working directory or PATH")};
    }
    std::string argv0 = name;
    char *argv[] = {argv0.data(), nullptr};
    pid_t pid = 0;
    const int err = forkAndExec(*path, argv, pid);
    if (err != 0)
        return {Process(), errnoError("exec: \"" + *path + "\"", err)};
    auto state = std::make_shared<Process::State>(pid, std::move(send));
    try {
        startThread([state] { reapWhenEnded(state); });
    } catch (const std::system_error &) {
        // The engine runs all the same, and kill() stays safe: unreaped, it
        // keeps its id once ended. It stays a zombie until we end.
    }
    return {Process(state), {}};
}

} // namespace posix

std::pair<Process, ErrorValue> startProcess(const std::string &name, const SysProcAttr &attr)
{
    return posix::startProcess(name, attr, posix::startDetachedThread);
}

} // namespace service
