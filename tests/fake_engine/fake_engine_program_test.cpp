// The fake engine program as later tests and the demo use it: copied into a
// working directory as "backend-service.exe" and started without arguments.
// It listens on the engine's fixed port, so CTest runs this test in a network
// namespace of its own.

#include "application/application.h"
#include "childtest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The engine is a child of these tests, waited for as the process tests wait
// for theirs: to answer after its start, to log a request, to end when told
// to. A healthy engine is far quicker than childWaitLimit; a broken one fails
// the test with a message instead of hanging it.
using servicetest::childWaitLimit;
using servicetest::waitFor;

// Bounds the exchanges of a held request; only a broken engine comes near it.
constexpr auto heldExchangeDeadline = 30s;

std::string readFile(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Written whole and renamed into place, as the end-to-end runs write their
// scripts: the engine never reads half a file.
void writeFile(const fs::path &path, const std::string &text)
{
    fs::path part = path;
    part += ".part";
    std::ofstream(part, std::ios::binary | std::ios::trunc) << text;
    fs::rename(part, path);
}

class FakeEngineProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("fake-engine-program-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        fs::copy_file(FAKE_ENGINE_PATH, dir / "backend-service.exe",
                      fs::copy_options::overwrite_existing);
    }

    void TearDown() override
    {
        if (child > 0 && !stop(SIGTERM)) {
            ADD_FAILURE() << "the fake engine did not end within " << childWaitLimit.count()
                          << " s of SIGTERM";
            if (!stop(SIGKILL))
                ADD_FAILURE() << "the fake engine did not end even on SIGKILL";
        }
        fs::remove_all(dir);
    }

    // Starts the copy without arguments in its directory and waits until it answers.
    ::testing::AssertionResult start()
    {
        child = ::fork();
        if (child == 0) {
            if (::chdir(dir.c_str()) == 0)
                ::execl("./backend-service.exe", "backend-service.exe", nullptr);
            ::_exit(127);
        }
        if (waitFor([this] { return !app.Ping(); }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
                << "the fake engine did not answer within " << childWaitLimit.count() << " s";
    }

    // Whether the engine has logged a request of the command.
    bool logged(const std::string &commandName) const
    {
        return readFile(dir / "fake-engine-requests.log").find(commandName) != std::string::npos;
    }

    // Sends the engine signal and waits until it has ended and been reaped.
    bool stop(int signal) const
    {
        ::kill(child, signal);
        return waitFor([this] { return ::waitpid(child, nullptr, WNOHANG) == child; });
    }

    fs::path dir;
    pid_t child = -1;
    application::App app; // the engine's fixed endpoint, no test seam
};

} // namespace

TEST_F(FakeEngineProgram, AnswersEveryCommandLikeAHealthyEngineAndLogsTheRequests)
{
    ASSERT_TRUE(start());

    const auto info = app.GetClientInformation();
    EXPECT_TRUE(info.IsAuthenticated);
    EXPECT_FALSE(info.UploadFolders.empty());
    EXPECT_EQ(app.GetClientStatus().Upload.ProcessingStatus, "STATUS_DEFAULT");
    EXPECT_EQ(app.CheckUploadFolders().Folders.size(), info.UploadFolders.size());
    EXPECT_TRUE(app.ValidateUploadFolder("/x").Success);
    EXPECT_TRUE(app.ValidateDownloadFolder("/y").Success);
    app.UpdateMainTourStatus();
    app.UpdateConfigTourStatus();

    const auto saved = app.SaveConfigs({"/a", "/b"}, "/d");
    EXPECT_TRUE(saved.Success);
    EXPECT_EQ(saved.Code, "NO_ERROR");
    const auto afterSave = app.GetClientInformation();
    EXPECT_EQ(afterSave.UploadFolders, (std::vector<std::string>{"/a", "/b"}));
    EXPECT_EQ(afterSave.DownloadFolder, "/d");
    EXPECT_TRUE(afterSave.IsMainTourViewed);
    EXPECT_TRUE(afterSave.IsConfigTourViewed);

    EXPECT_TRUE(app.Logout().Success);
    EXPECT_FALSE(app.GetClientInformation().IsAuthenticated);
    const auto login = app.Authenticate("ana@example.com", "pw");
    EXPECT_TRUE(login.Success);
    EXPECT_EQ(app.GetClientInformation().UserEmail, "ana@example.com");

    const std::string log = readFile(dir / "fake-engine-requests.log");
    EXPECT_NE(log.find("{\"Name\":\"SAVE_CONFIGS_CMD\",\"UploadFolders\":[\"/a\",\"/b\"],"
                       "\"DownloadFolder\":\"/d\"}\r\n"),
              std::string::npos);
    EXPECT_NE(log.find("{\"Name\":\"UPDATE_TOUR_CMD\",\"Type\":\"TOUR_CONFIG\"}\r\n"),
              std::string::npos);
}

