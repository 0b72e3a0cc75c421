// The launcher with the fake engine program as "backend-service.exe" on the
// engine's fixed endpoint; CTest runs it in a network namespace of its own.

#include "service/exec.h"

#include "childtest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using servicetest::waitFor;

int countLines(const fs::path &path, const std::string &needle)
{
    std::ifstream in(path);
    int count = 0;
    for (std::string line; std::getline(in, line);)
        count += line.find(needle) != std::string::npos;
    return count;
}

class ExecEngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_scratch.emplace("/tmp/trevolin-exec-engine-XXXXXX");
        m_root = m_scratch->root();
        fs::current_path(m_root);
        fs::copy_file(FAKE_ENGINE_PATH, m_root / service::backendExecutable);
    }
    void TearDown() override
    {
        // Every engine started, recorded or not: each writes its request log
        // into the directory removed here.
        EXPECT_TRUE(servicetest::endChildren()) << "a started engine outlived the test";
        m_scratch.reset();
    }

private:
    std::optional<servicetest::ScratchDir> m_scratch;
    fs::path m_root;
};

TEST_F(ExecEngineTest, EngineAnsweringTheFirstProbeIsRecordedAndKilled)
{
    auto service = service::NewBackendService(application::App{});

    const auto err = service.Run();
    ASSERT_FALSE(err) << err.text();
    ASSERT_TRUE(service.process);
    // Probing ends with the answered probe. On a loaded machine the first
    // probe may miss its deadline, so the count itself is not pinned: only
    // that no probe follows.
    const int probes = countLines("fake-engine-requests.log", "GET_CLIENT_STATUS_CMD");
    EXPECT_GE(probes, 1);
    std::this_thread::sleep_for(3 * service::probePeriod);
    EXPECT_EQ(countLines("fake-engine-requests.log", "GET_CLIENT_STATUS_CMD"), probes);

    const auto killed = service.Kill();
    EXPECT_FALSE(killed) << killed.text();
    EXPECT_TRUE(waitFor([&] { return servicetest::hasEnded(service.process->pid()); }));
}

TEST_F(ExecEngineTest, EngineAnsweringASecondLateIsRecordedAndKilled)
{
    // On the real period: far beyond half of it, well within the budget.
    std::ofstream("fake-engine.json")
            << R"({"GET_CLIENT_STATUS_CMD": {"reply": {"Error": ""}, "delay_ms": 1000}})";
    auto service = service::NewBackendService(application::App{});

    const auto err = service.Run();
    ASSERT_FALSE(err) << err.text();
    ASSERT_TRUE(service.process);
    EXPECT_EQ(countLines("fake-engine-requests.log", "GET_CLIENT_STATUS_CMD"), 1);

    const auto killed = service.Kill();
    EXPECT_FALSE(killed) << killed.text();
    EXPECT_TRUE(waitFor([&] { return servicetest::hasEnded(service.process->pid()); }));
}

TEST_F(ExecEngineTest, EngineLeftFromAnEarlierRunAnswersButTheNewOneIsRecorded)
{
    auto [earlier, startErr] = service::startProcess(service::backendExecutable, {});
    ASSERT_FALSE(startErr) << startErr.text();
    const application::App app;
    ASSERT_TRUE(waitFor([&] { return !app.Ping(); }));

    auto service = service::NewBackendService(app);
    ASSERT_FALSE(service.Run());
    ASSERT_TRUE(service.process);
    EXPECT_NE(service.process->pid(), earlier.pid());

    service.Kill();
    EXPECT_FALSE(servicetest::hasEnded(earlier.pid()));
}

} // namespace
