/*
 * Checks how a child program is started, killed, watched and reaped on Linux, using real
 * processes. A reporter program is copied under the engine's name into a scratch directory; once
 * started it writes its own view of itself to report.txt, and the tests read that file both as
 * proof that it runs and as evidence of what it inherited. Some tests call the public start
 * function, while others go through the POSIX one, which accepts a replacement thread starter and
 * signal sender, so refusals and races can be produced at will. Working directory, PATH, signal
 * settings and child processes belong to the whole test process, so what a test changes there has
 * to be undone or confined to a forked child.
 */
#include "service/process.h"
#include "service/process_posix.h"

#include "childtest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <tuple>

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace fs = std::filesystem;

namespace {

using servicetest::waitFor;

// Has no slash, so finding it is left to the lookup under test; the reporter is installed under
// this name wherever a test wants it found.
constexpr const char *programName = "backend-service.exe";

using Report = std::map<std::string, std::string>;
// The signal mask of /proc/<pid>/status with no signal in it.
constexpr const char *noBlockedSignals = "0000000000000000";

// How SIGCHLD is handled for as long as it lives: ignored, the kernel reaps
// our children itself; else at its default.
class ChildSignal
{
public:
    // The default action for SIGCHLD also does nothing visible, but only an explicit SIG_IGN makes
    // the kernel discard ended children, after which waiting for one fails with ECHILD.
    explicit ChildSignal(bool ignored)
    {
        struct sigaction wanted = {};
        wanted.sa_handler = ignored ? SIG_IGN : SIG_DFL;
        ::sigaction(SIGCHLD, &wanted, &m_old);
    }
    ~ChildSignal() { ::sigaction(SIGCHLD, &m_old, nullptr); }
    // A copy would restore the old handling a second time, possibly while another instance is
    // still meant to be in force.
    ChildSignal(const ChildSignal &) = delete;
    ChildSignal &operator=(const ChildSignal &) = delete;

private:
    struct sigaction m_old = {};
};

// Runs each test in a fresh working directory with a PATH of its own.
class ProcessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_scratch.emplace("/tmp/trevolin-process-XXXXXX");
        m_root = m_scratch->root();
        fs::create_directories(workDir());
        // Starts out empty: a test that wants the program found along PATH installs it here.
        fs::create_directories(pathDir());
        fs::current_path(workDir());
        // The test's own directory comes first, so a program installed there is found before one
        // of the same name on the old PATH.
        setenv("PATH", (pathDir().string() + ":" + m_scratch->oldPath()).c_str(), 1);
    }
    void TearDown() override
    {
        // Children that have not reported yet are still about to write into
        // the directory removed here.
        EXPECT_TRUE(servicetest::endChildren()) << "a started program outlived the test";
        m_scratch.reset();
    }

    fs::path workDir() const { return m_root / "work"; }
    fs::path pathDir() const { return m_root / "bin"; }

    // Copying fails if the target exists, so a test that loops over cases either installs once
    // before the loop or removes the old copy first. Permissions are set explicitly because some
    // cases need a copy that is present but not executable.
    static void installChild(const fs::path &dir, fs::perms perms = fs::perms::owner_all)
    {
        fs::copy_file(CHILD_REPORTER_PATH, dir / programName);
        fs::permissions(dir / programName, perms);
    }

    // A failed start is recorded as a test failure but does not stop the caller, which goes on
    // with whatever process came back.
    service::Process start()
    {
        auto [process, err] = service::startProcess(programName, service::SysProcAttr{true});
        EXPECT_FALSE(err) << err.text();
        return process;
    }

    // Nothing is returned when no report appears in time. An old report.txt would satisfy the wait
    // at once, so tests that start several programs remove it before each start.
    std::optional<Report> waitForReport() const
    {
        const auto file = workDir() / "report.txt";
        if (!waitFor([&file] { return fs::exists(file); }))
            return std::nullopt;
        Report report;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) {
            // Splits at the first '=' only: "pid=42" gives "pid" and "42", "ignored=" gives an
            // empty value, and a value may itself contain '='.
            const auto eq = line.find('=');
            report[line.substr(0, eq)] = line.substr(eq + 1);
        }
        return report;
    }

    // The process is gone from the process table: killed and reaped, not a zombie.
    static bool waitUntilGone(long pid)
    {
        const auto entry = fs::path("/proc") / std::to_string(pid);
        return waitFor([&entry] { return !fs::exists(entry); });
    }

private:
    std::optional<servicetest::ScratchDir> m_scratch;
    fs::path m_root;
};

