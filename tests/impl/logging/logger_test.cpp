/*
 * Checks that the setup call connects the process-wide logger to logs/ui.log, a path relative to
 * the working directory. The fixture therefore moves the process into a temporary directory for
 * the length of the test. Entries are logged before and after the setup, and the file is compared
 * with what the logger's own output collected.
 */
#include "impl/logging/logger.h"

#include "temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
namespace structlog = impl::structlog;

namespace {

// Runs the test inside a fresh working directory without "logs".
class SetupHooksTest : public testing::Test
{
protected:
    void SetUp() override { fs::current_path(dir.path()); }
    void TearDown() override { fs::current_path(m_savedDirectory); }

    logging_test::TempDir dir;

private:
    // Initialised when the fixture is constructed, before SetUp changes the directory. TearDown
    // goes back there before the destructor of dir deletes the directory the process was working
    // in.
    fs::path m_savedDirectory = fs::current_path();
};

} // namespace

TEST_F(SetupHooksTest, sendsDebugAndMoreSevereEntriesOfTheProcessLoggerToLogsUiLog)
{
    structlog::Logger &logger = structlog::StandardLogger();
    std::vector<std::string> ownOutput;
    logger.SetOutput([&ownOutput](std::string_view line) { ownOutput.emplace_back(line); });
    logger.SetLevel(structlog::Level::Trace);

    logger.Info("before the hook");
    impl::logging::SetupHooks();
    EXPECT_FALSE(fs::exists("logs")) << "the file opens at the first write";

    const structlog::Entry process = logger.WithFields({{"hostname", "pc"}, {"mac", "aa"}});
    process.Info("Starting backend service...");
    process.WithError(cairnworks::errors::New("dial <tcp> & fail"))
            .WithField("upload_folders", std::vector<std::string>{})
            .Error("An error occurred while saving configs");
    process.Debug("detail");
    process.Log(structlog::Level::Trace, "noise");

    const auto lines = logging_test::readLines("logs/ui.log");
    ASSERT_EQ(lines.size(), 3u);
    std::vector<std::string> messages;
    for (const std::string &line : lines)
        messages.push_back(nlohmann::json::parse(line)["msg"]);
    EXPECT_THAT(messages,
                testing::ElementsAre("Starting backend service...",
                                     "An error occurred while saving configs", "detail"));
    // Pins the whole line: keys in alphabetical order, escaped angle brackets and ampersand, and
    // an empty list written as null. The time may end in Z or an offset, since that depends on the
    // machine's time zone.
    EXPECT_THAT(lines[1],
                testing::MatchesRegex(
                        R"re(\{"error":"dial \\u003ctcp\\u003e \\u0026 fail",)re"
                        R"re("hostname":"pc","level":"error","mac":"aa",)re"
                        R"re("msg":"An error occurred while saving configs",)re"
                        R"re("time":"[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2})re"
                        R"re((Z|[+-][0-9]{2}:[0-9]{2})","upload_folders":null\})re"));
    // Five are the entry before the setup, then info, error, debug and trace; the file has three
    // of them.
    EXPECT_EQ(ownOutput.size(), 5u) << "the logger's own output still receives every entry";
}
