#include "service/exec.h"

#include "childtest.h"

#include "cairnworks/errors/errors.h"
#include "fake_engine.h"

#include <gtest/gtest.h>

#include <asio/error.hpp>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using servicetest::waitFor;

// For the cases on real time, an engine that is silent or late: keeps their
// budget short; the algorithm does not depend on it.
constexpr std::chrono::milliseconds testProbePeriod{20};

const std::string readyReply
        = R"({"Error":"","Upload":{"ProcessingStatus":"STATUS_DEFAULT","TotalDocuments":0,)"
          R"("TotalSent":0,"HasDocumentError":false},)"
          R"("Download":{"ProcessingStatus":"STATUS_DEFAULT","TotalDownloaded":0}})";
const std::string startingReply = R"({"Error":"starting"})";
constexpr const char *statusCommand = "GET_CLIENT_STATUS_CMD";

// The TCP connections this network namespace tried to open; CTest runs these
// tests in a namespace of their own, so they are the launcher's probes, a
// refused one included.
long connectionAttempts()
{
    std::ifstream snmp("/proc/net/snmp");
    std::vector<std::string> names;
    for (std::string line; std::getline(snmp, line);) {
        if (!line.starts_with("Tcp:"))
            continue;
        std::istringstream fields(line.substr(4));
        std::vector<std::string> row{std::istream_iterator<std::string>(fields), {}};
        if (names.empty()) {
            names = std::move(row);
            continue;
        }
        const auto column = std::find(names.begin(), names.end(), "ActiveOpens") - names.begin();
        return std::stol(row.at(static_cast<std::size_t>(column)));
    }
    throw std::runtime_error("no TCP counters in /proc/net/snmp");
}

// An engine endpoint on an ephemeral loopback port that answers the n-th
// connection (from 0) with replyFor(n), so a test knows exactly which probe
// succeeds; when that is nothing, it holds the connection without a word
// until it ends. Stands for an engine that was already listening: the
// program the launcher starts in these tests never listens itself.
class CountingEndpoint
{
public:
    using Replies = std::function<std::optional<std::string>(int)>;

    explicit CountingEndpoint(Replies replyFor)
        : m_replyFor(std::move(replyFor))
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (::bind(m_fd, reinterpret_cast<sockaddr *>(&address), length) != 0
            || ::listen(m_fd, SOMAXCONN) != 0
            || ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            throw std::runtime_error("cannot listen on the loopback interface");
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~CountingEndpoint()
    {
        ::shutdown(m_fd, SHUT_RDWR);
        m_thread.join();
        ::close(m_fd);
        for (int connection : m_held)
            ::close(connection);
    }

    std::uint16_t port() const { return m_port; }
    int connections() const { return m_connections; }

private:
    void serve()
    {
        for (;;) {
            const int connection = ::accept(m_fd, nullptr, nullptr);
            if (connection < 0)
                return;
            std::string request;
            char c = 0;
            while (::read(connection, &c, 1) == 1 && c != '\n')
                request += c;
            const std::optional<std::string> reply = m_replyFor(m_connections++);
            if (!reply) {
                m_held.push_back(connection);
                continue;
            }
            const std::string line = *reply + "\n";
            [[maybe_unused]] auto written = ::write(connection, line.data(), line.size());
            ::close(connection);
        }
    }

    Replies m_replyFor;
    std::vector<int> m_held;
    int m_fd = -1;
    std::uint16_t m_port = 0;
    std::atomic<int> m_connections = 0;
    std::thread m_thread;
};

// A loopback port nobody listens on: bound but never listening, so a
// connection to it is refused.
class RefusedPort
{
public:
    RefusedPort()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        ::bind(m_fd, reinterpret_cast<sockaddr *>(&address), length);
        ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&address), &length);
        m_port = ntohs(address.sin_port);
    }
    ~RefusedPort() { ::close(m_fd); }
    std::uint16_t port() const { return m_port; }

private:
    int m_fd = -1;
    std::uint16_t m_port = 0;
};