TEST_F(ProcessTest, ChildStartsAloneWithNullStreamsAndOurDirectoryAndEnvironment)
{
    installChild(workDir());
    setenv("TREVOLIN_TEST_MARK", "inherited", 1);
    // A descriptor we forgot to mark close-on-exec must still not reach the child.
    const int leaky = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(leaky, 0);
    // Neither may what we ignore or block: the engine handles its own signals.
    struct sigaction ignore = {}, oldPipe = {};
    // An ignored signal stays ignored across exec, unlike one with a handler, which falls back to
    // its default. The blocked mask set below is inherited too, so the start has to reset both.
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &oldPipe);
    sigset_t blocked, oldMask;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    ::pthread_sigmask(SIG_BLOCK, &blocked, &oldMask);

    // The leak, the mask and the ignored signal must all be in place during this call. They are
    // undone right after it, before any assertion can leave the test early and pass them on to
    // later tests.
    const auto process = start();
    ::pthread_sigmask(SIG_SETMASK, &oldMask, nullptr);
    ::sigaction(SIGPIPE, &oldPipe, nullptr);
    ::close(leaky);
    unsetenv("TREVOLIN_TEST_MARK");
    const auto report = waitForReport();
    ASSERT_TRUE(report);

    // The whole map is compared, so a missing or an additional key fails the test as well as a
    // wrong value. A field added to the reporter has to be added here.
    const Report expected = {
            {"pid", std::to_string(process.pid())},
            {"argc", "1"},
            {"argv0", programName},
            {"exe", (workDir() / programName).string()},
            {"cwd", workDir().string()},
            {"mark", "inherited"},
            {"stdin", "/dev/null"},
            {"stdout", "/dev/null"},
            {"stderr", "/dev/null"},
            {"session_leader", "1"},
            {"other_fds", "0"},
            {"blocked", noBlockedSignals},
            {"ignored", ""},
            // It does not outlive us: see ChildEndsWhenItsParentIsKilled.
            {"parent_death_signal", std::to_string(SIGKILL)},
    };
    EXPECT_EQ(*report, expected);
    EXPECT_FALSE(process.untiedReason()) << process.untiedReason().text();
}

// Has the kernel refuse close_range to this process and the programs it
// starts, as an older kernel or a filtering container does; false when this
// kernel filters no system calls.
bool refuseCloseRange()
{
    // Loads the system call number and compares it with close_range. On a match it goes on to the
    // next statement, which fails the call with ENOSYS; otherwise it skips one statement and
    // reaches the one that allows the call.
    sock_filter filter[] = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_close_range, 0, 1),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    // The order matters: without privileges the kernel accepts a filter only from a process that
    // has already given up gaining new ones. The filter then passes to children and survives exec.
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0
            && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

TEST_F(ProcessTest, ChildInheritsNoDescriptorWhereTheKernelRefusesCloseRange)
{
    // Exit codes of the forked child. Assertions failing there would not be seen by the test
    // process, so the outcome travels in the exit status.
    constexpr int started = 0, noFilter = 1, notStarted = 2;
    installChild(workDir());
    // The filter cannot be lifted again: it goes on a child of the test.
    const pid_t test = ::fork();
    if (test == 0) {
        // Forgotten, not close-on-exec, at the top of a large table.
        const int top = servicetest::raiseDescriptorLimit();
        // dup2 leaves the copy without close-on-exec, so it would reach the program unless the
        // start closes it. The copy is made before the filter goes on, and failure of either step
        // counts as a missing precondition, not as a failed test.
        if (::dup2(STDERR_FILENO, top) != top || !refuseCloseRange())
            ::_exit(noFilter);
        const auto [process, err] = service::startProcess(programName, {true});
        if (err || !waitFor([this] { return fs::exists(workDir() / "report.txt"); }))
            ::_exit(notStarted);
        // The program is ended here because it is a child of this fork, not of the test. _exit
        // then skips the fixture's teardown, which would otherwise remove the directory the test
        // still reads.
        process.kill(1);
        ::_exit(started);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(test, &status, 0), test);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == noFilter)
        GTEST_SKIP() << "this kernel cannot refuse close_range to a process";
    ASSERT_EQ(WEXITSTATUS(status), started);
    // The fork shares the working directory, so the report outlives both it and the program.
    const auto report = waitForReport();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->at("other_fds"), "0");
}