TEST_F(FakeEngineProgram, FollowsItsScriptFileAlsoWhenItChanges)
{
    writeFile(
            dir / "fake-engine.json",
            R"({"GET_CLIENT_STATUS_CMD": {"reply": {"Upload": {"ProcessingStatus": "STATUS_FINISHED"}}}})");
    ASSERT_TRUE(start());
    EXPECT_EQ(app.GetClientStatus().Upload.ProcessingStatus, "STATUS_FINISHED");

    writeFile(dir / "fake-engine.json",
              R"({"AUTHENTICATE_CMD": {"reply": {"Error": "INVALID", "Message": "m"}},)"
              R"( "LOGOUT_CMD": {"mode": "partial", "reply": "{\"Success\":true"}})");
    EXPECT_EQ(app.GetClientStatus().Upload.ProcessingStatus, "STATUS_DEFAULT");
    const auto login = app.Authenticate("a@b", "pw");
    EXPECT_FALSE(login.Success);
    EXPECT_EQ(login.Message, application::unknownErrorMessage);
    EXPECT_EQ(app.Logout().Code, application::unknownServerErrorCode);
}

TEST_F(FakeEngineProgram, StartsFromTheStateItsScriptNames)
{
    writeFile(dir / "fake-engine.json",
              R"({"state": {"authenticated": false, "uploadFolders": [], "downloadFolder": ""}})");
    ASSERT_TRUE(start());
    const auto before = app.GetClientInformation();
    EXPECT_FALSE(before.IsAuthenticated);
    EXPECT_TRUE(before.UploadFolders.empty());
    EXPECT_EQ(before.DownloadFolder, "");

    EXPECT_TRUE(app.Authenticate("ana@example.com", "pw").Success);
    const auto after = app.GetClientInformation();
    EXPECT_TRUE(after.IsAuthenticated);
    EXPECT_EQ(after.UserEmail, "ana@example.com");
}

// A list scripts a command request by request, the last action repeating;
// an action that names no reply sends the default one.
TEST_F(FakeEngineProgram, TakesTheActionsOfAListInTurn)
{
    writeFile(dir / "fake-engine.json",
              R"({"GET_CLIENT_INFO_CMD": [{"reply": {"Error": "first"}},)"
              R"( {"reply": {"Error": "", "UserEmail": "second@x"}}, {"delay_ms": 10}]})");
    ASSERT_TRUE(start());
    const application::App quick = app.WithDeadline(2s);
    EXPECT_EQ(quick.GetClientInformation().Error, "first");
    EXPECT_EQ(quick.GetClientInformation().UserEmail, "second@x");
    for (int later = 0; later < 2; ++later)
        EXPECT_EQ(quick.GetClientInformation().UserEmail, "usuario@example.com");
}

// A script written again is a new one: every list starts again at its first
// action, whether its text changed elsewhere or not at all.
TEST_F(FakeEngineProgram, StartsItsListsAgainWhenTheScriptIsWritten)
{
    const std::string list
            = R"("GET_CLIENT_INFO_CMD": [{"reply": {"Error": "first"}}, {"reply": {"Error": "later"}}])";
    writeFile(dir / "fake-engine.json", "{" + list + "}");
    ASSERT_TRUE(start());
    const application::App quick = app.WithDeadline(2s);
    EXPECT_EQ(quick.GetClientInformation().Error, "first");
    EXPECT_EQ(quick.GetClientInformation().Error, "later");

    for (const std::string &rewritten :
         {"{" + list + R"(, "GET_CLIENT_STATUS_CMD": {}})", "{" + list + "}", "{" + list + "}"}) {
        SCOPED_TRACE(rewritten);
        writeFile(dir / "fake-engine.json", rewritten);
        EXPECT_EQ(quick.GetClientInformation().Error, "first");
        EXPECT_EQ(quick.GetClientInformation().Error, "later");
        EXPECT_EQ(quick.GetClientInformation().Error, "later");
    }
}

// A held request waits for the script to be written again, while other
// requests are answered, and then takes the first turn of the new script.
TEST_F(FakeEngineProgram, HoldsARequestUntilTheScriptIsWrittenAgain)
{
    writeFile(dir / "fake-engine.json", R"({"GET_CLIENT_INFO_CMD": {"mode": "held"}})");
    ASSERT_TRUE(start());
    const application::App patient = app.WithDeadline(heldExchangeDeadline);
    auto held = std::async(std::launch::async,
                           [&patient] { return patient.GetClientInformation().Error; });
    ASSERT_TRUE(waitFor([this] { return logged("GET_CLIENT_INFO_CMD"); }))
            << "the held request never reached the engine";
    EXPECT_EQ(patient.GetClientStatus().Upload.ProcessingStatus, "STATUS_DEFAULT");
    EXPECT_EQ(held.wait_for(0s), std::future_status::timeout);

    writeFile(dir / "fake-engine.json",
              R"({"GET_CLIENT_INFO_CMD": [{"reply": {"Error": "released"}},)"
              R"( {"reply": {"Error": "", "UserEmail": "next@x"}}]})");
    EXPECT_EQ(held.get(), "released");
    EXPECT_EQ(patient.GetClientInformation().UserEmail, "next@x");
}
