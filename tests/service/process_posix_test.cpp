#include "service/process.h"

#include "childtest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using servicetest::waitFor;

constexpr const char *programName = "backend-service.exe";

using Report = std::map<std::string, std::string>;

// Runs each test in a fresh working directory with a PATH of its own.
class ProcessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_scratch.emplace("/tmp/trevolin-process-XXXXXX");
        m_root = m_scratch->root();
        fs::create_directories(workDir());
        fs::create_directories(pathDir());
        fs::current_path(workDir());
        setenv("PATH", (pathDir().string() + ":" + m_scratch->oldPath()).c_str(), 1);
    }
    void TearDown() override
    {
        for (const auto &process : m_started)
            process.kill(1);
        m_scratch.reset();
    }

    fs::path workDir() const { return m_root / "work"; }
    fs::path pathDir() const { return m_root / "bin"; }

    static void installChild(const fs::path &dir, fs::perms perms = fs::perms::owner_all)
    {
        fs::copy_file(CHILD_REPORTER_PATH, dir / programName);
        fs::permissions(dir / programName, perms);
    }

    service::Process start()
    {
        auto [process, err] = service::startProcess(programName, service::SysProcAttr{true});
        EXPECT_FALSE(err) << err.text();
        m_started.push_back(process);
        return process;
    }

    std::optional<Report> waitForReport() const
    {
        const auto file = workDir() / "report.txt";
        if (!waitFor([&file] { return fs::exists(file); }))
            return std::nullopt;
        Report report;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) {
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
    std::vector<service::Process> m_started;
};

TEST_F(ProcessTest, ChildStartsAloneWithNullStreamsAndOurDirectoryAndEnvironment)
{
    installChild(workDir());
    setenv("TREVOLIN_TEST_MARK", "inherited", 1);
    // A descriptor we forgot to mark close-on-exec must still not reach the child.
    const int leaky = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(leaky, 0);

    const auto process = start();
    ::close(leaky);
    unsetenv("TREVOLIN_TEST_MARK");
    const auto report = waitForReport();
    ASSERT_TRUE(report);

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
    };
    EXPECT_EQ(*report, expected);
}

TEST_F(ProcessTest, KillEndsTheChildAtOnceAndFailsOnceItHasEnded)
{
    installChild(workDir());
    const auto process = start();
    ASSERT_TRUE(waitForReport());

    const auto err = process.kill(1);
    EXPECT_FALSE(err) << err.text();
    EXPECT_TRUE(waitUntilGone(process.pid()));

    const auto again = process.kill(1);
    ASSERT_TRUE(again);
    EXPECT_EQ(again.text(), "kill: process already finished");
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
        process.kill(1);
        ASSERT_TRUE(report);
        const auto dir = c.expected == Where::WorkDir ? workDir() : pathDir();
        EXPECT_EQ(report->at("exe"), (dir / programName).string());
        EXPECT_EQ(report->at("cwd"), workDir().string());
        EXPECT_TRUE(waitUntilGone(process.pid()));
    }
}

} // namespace