// The probe schedule on a clock of its own: time moves only while the
// launcher sleeps, and then straight to the end of the sleep, so every probe
// falls on its tick and the counts hold however busy the machine is. The
// probes themselves are real exchanges on real time.
class ManualClock
{
public:
    using Clock = service::Ticker::Clock;

    service::ProbeClock hooks()
    {
        return {[this] { return m_now; },
                [this](Clock::time_point until) {
                    m_now = std::max(m_now, until);
                    m_wakes.push_back(
                            std::chrono::duration_cast<std::chrono::milliseconds>(m_now - start));
                }};
    }

    // When each sleep ended, after the start.
    const std::vector<std::chrono::milliseconds> &wakes() const { return m_wakes; }
    Clock::duration elapsed() const { return m_now - start; }

private:
    static constexpr Clock::time_point start{};
    Clock::time_point m_now = start;
    std::vector<std::chrono::milliseconds> m_wakes;
};

// Every period from the first one after the start, up to the give-up.
std::vector<std::chrono::milliseconds> everyPeriodOfTheBudget()
{
    std::vector<std::chrono::milliseconds> ticks;
    for (int n = 1; n <= service::toleratedProbeFailures + 1; ++n)
        ticks.push_back(n * service::probePeriod);
    return ticks;
}

bool isRunning(long pid)
{
    return fs::exists(fs::path("/proc") / std::to_string(pid));
}

// Every program this test process started has ended and been reaped; true
// too when none was ever started.
bool noChildLeft()
{
    siginfo_t child{};
    return ::waitid(P_ALL, 0, &child, WEXITED | WNOHANG | WNOWAIT) == -1 && errno == ECHILD;
}

// A "backend-service.exe" that ends as soon as it has started.
constexpr const char *endingEngine = "#!/bin/sh\nexit 0\n";

// The launcher in a fresh working directory; "backend-service.exe" there is
// a program that reports its pid and runs until killed.
class ExecTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_scratch.emplace("/tmp/trevolin-exec-XXXXXX");
        m_root = m_scratch->root();
        fs::current_path(m_root);
        // Nothing along the search path may stand in for a missing engine.
        setenv("PATH", (m_root / "empty").c_str(), 1);
    }
    void TearDown() override
    {
        // An engine the launcher gave up on, or one still starting, would
        // otherwise go on writing its report into the directory removed here.
        EXPECT_TRUE(servicetest::endChildren()) << "a started engine outlived the test";
        m_scratch.reset();
    }

    void installEngine()
    {
        fs::copy_file(CHILD_REPORTER_PATH, m_root / service::backendExecutable);
    }

    static service::Service launcher(std::uint16_t port,
                                     std::chrono::milliseconds period = testProbePeriod)
    {
        application::App app;
        app.client = client::Client(client::Settings{.address = "127.0.0.1", .port = port});
        auto service = service::NewBackendService(app);
        service.period = period;
        return service;
    }

    // The launcher on the real period and on clock.
    static service::Service launcherOn(ManualClock &clock, std::uint16_t port)
    {
        auto service = launcher(port, service::probePeriod);
        service.clock = clock.hooks();
        return service;
    }

    // The started program's pid, once it has reported.
    std::optional<long> childPid() const
    {
        std::ifstream report(m_root / "report.txt");
        for (std::string line; std::getline(report, line);) {
            if (line.starts_with("pid="))
                return std::stol(line.substr(4));
        }
        return std::nullopt;
    }

    std::optional<long> waitForChild() const
    {
        if (!waitFor([this] { return fs::exists(m_root / "report.txt"); }))
            return std::nullopt;
        return childPid();
    }

    static bool waitUntilGone(long pid)
    {
        return waitFor([pid] { return !isRunning(pid); });
    }

    // The launcher recorded the program it started, and Kill ends it.
    void expectRecordedAndKilled(service::Service &service) const
    {
        ASSERT_TRUE(service.process);
        const auto pid = waitForChild();
        ASSERT_TRUE(pid);
        EXPECT_EQ(service.process->pid(), *pid);

        const auto killed = service.Kill();
        EXPECT_FALSE(killed) << killed.text();
        EXPECT_TRUE(waitUntilGone(*pid));
    }