// Sends signals as the system does, and counts them.
struct CountingSend
{
    // Shared, so that copies of this object add to one count and the test can read what a copy
    // held by the process has sent.
    std::shared_ptr<int> sent = std::make_shared<int>(0);
    int operator()(pid_t pid, int signal) const
    {
        // Counts attempts: a signal the system rejects is included.
        ++*sent;
        return ::kill(pid, signal);
    }
};

TEST_F(ProcessTest, KillEndsTheChildAtOnceAndLeavesOneThatHasEndedAlone)
{
    installChild(workDir());
    const CountingSend send;
    // The usual thread starter with a counting sender: everything runs as in production except
    // that signals can be counted.
    const auto [process, started] = service::posix::startProcess(
            programName, {true}, service::posix::startDetachedThread, send);
    ASSERT_FALSE(started) << started.text();
    ASSERT_TRUE(waitForReport());

    const auto err = process.kill(1);
    EXPECT_FALSE(err) << err.text();
    EXPECT_EQ(*send.sent, 1);
    // Leaving the process table takes a reaping as well as a death, so this also shows that the
    // waiting thread has done its part.
    EXPECT_TRUE(waitUntilGone(process.pid()));

    // Reaped, its id may be another process's by now.
    const auto again = process.kill(1);
    EXPECT_FALSE(again) << again.text();
    EXPECT_EQ(*send.sent, 1) << "an ended child was signalled";
}

// The child may end on its own, a signal to its whole session for one, between
// the check that it still runs and the signal: nothing is left to do then, and
// only a refusal by the system is a failure.
TEST_F(ProcessTest, KillOfAChildThatEndsOnItsOwnMeanwhileReportsOnlyARefusal)
{
    // Builds a sender that forces the race: it ends the child itself, waits, and only then sends
    // the requested signal. With untilGone false it waits for an ended but unreaped child, which
    // can still be signalled without error; with true it waits until the process entry has
    // vanished, so the signal finds no such process.
    const auto endFirst = [](bool untilGone) {
        return [untilGone](pid_t pid, int signal) {
            ::kill(pid, SIGKILL);
            const bool ended = waitFor([&] {
                return untilGone ? !fs::exists(fs::path("/proc") / std::to_string(pid))
                                 : servicetest::hasEnded(pid);
            });
            EXPECT_TRUE(ended) << "the child outlived SIGKILL";
            return ::kill(pid, signal);
        };
    };
    // Fails as kill does, through errno and -1, without touching the child. That child goes on
    // running until the teardown ends it.
    const auto refuse = [](pid_t, int) {
        errno = EPERM;
        return -1;
    };
    struct Case
    {
        const char *name;
        bool ignoreChildren;
        service::posix::SignalSend send;
        // Text of the error from kill; empty means that no error may be reported.
        std::string expected;
    };
    const Case cases[] = {
            {"ends meanwhile, still unreaped: its thread waits for our lock", false,
             endFirst(false), ""},
            {"ends meanwhile and the kernel reaps it (SIGCHLD ignored)", true, endFirst(true), ""},
            {"the system refuses the signal", false, refuse, "kill: Operation not permitted"},
    };
    installChild(workDir());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(workDir() / "report.txt");
        // Set before the start, so the child cannot end under the wrong handling, and restored at
        // the end of each round.
        const ChildSignal children(c.ignoreChildren);
        const auto [process, started] = service::posix::startProcess(
                programName, {true}, service::posix::startDetachedThread, c.send);
        ASSERT_FALSE(started) << started.text();
        ASSERT_TRUE(waitForReport());

        const auto err = process.kill(1);
        EXPECT_EQ(err.text(), c.expected);
    }
}

