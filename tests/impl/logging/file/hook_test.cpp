/*
 * Exercises a hook that formats log entries and writes them as lines to a file, judging it mostly
 * by reading that file back. The fixture hands every test a configuration pointing into a "logs"
 * directory that does not exist yet, so the mere presence of that directory shows whether anything
 * was opened. Most tests call Fire directly and treat a true result as an error; the last one
 * attaches the hook to a logger, so that the levels set on the hook decide what arrives.
 */
#include "impl/logging/file/hook.h"

#include "impl/structlog/json_formatter.h"
#include "temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
namespace structlog = impl::structlog;
using impl::logging::file::NewRotateFileHook;
using impl::logging::file::RotateFileConfig;
using structlog::Level;
using testing::ElementsAre;
using testing::ElementsAreArray;

namespace {

class RotateFileHookTest : public testing::Test
{
protected:
    RotateFileConfig config(std::shared_ptr<structlog::Formatter> formatter
                            = std::make_shared<structlog::JSONFormatter>())
    {
        return {.Filename = (logs / "ui.log").string(),
                .MaxSize = 1,
                .MaxBackups = 7,
                .MaxAge = 1,
                .Formatter = std::move(formatter)};
    }
    // The entry belongs to no logger and its level stays at the default, which the tests expect to
    // be written as "info".
    static structlog::Entry entry(structlog::Fields fields = {})
    {
        structlog::Entry e(nullptr, std::move(fields));
        e.message = "Starting interface...";
        e.time = std::chrono::system_clock::now();
        return e;
    }

    logging_test::TempDir dir;
    fs::path logs = dir.path() / "logs";
};

} // namespace

TEST_F(RotateFileHookTest, levelsAreAllSevenUntilSetLevelAddsTheSevereOnes)
{
    using L = Level;
    struct Case
    {
        std::vector<Level> setLevels;
        std::vector<Level> levels;
    };
    // SetLevel appends to the list instead of replacing it. Error gives Panic, Fatal, Error; Info
    // then adds Panic to Info, so the last case holds eight levels with three of them twice. Only
    // a hook without any SetLevel call reports all seven.
    const Case cases[] = {
            {{}, {L::Panic, L::Fatal, L::Error, L::Warning, L::Info, L::Debug, L::Trace}},
            {{L::Debug}, {L::Panic, L::Fatal, L::Error, L::Warning, L::Info, L::Debug}},
            {{L::Panic}, {L::Panic}},
            {{L::Error, L::Info},
             {L::Panic, L::Fatal, L::Error, L::Panic, L::Fatal, L::Error, L::Warning, L::Info}},
    };
    for (const Case &c : cases) {
        auto hook = NewRotateFileHook(config());
        for (Level level : c.setLevels)
            hook->SetLevel(level);
        EXPECT_THAT(hook->Levels(), ElementsAreArray(c.levels));
    }
}

TEST_F(RotateFileHookTest, keepsItsConfig)
{
    auto formatter = std::make_shared<structlog::JSONFormatter>();
    auto hook = NewRotateFileHook(config(formatter));
    EXPECT_EQ(hook->Config.Filename, (logs / "ui.log").string());
    EXPECT_EQ(hook->Config.MaxSize, 1);
    EXPECT_EQ(hook->Config.MaxBackups, 7);
    EXPECT_EQ(hook->Config.MaxAge, 1);
    // Compares the shared pointers, so the hook must hold the very same formatter and not an equal
    // one.
    EXPECT_EQ(hook->Config.Formatter, formatter);
    EXPECT_FALSE(fs::exists(logs)); // opened only at the first write
}

TEST_F(RotateFileHookTest, firesOneFormattedLineIntoTheFile)
{
    auto hook = NewRotateFileHook(config());
    EXPECT_FALSE(hook->Fire(entry({{"error", cairnworks::errors::New("no <route> & no host")}})));
    EXPECT_FALSE(hook->Fire(entry()));

    const auto lines = logging_test::readLines(logs / "ui.log");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_THAT(lines[0], testing::HasSubstr(R"("error":"no \u003croute\u003e \u0026 no host")"));
    const auto first = nlohmann::json::parse(lines[0]);
    EXPECT_EQ(first["error"], "no <route> & no host");
    EXPECT_EQ(first["msg"], "Starting interface...");
    EXPECT_EQ(first["level"], "info");
}

TEST_F(RotateFileHookTest, returnsAFormattingFailureAndWritesNothing)
{
    auto hook = NewRotateFileHook(config());
    // JSON has no way to write NaN, so the formatter fails before there is a line to write and the
    // log file is not opened.
    EXPECT_TRUE(hook->Fire(entry({{"ratio", std::numeric_limits<double>::quiet_NaN()}})));
    EXPECT_FALSE(fs::exists(logs));
}

TEST_F(RotateFileHookTest, ignoresAFailedWriteAndWritesTheNextLine)
{
    // A plain file at the directory's path makes opening logs/ui.log fail. The first entry is
    // dropped and not queued, which is why one line is expected after two calls.
    logging_test::writeFile(logs, "in the way");
    auto hook = NewRotateFileHook(config());
    EXPECT_FALSE(hook->Fire(entry()));
    fs::remove(logs);
    EXPECT_FALSE(hook->Fire(entry()));
    EXPECT_EQ(logging_test::readLines(logs / "ui.log").size(), 1u);
}

TEST_F(RotateFileHookTest, loggerSendsDebugAndMoreSevereEntriesToTheFile)
{
    structlog::Logger logger;
    logger.SetOutput(nullptr);
    // The logger itself lets Trace through, so the absence of "noise" in the file is the work of
    // the hook's levels.
    logger.SetLevel(Level::Trace);
    auto hook = NewRotateFileHook(config());
    hook->SetLevel(Level::Debug);
    logger.AddHook(hook);

    const auto process = logger.WithFields({{"hostname", "pc"}, {"mac", ""}, {"version", "1.0"}});
    process.Info("Starting backend service...");
    process.WithError(cairnworks::errors::New("refused")).Error("An error occurred");
    process.Debug("detail");
    process.Log(Level::Trace, "noise");

    std::vector<std::string> levels;
    for (const std::string &line : logging_test::readLines(logs / "ui.log")) {
        const auto json = nlohmann::json::parse(line);
        levels.push_back(json["level"]);
        EXPECT_EQ(json["hostname"], "pc");
    }
    EXPECT_THAT(levels, ElementsAre("info", "error", "debug"));
}