private:
    std::optional<servicetest::ScratchDir> m_scratch;
    fs::path m_root;
};

TEST_F(ExecTest, RecordsTheStartedEngineOnceAProbeSucceedsAndKillTerminatesIt)
{
    struct Case
    {
        const char *name;
        int failedProbes;
        std::string failure;
    };
    const Case cases[] = {
            {"the first probe answers", 0, ""},
            {"only the 51st probe answers", service::toleratedProbeFailures, startingReply},
            {"undecodable replies until the 51st", service::toleratedProbeFailures, "not json"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove("report.txt");
        installEngine();
        // Already listening before the launch, like an engine left from an
        // earlier run: what gets recorded is still the program just started.
        CountingEndpoint engine([&](int n) { return n < c.failedProbes ? c.failure : readyReply; });
        ManualClock clock;
        auto service = launcherOn(clock, engine.port());

        const auto err = service.Run();
        EXPECT_FALSE(err) << err.text();
        EXPECT_EQ(engine.connections(), c.failedProbes + 1);
        EXPECT_EQ(clock.wakes().size(), c.failedProbes + 1u);
        expectRecordedAndKilled(service);
        fs::remove(service::backendExecutable);
    }
}

TEST_F(ExecTest, GivesUpOnTheFiftyFirstFailedProbeWithoutRecordingTheEngine)
{
    installEngine();
    {
        SCOPED_TRACE("the engine never becomes reachable");
        RefusedPort port;
        ManualClock clock;
        auto service = launcherOn(clock, port.port());
        const auto err = service.Run();
        ASSERT_TRUE(err);
        EXPECT_EQ(cairnworks::errors::GetCode(err).String(), "NO_BACKEND_CONN_ERROR");
        EXPECT_FALSE(service.process);
        EXPECT_FALSE(service.Kill());
        const auto pid = waitForChild();
        ASSERT_TRUE(pid);
        EXPECT_TRUE(isRunning(*pid));
        ::kill(static_cast<pid_t>(*pid), SIGKILL);
        waitUntilGone(*pid);
        fs::remove("report.txt");
    }
    {
        SCOPED_TRACE("every reply carries the error \"starting\"");
        CountingEndpoint engine([](int) { return startingReply; });
        ManualClock clock;
        auto service = launcherOn(clock, engine.port());
        const auto err = service.Run();
        ASSERT_TRUE(err);
        EXPECT_EQ(err.text(), "starting");
        EXPECT_EQ(engine.connections(), service::toleratedProbeFailures + 1);
        EXPECT_FALSE(service.process);
        EXPECT_FALSE(service.Kill());
        const auto pid = waitForChild();
        ASSERT_TRUE(pid);
        EXPECT_TRUE(isRunning(*pid));
    }
}

// The real launcher waits 51 periods of 200 ms from the start, 10.2 s, for
// any engine; the delays below are those of real engines on the real period,
// and the tests run them scaled to their own.
constexpr auto realBudget = service::probeBudgetFor(service::probePeriod);
static_assert(realBudget == 10200ms);

constexpr std::chrono::milliseconds scaled(std::chrono::milliseconds realDelay)
{
    return realDelay * testProbePeriod.count() / service::probePeriod.count();
}

TEST_F(ExecTest, EngineAnsweringWithinTheBudgetIsReadyAtItsFirstProbe)
{
    struct Case
    {
        const char *name;
        std::chrono::milliseconds realDelay;
    };
    const Case cases[] = {
            {"at once", 0ms},       {"150 ms late, beyond half a period", 150ms},
            {"300 ms late", 300ms}, {"1 s late", 1s},
            {"5 s late", 5s},
    };
    // The first probe comes one period after the start; the latest reply
    // still comes well within the budget.
    static_assert(service::probePeriod + 5s < realBudget);
    static_assert(150ms > service::probePeriod / 2);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove("report.txt");
        installEngine();
        fake_engine::FakeEngine engine;
        engine.setAction(statusCommand, {.reply = readyReply, .delay = scaled(c.realDelay)});
        auto service = launcher(engine.port());

        const auto err = service.Run();
        EXPECT_FALSE(err) << err.text();
        EXPECT_EQ(engine.requests().size(), 1u);
        expectRecordedAndKilled(service);
        fs::remove(service::backendExecutable);
    }
}