TEST_F(ProcessTest, ChildEndedWhereNothingCanWaitForItCountsAsFinished)
{
    installChild(workDir());
    {
        SCOPED_TRACE("the kernel reaps our children itself: waiting for one fails");
        const ChildSignal ignored(true);
        const CountingSend send;
        const auto [process, started] = service::posix::startProcess(
                programName, {true}, service::posix::startDetachedThread, send);
        ASSERT_FALSE(started) << started.text();
        const auto report = waitForReport();
        ASSERT_TRUE(report);
        ::kill(static_cast<pid_t>(process.pid()), SIGKILL);
        ASSERT_TRUE(waitUntilGone(process.pid()));
        // Its id may be handed on from now on: never signalled again.
        EXPECT_TRUE(waitFor([&] {
            // The process may learn of the end a little after the entry has vanished, so an early
            // attempt may still send a signal. If the count goes from 0 to 1 the round is
            // repeated; when it stays at 1, the child counts as finished. No attempt may report an
            // error.
            const int before = *send.sent;
            const auto killed = process.kill(1);
            EXPECT_FALSE(killed) << killed.text();
            return *send.sent == before;
        }));
        // Otherwise the next block would take this report for that of its own child.
        fs::remove(workDir() / "report.txt");
    }
    {
        SCOPED_TRACE("no thread can be started to wait for it");
        // The same kind of exception std::thread throws when the system has no room for another
        // thread.
        const auto refuseThread = [](std::function<void()>) {
            throw std::system_error(
                    std::make_error_code(std::errc::resource_unavailable_try_again));
        };
        // Declared ahead so that std::tie can assign them inside the no-throw assertion and they
        // remain usable after it.
        service::Process process;
        service::ErrorValue err;
        ASSERT_NO_THROW(std::tie(process, err) = service::posix::startProcess(
                                programName, service::SysProcAttr{true}, refuseThread));
        ASSERT_FALSE(err) << err.text();
        const auto report = waitForReport();
        ASSERT_TRUE(report);
        EXPECT_EQ(report->at("pid"), std::to_string(process.pid()));
        const auto killed = process.kill(1);
        EXPECT_FALSE(killed) << killed.text();
        // Unreaped, it keeps its id until we reap it here.
        siginfo_t ended{};
        // Waits without WNOHANG, so it returns only once the child has ended, and reaps it. That
        // it succeeds shows nobody else had reaped the child before.
        ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(process.pid()), &ended, WEXITED), 0);
        EXPECT_EQ(ended.si_status, SIGKILL);
    }
}

TEST_F(ProcessTest, ChildRunsUntilItEndsWhateverReapsIt)
{
    const auto refuseThread = [](std::function<void()>) {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    };
    struct Case
    {
        const char *name;
        service::posix::ThreadStart startThread;
        bool ignoreChildren;
        // Whether the ended child must still be there for the test to reap.
        bool leftUnreaped;
    };
    const Case cases[] = {
            {"reaped by the thread that waits for it", service::posix::startDetachedThread, false,
             false},
            {"reaped by the kernel, SIGCHLD ignored", service::posix::startDetachedThread, true,
             false},
            {"never reaped: no thread can wait for it", refuseThread, false, true},
    };
    installChild(workDir());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(workDir() / "report.txt");
        const ChildSignal children(c.ignoreChildren);
        service::Process process;
        service::ErrorValue err;
        std::tie(process, err) = service::posix::startProcess(programName, {true}, c.startThread);
        ASSERT_FALSE(err) << err.text();
        ASSERT_TRUE(waitForReport());
        // The reporter runs until it is killed, so after its report it must count as running in
        // all three cases.
        EXPECT_TRUE(process.running());

        ::kill(static_cast<pid_t>(process.pid()), SIGKILL);
        EXPECT_TRUE(waitFor([&] { return !process.running(); }));
        if (c.leftUnreaped) {
            // Asking reaped nothing: the id is still ours, until we reap it.
            siginfo_t ended{};
            // With WNOHANG a result of 0 alone would also fit a child that has not ended; the pid
            // checked next tells the two apart. Had running() reaped the child, this call would
            // fail instead.
            ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(process.pid()), &ended, WEXITED | WNOHANG),
                      0);
            EXPECT_EQ(ended.si_pid, process.pid());
        }
    }
}

TEST_F(ProcessTest, StartFromAnotherThreadThanTheMainOneFailsAndStartsNothing)
{
    installChild(workDir());
    std::pair<service::Process, service::ErrorValue> started;
    // Joined before anything is checked, so the result is complete and no longer written to.
    std::thread([&] { started = service::startProcess(programName, {true}); }).join();

    ASSERT_TRUE(started.second);
    EXPECT_EQ(started.second.text(),
              std::string("exec: \"") + programName
                      + "\": not started: only the main thread may start it, since the program "
                        "ends when the thread that started it does");
    EXPECT_EQ(started.first.pid(), 0);
    siginfo_t child{};
    // WNOWAIT only looks and leaves any child unreaped. A child that was still running would give
    // 0 here, so -1 with ECHILD means that there is none at all.
    EXPECT_EQ(::waitid(P_ALL, 0, &child, WEXITED | WNOHANG | WNOWAIT), -1) << "a child was started";
    EXPECT_EQ(errno, ECHILD);
}