TEST_F(ExecTest, EngineThatNeverAnswersInTimeIsGivenUpWhenTheBudgetIsSpent)
{
    installEngine();
    {
        SCOPED_TRACE("accepts and never answers");
        fake_engine::FakeEngine engine;
        engine.setAction(statusCommand, {.mode = fake_engine::Action::Mode::silent});
        auto service = launcher(engine.port());

        const auto err = service.Run();
        ASSERT_TRUE(err);
        EXPECT_EQ(cairnworks::errors::GetCode(err).String(), "NO_BACKEND_CONN_ERROR");
        EXPECT_FALSE(service.process);
        // The first probe waits for the whole rest of the budget.
        EXPECT_EQ(engine.requests().size(), 1u);
    }
    {
        SCOPED_TRACE("answers \"starting\" three periods late, every time");
        fake_engine::FakeEngine engine;
        engine.setAction(statusCommand, {.reply = startingReply, .delay = 3 * testProbePeriod});
        auto service = launcher(engine.port());

        // The last probe's error: "starting", or its wait cut at the give-up time.
        EXPECT_TRUE(service.Run());
        EXPECT_FALSE(service.process);
        // Slow failures use up the budget in time long before 51 of them.
        EXPECT_LT(engine.requests().size(), service::toleratedProbeFailures + 1u);
    }
}

TEST_F(ExecTest, RefusedConnectionIsProbedOncePerPeriodFiftyOneTimes)
{
    installEngine();
    RefusedPort port;
    ManualClock clock;
    auto service = launcherOn(clock, port.port());

    const long before = connectionAttempts();
    const auto err = service.Run();
    const long attempts = connectionAttempts() - before;

    ASSERT_TRUE(err);
    EXPECT_EQ(cairnworks::errors::GetCode(err).String(), "NO_BACKEND_CONN_ERROR");
    EXPECT_FALSE(service.process);
    EXPECT_EQ(attempts, service::toleratedProbeFailures + 1);
    EXPECT_EQ(clock.wakes(), everyPeriodOfTheBudget());
}

TEST_F(ExecTest, StopRequestWhileWaitingForTheNextProbeEndsTheRunWithTheEngineToKill)
{
    struct Case
    {
        const char *name;
        std::optional<std::chrono::milliseconds> stopAt;
        int probes;
    };
    const Case cases[] = {
            {"before the first probe", service::probePeriod / 2, 0},
            {"between the second probe and the third", 5 * service::probePeriod / 2, 2},
            {"never: every probe until the 51st failure", std::nullopt,
             service::toleratedProbeFailures + 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove("report.txt");
        installEngine();
        CountingEndpoint engine([](int) { return startingReply; });
        ManualClock clock;
        auto service = launcherOn(clock, engine.port());
        service.stopRequested = [&] {
            return c.stopAt && clock.elapsed() >= *c.stopAt;
        };

        const auto err = service.Run();
        EXPECT_EQ(engine.connections(), c.probes);
        if (!c.stopAt) {
            EXPECT_EQ(err.text(), "starting");
            EXPECT_FALSE(service.process);
            const auto pid = waitForChild();
            ASSERT_TRUE(pid);
            ::kill(static_cast<pid_t>(*pid), SIGKILL);
            EXPECT_TRUE(waitUntilGone(*pid));
        } else {
            ASSERT_TRUE(err.as<service::ProbeStoppedError>()) << err.text();
            EXPECT_FALSE(err.unwrap()) << "no probe was under way";
            // On the launcher's own clock: within one check of the request.
            EXPECT_LT(clock.elapsed() - *c.stopAt, client::stopCheckInterval);
            expectRecordedAndKilled(service);
        }
        fs::remove(service::backendExecutable);
    }
}

TEST_F(ExecTest, StopRequestWhileAProbeAwaitsItsReplyEndsTheProbeAndTheRun)
{
    installEngine();
    fake_engine::FakeEngine engine;
    engine.setAction(statusCommand, {.mode = fake_engine::Action::Mode::silent});
    auto service = launcher(engine.port());
    // Comes once the engine holds the first probe's request, which it never
    // answers, and stays, as a caught request to end does.
    bool stopping = false;
    service.stopRequested = [&] {
        return stopping = stopping || !engine.requests().empty();
    };

    const auto err = service.Run();
    ASSERT_TRUE(err.as<service::ProbeStoppedError>()) << err.text();
    EXPECT_EQ(engine.requests().size(), 1u);
    // The probe itself was stopped, not left to wait for the rest of the
    // budget.
    const auto *probe = err.unwrap().unwrap().as<client::SocketError>();
    ASSERT_TRUE(probe) << err.unwrap().text();
    EXPECT_EQ(probe->code(), asio::error::operation_aborted) << probe->text();
    expectRecordedAndKilled(service);
}

TEST_F(ExecTest, StopRequestBeforeTheStartStartsNothing)
{
    installEngine();
    CountingEndpoint engine([](int) { return readyReply; });
    ManualClock clock;
    auto service = launcherOn(clock, engine.port());
    service.stopRequested = [] {
        return true;
    };

    const auto err = service.Run();
    ASSERT_TRUE(err.as<service::ProbeStoppedError>()) << err.text();
    EXPECT_FALSE(err.unwrap()) << "no probe was under way";
    EXPECT_TRUE(noChildLeft()) << "the engine was started";
    EXPECT_EQ(engine.connections(), 0);
    EXPECT_FALSE(service.process);
    EXPECT_FALSE(service.Kill());
}

// An engine that has ended by the time the stop is honoured leaves nothing
// for the way out to end: Kill does nothing and reports nothing.
TEST_F(ExecTest, StopRequestAfterTheEngineEndedLeavesNothingToKill)
{
    {
        std::ofstream script(service::backendExecutable);
        script << endingEngine;
    }
    fs::permissions(service::backendExecutable, fs::perms::owner_all);
    CountingEndpoint engine([](int) { return startingReply; });
    ManualClock clock;
    auto service = launcherOn(clock, engine.port());
    // The launcher's first wait lasts until the engine has ended and been
    // reaped; the stop comes within it.
    const auto sleep = service.clock.sleepUntil;
    service.clock.sleepUntil = [&](ManualClock::Clock::time_point until) {
        ASSERT_TRUE(waitFor(noChildLeft));
        sleep(until);
    };
    service.stopRequested = [&] {
        return clock.elapsed() >= service::probePeriod / 2;
    };

    const auto err = service.Run();
    ASSERT_TRUE(err.as<service::ProbeStoppedError>()) << err.text();
    EXPECT_EQ(engine.connections(), 0);
    EXPECT_FALSE(service.process);
    const auto killed = service.Kill();
    EXPECT_FALSE(killed) << killed.text();
}

TEST_F(ExecTest, MissingEngineFailsAtOnceWithoutAnyProbe)
{
    CountingEndpoint engine([](int) { return readyReply; });
    auto service = launcher(engine.port());

    const auto err = service.Run();
    ASSERT_TRUE(err);
    EXPECT_NE(err.text().find(service::backendExecutable), std::string::npos) << err.text();
    EXPECT_EQ(engine.connections(), 0);
    EXPECT_FALSE(service.process);
    EXPECT_FALSE(service.Kill());
}

// One signal to the whole session ends the engine with us: a stop then has
// nothing left to do, and nothing to report.
TEST_F(ExecTest, KillOfARecordedEngineThatHasEndedOnItsOwnReportsNothing)
{
    installEngine();
    CountingEndpoint engine([](int) { return readyReply; });
    auto service = launcher(engine.port());
    ASSERT_FALSE(service.Run());
    const auto pid = waitForChild();
    ASSERT_TRUE(pid);
    ::kill(static_cast<pid_t>(*pid), SIGKILL);
    ASSERT_TRUE(waitUntilGone(*pid));

    const auto killed = service.Kill();
    EXPECT_FALSE(killed) << killed.text();
}

} // namespace