TEST_F(ProcessTest, ChildEndsWhenItsParentIsKilled)
{
    // The orphaned child comes to us, so we see how it ended.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    installChild(workDir());
    std::string helper = ENGINE_PARENT_PATH;
    // posix_spawn takes an array of writable strings ending in a null pointer, hence the
    // std::string copy of the path. The helper inherits our working directory and therefore finds
    // the installed reporter.
    char *argv[] = {helper.data(), nullptr};
    pid_t parent = 0;
    ASSERT_EQ(::posix_spawn(&parent, helper.c_str(), nullptr, nullptr, argv, environ), 0);
    const auto report = waitForReport();
    ASSERT_TRUE(report);
    const pid_t child = std::stoi(report->at("pid"));

    ::kill(parent, SIGKILL);
    // Once the parent has been reaped its orphan belongs to us; before that, waiting for the child
    // by pid would fail because it was not ours.
    ASSERT_EQ(::waitpid(parent, nullptr, 0), parent);

    siginfo_t ended{};
    const bool reaped = waitFor([&] {
        // Cleared in each round, since a successful call with WNOHANG may have found nothing; only
        // the child's pid in this field means it has ended.
        ended.si_pid = 0;
        return ::waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOHANG) == 0
                && ended.si_pid == child;
    });
    // Ends the survivor before the assertion below leaves the test.
    if (!reaped)
        ::kill(child, SIGKILL);
    ASSERT_TRUE(reaped) << "the child outlived its parent";
    // Ended by a signal, and by SIGKILL in particular: a reporter that had exited by itself would
    // show CLD_EXITED.
    EXPECT_EQ(ended.si_code, CLD_KILLED);
    EXPECT_EQ(ended.si_status, SIGKILL);
}

TEST_F(ProcessTest, ProgramThatCannotBeExecutedIsAStartFailure)
{
    {
        // The inner scope closes the file before the start. Open for writing, it would make exec
        // fail with "Text file busy" instead of the error expected below.
        std::ofstream notAProgram(workDir() / programName);
        notAProgram << "neither a binary nor a script\n";
    }
    fs::permissions(workDir() / programName, fs::perms::owner_all);

    auto [process, err] = service::startProcess(programName, service::SysProcAttr{true});
    ASSERT_TRUE(err);
    // The "./" shows that the lookup had accepted the file in the working directory and that the
    // failure came from executing it.
    EXPECT_EQ(err.text(), std::string("exec: \"./") + programName + "\": Exec format error");
    EXPECT_EQ(process.pid(), 0);
}

TEST_F(ProcessTest, ProgramIsLookedUpInTheWorkingDirectoryThenAlongPath)
{
    enum class Where { WorkDir, Path, Nowhere };
    struct Case
    {
        const char *name;
        bool inWorkDir;
        bool workDirExecutable;
        bool inPath;
        Where expected;
    };
    const Case cases[] = {
            {"working directory only", true, true, false, Where::WorkDir},
            {"PATH only", false, false, true, Where::Path},
            {"both: working directory wins", true, true, true, Where::WorkDir},
            {"not executable here: PATH", true, false, true, Where::Path},
            {"not executable and not in PATH", true, false, false, Where::Nowhere},
            {"nowhere", false, false, false, Where::Nowhere},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case begins with neither copy nor report left from the one before; removing a file
        // that does not exist is no error.
        fs::remove(workDir() / programName);
        fs::remove(workDir() / "report.txt");
        fs::remove(pathDir() / programName);
        if (c.inWorkDir) {
            installChild(workDir(),
                         c.workDirExecutable ? fs::perms::owner_all
                                             : fs::perms::owner_read | fs::perms::owner_write);
        }
        if (c.inPath)
            installChild(pathDir());

        auto [process, err] = service::startProcess(programName, service::SysProcAttr{true});
        if (c.expected == Where::Nowhere) {
            ASSERT_TRUE(err);
            EXPECT_NE(err.text().find(programName), std::string::npos) << err.text();
            EXPECT_EQ(process.pid(), 0);
            continue;
        }
        ASSERT_FALSE(err) << err.text();
        const auto report = waitForReport();
        // Comes before the report is checked, so a missing report does not leave the program
        // running.
        process.kill(1);
        ASSERT_TRUE(report);
        const auto dir = c.expected == Where::WorkDir ? workDir() : pathDir();
        // Both copies have the same name and content, so only the path of the running executable
        // tells which one was chosen. The working directory stays ours even when the program came
        // from PATH.
        EXPECT_EQ(report->at("exe"), (dir / programName).string());
        EXPECT_EQ(report->at("cwd"), workDir().string());
        EXPECT_TRUE(waitUntilGone(process.pid()));
    }
}

} // namespace
