/*
 * Runs the use cases of an application::App against a scripted engine, a port that refuses
 * connections or another user's listener, and checks both what the caller gets back and what is
 * logged. A test builds its App with appWith or appAt, calls a use case, then reads the captured
 * entries through expectOneEntry, onlyEntry or expectNoEntry. Hook and engine live as long as the
 * fixture: loops that expect an entry clear the hook before each case, while the engine's recorded
 * requests pile up over the whole test.
 */
#include "application/application.h"

#include "cairnworks/errors/errors.h"
#include "denied.h"
#include "fake_engine.h"
#include "foreign_listener.h"

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace commands = client::commands;
namespace structlog = impl::structlog;
using cairnworks::errors::ErrorValue;
using fake_engine::Action;
using fake_engine::FakeEngine;
using namespace std::chrono_literals;

namespace {

constexpr const char *email = "ana@example.com";
// expectOneEntry searches the logged fields for exactly this text, so a test that logs in with
// another password gets no leak check from it.
constexpr const char *password = "s3cr3t-Pa55";
// Never sent as a reply: appWith compares against it and picks the refusing port instead, which
// lets the case tables list a missing engine next to real replies.
const std::string noEngine = "<no engine>";

// Expected when the engine could not be reached, be it that nobody listens or that the listener
// belongs to another user.
const char *const connectionMessage
        = "Erro na comunicação entre a interface de processamento. Por favor, entre em contato "
          "conosco";
// Expected when the engine did reply, but with an error text or with something that does not
// decode.
const char *const unknownMessage
        = "Ocorreu um erro desconhecido. Por favor, entre em contato conosco";

// Keeps every entry of a logger of the test's own.
class CaptureHook final : public structlog::Hook
{
public:
    // Asks for all levels, so that an entry at an unexpected level is captured too and cannot slip
    // past expectNoEntry.
    std::vector<structlog::Level> Levels() const override
    {
        return {std::begin(structlog::allLevels), std::end(structlog::allLevels)};
    }
    ErrorValue Fire(const structlog::Entry &entry) override
    {
        // A use case may log from another thread, as the one started with std::async in the last
        // test can, so each access to the entries takes the lock.
        std::lock_guard lock(m_mutex);
        m_entries.push_back(entry);
        return {};
    }
    void clear()
    {
        std::lock_guard lock(m_mutex);
        m_entries.clear();
    }
    // Hands out a copy made under the lock, so a caller can go through it while logging continues.
    std::vector<structlog::Entry> entries() const
    {
        std::lock_guard lock(m_mutex);
        return m_entries;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<structlog::Entry> m_entries;
};

// Flattens a field of whatever type to text that can be compared or searched. A list gives one
// line per item, so {"C:/a", "C:/b & c"} becomes "C:/a\nC:/b & c\n". Types not named here go to
// std::to_string, so a new one that it cannot take fails to compile.
std::string fieldText(const structlog::FieldValue &value)
{
    return std::visit(
            [](const auto &v) -> std::string {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::string>)
                    return v;
                else if constexpr (std::is_same_v<T, ErrorValue>)
                    return v.text();
                else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
                    std::string all;
                    for (const auto &item : v)
                        all += item + "\n";
                    return all;
                } else
                    return std::to_string(v);
            },
            value.storage());
}

// An App whose log entries go to a logger of the test's own and whose engine
// is a fake one (or, with noEngine as reply, nobody at all).
class AppTest : public ::testing::Test
{
protected:
    // The hook is already built when this body runs, since members are initialized first. The
    // fixture keeps its own shared pointer to read the entries later.
    AppTest()
    {
        logger.SetOutput(nullptr);
        logger.AddHook(hook);
    }

    // The App, after scripting the reply of commandName; noEngine points it
    // at a port where nobody listens.
    application::App appWith(const std::string &commandName, const std::string &reply)
    {
        // The engine of the fixture keeps running but gets no request from this App, so tests that
        // compare engine.requests() do not count such calls.
        if (reply == noEngine)
            return appAt(nobody.port());
        engine.setReply(commandName, reply);
        return appAt(engine.port());
    }

    // The App, with whatever listens on port as its engine.
    application::App appAt(std::uint16_t port)
    {
        client::Settings settings;
        settings.port = port;
        // Bounds an exchange with an engine that never answers; the stop test uses WithDeadline to
        // avoid waiting this long.
        settings.exchangeDeadline = 10s;
        // The entry points at the fixture's logger, so the App must not outlive the fixture. The
        // three process fields are the ones expectOneEntry looks for in each entry.
        return application::App{
                structlog::Entry(&logger,
                                 {{"hostname", "pc-1"}, {"mac", "aa:bb"}, {"version", "1.2.3"}}),
                client::Client(settings)};
    }

    // The one entry logged, checked for the process fields, the "error" field,
    // the level and the absence of the password.
    void expectOneEntry(const std::string &message, std::set<std::string> ownFields)
    {
        const auto entries = hook->entries();
        // A failed ASSERT leaves only this helper, not the calling test, which may go on to
        // onlyEntry.
        ASSERT_EQ(entries.size(), 1u);
        const structlog::Entry &entry = entries.front();
        EXPECT_EQ(entry.message, message);
        EXPECT_EQ(entry.level, structlog::Level::Error);
        // Collects all the keys, so that the comparison below fails on an extra field as well as
        // on a missing one.
        std::set<std::string> keys;
        for (const auto &[key, value] : entry.data) {
            keys.insert(key);
            // A substring search, so a password buried inside a longer error text is found as
            // well. The message needs no search because it is compared whole.
            EXPECT_EQ(fieldText(value).find(password), std::string::npos) << key;
        }
        ownFields.insert({"error", "hostname", "mac", "version"});
        EXPECT_EQ(keys, ownFields);
        EXPECT_EQ(fieldText(entry.data.at("hostname")), "pc-1");
        EXPECT_EQ(fieldText(entry.data.at("mac")), "aa:bb");
        EXPECT_EQ(fieldText(entry.data.at("version")), "1.2.3");
        // The error has to be logged as an ErrorValue, not as its text, so that its code can still
        // be read from the entry.
        EXPECT_NE(std::get_if<ErrorValue>(&entry.data.at("error").storage()), nullptr);
    }

    void expectNoEntry() { EXPECT_TRUE(hook->entries().empty()); }

    // With no entry at(0) throws, which fails the test instead of reading past the end.
    structlog::Entry onlyEntry() const { return hook->entries().at(0); }

    FakeEngine engine;
    fake_engine::RefusingPort nobody;
    structlog::Logger logger;
    const std::shared_ptr<CaptureHook> hook = std::make_shared<CaptureHook>();
};

} // namespace

// A refusal that carries only a Message is an answer: it is passed on and not logged. A non-empty
// Error turns the reply into a failure, so in the third case the engine's own "m" is dropped for
// the generic message and an entry is logged.
TEST_F(AppTest, AuthenticateReturnsTheReplyOrAMessageChosenByTheFailure)
{
    struct Case
    {
        std::string reply;
        bool success;
        std::string message;
        bool logged;
    } cases[] = {
            {R"({"Error":"","Success":true,"Message":"ok"})", true, "ok", false},
            {R"({"Success":false,"Message":"m"})", false, "m", false},
            {R"({"Error":"invalid","Message":"m"})", false, unknownMessage, true},
            {"not json", false, unknownMessage, true},
            {noEngine, false, connectionMessage, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply);
        hook->clear();
        const auto result = appWith("AUTHENTICATE_CMD", c.reply).Authenticate(email, password);
        EXPECT_EQ(result.Success, c.success);
        EXPECT_EQ(result.Message, c.message);
        // Stays empty even when the engine sent "invalid": the caller learns of a failure from
        // Success and Message, and the details go to the log.
        EXPECT_EQ(result.Error, "");
        if (c.logged) {
            expectOneEntry("An error occurred while authenticating", {"email"});
            EXPECT_EQ(fieldText(onlyEntry().data.at("email")), email);
        } else {
            expectNoEntry();
        }
    }
}

// The credentials must not go out before the owner of the port is known. A stranger's listener
// receives nothing at all, and the caller sees the same message as when nobody listens.
TEST_F(AppTest, AuthenticateNeverReachesAnotherUsersListener)
{
    peer_testing::ForeignListener stranger(peer_testing::Accepts::later);
    // A non-empty failure means the listener could not be set up, so there is nothing to test and
    // the case is skipped rather than failed.
    if (!stranger.failure().empty())
        GTEST_SKIP() << "the listener of another user cannot run here (" << stranger.failure()
                     << "): that needs root or CAP_SETUID";

    const auto result = appAt(stranger.port()).Authenticate(email, password);

    EXPECT_EQ(stranger.received(), "") << "the stranger saw the credentials";
    EXPECT_FALSE(result.Success);
    EXPECT_EQ(result.Message, connectionMessage);
    expectOneEntry("An error occurred while authenticating", {"email"});
    // The returned message does not mention the port, so the logged error has to: for port 40123
    // it must contain "port 40123".
    const std::string logged = fieldText(onlyEntry().data.at("error"));
    EXPECT_NE(logged.find("port " + std::to_string(stranger.port())), std::string::npos) << logged;
}

// Sandboxes and trimmed kernels may deny the socket diagnostics that tell who
// owns the engine's port; the login must still reach our own engine.
TEST_F(AppTest, AuthenticateReachesOurEngineWithoutSocketDiagnostics)
{
    if (const std::string why = peer_testing::whyNothingCanBeDenied(); !why.empty())
        GTEST_SKIP() << why;
    const application::App app
            = appWith("AUTHENTICATE_CMD", R"({"Error":"","Success":true,"Message":"ok"})");

    // Declared out here and filled by the lambda, so that only the login itself runs under the
    // denial, while the setup before it and the checks after it do not.
    commands::authenticate::Response result;
    peer_testing::runDenied(peer_testing::Denied::socketDiagnostics,
                            [&] { result = app.Authenticate(email, password); });

    EXPECT_TRUE(result.Success);
    EXPECT_EQ(result.Message, "ok");
    expectNoEntry();
}

TEST_F(AppTest, AuthenticateSendsTheCredentials)
{
    appWith("AUTHENTICATE_CMD", "{}").Authenticate("a<b@x.com", "pw");
    EXPECT_EQ(engine.requests(),
              std::vector<std::string>{R"({"Name":"AUTHENTICATE_CMD","Email":"a\u003cb@x.com",)"
                                       R"("Password":"pw"})"
                                       "\r\n"});
}

namespace {

// What the code-returning use cases hand back.
struct CodeResult
{
    // Absent and empty are different outcomes: a logout reply without an error text succeeds,
    // while one with an empty text counts as a failure.
    std::optional<std::string> Error;
    std::string Code;
    bool Success = false;

    // The responses are separate types that share these three members. Copying them into one type
    // lets a single table hold the cases of different commands.
    template<class Response>
    static CodeResult of(const Response &r)
    {
        return {r.Error, r.Code, r.Success};
    }
    friend bool operator==(const CodeResult &, const CodeResult &) = default;
};

// Used by the test framework to print a mismatch; "<absent>" keeps a missing error apart from an
// empty one.
std::ostream &operator<<(std::ostream &out, const CodeResult &r)
{
    return out << "{" << r.Error.value_or("<absent>") << ", " << r.Code << ", " << r.Success << "}";
}

// Error stays absent although the call failed, so a caller has to look at Success or Code to
// notice.
const CodeResult codeFallback{std::nullopt, "UNKNOWN_SERVER_ERROR", false};

} // namespace

// An empty Error means different things by command: for LOGOUT_CMD it is a failure even with
// Success true, while for VALIDATE_UPLOAD_FOLDER_CMD it is a normal reply that is returned and not
// logged. For the save and validate commands the expected Code follows Error:
// "NO_WRITE_PERMISSION" is repeated as the code, an empty text gives an empty code, and a save
// reply without Error gives "NO_ERROR".
TEST_F(AppTest, CodeUseCasesReturnTheReplyOrTheUnknownServerError)
{
    const std::vector<std::string> folders{"C:/a", "C:/b & c"};
    auto logout = [](const application::App &app) {
        return CodeResult::of(app.Logout());
    };
    auto save = [&](const application::App &app) {
        return CodeResult::of(app.SaveConfigs(folders, "C:/down"));
    };
    // Even with no folders and an empty path, both argument fields must appear in the entry when
    // the call fails.
    auto saveNothing = [](const application::App &app) {
        return CodeResult::of(app.SaveConfigs({}, ""));
    };
    auto validateUpload = [](const application::App &app) {
        return CodeResult::of(app.ValidateUploadFolder("C:/up"));
    };
    auto validateDownload = [](const application::App &app) {
        return CodeResult::of(app.ValidateDownloadFolder("C:/down"));
    };
    const std::string logoutFailed = "An error occurred while logouting";
    const std::string saveFailed = "An error occurred while saving user configs";
    const std::string uploadFailed = "An unknown error occurred while validating the upload folder";
    const std::string downloadFailed
            = "An unknown error occurred while validating the download folder";
    struct Case
    {
        std::string command;
        std::string reply;
        std::function<CodeResult(const application::App &)> call;
        CodeResult expected;
        std::string message; // empty: nothing logged
        std::set<std::string> fields;
    } cases[] = {
            {"LOGOUT_CMD",
             R"({"Error":null,"Success":true,"Code":"X"})",
             logout,
             {std::nullopt, "X", true},
             "",
             {}},
            {"LOGOUT_CMD",
             R"({"Error":"","Success":true})",
             logout,
             codeFallback,
             logoutFailed,
             {}},
            {"LOGOUT_CMD", noEngine, logout, codeFallback, logoutFailed, {}},
            {"SAVE_CONFIGS_CMD",
             R"({"Success":true})",
             save,
             {std::nullopt, "NO_ERROR", true},
             "",
             {}},
            {"SAVE_CONFIGS_CMD",
             R"({"Error":"NO_WRITE_PERMISSION","Success":false})",
             save,
             {"NO_WRITE_PERMISSION", "NO_WRITE_PERMISSION", false},
             "",
             {}},
            {"SAVE_CONFIGS_CMD",
             "{\"Success\":1}",
             save,
             codeFallback,
             saveFailed,
             {"upload_folders", "download_folder"}},
            {"SAVE_CONFIGS_CMD",
             noEngine,
             saveNothing,
             codeFallback,
             saveFailed,
             {"upload_folders", "download_folder"}},
            {"VALIDATE_UPLOAD_FOLDER_CMD",
             R"({"Error":"","Success":false})",
             validateUpload,
             {"", "", false},
             "",
             {}},
            {"VALIDATE_UPLOAD_FOLDER_CMD",
             noEngine,
             validateUpload,
             codeFallback,
             uploadFailed,
             {"path"}},
            {"VALIDATE_DOWNLOAD_FOLDER_CMD",
             R"({"Error":"NO_VALID_FOLDER","Success":false})",
             validateDownload,
             {"NO_VALID_FOLDER", "NO_VALID_FOLDER", false},
             "",
             {}},
            {"VALIDATE_DOWNLOAD_FOLDER_CMD",
             "[1]",
             validateDownload,
             codeFallback,
             downloadFailed,
             {"path"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command + " " + c.reply);
        hook->clear();
        EXPECT_EQ(c.call(appWith(c.command, c.reply)), c.expected);
        if (c.message.empty()) {
            expectNoEntry();
        } else {
            expectOneEntry(c.message, c.fields);
        }
    }
}

// expectOneEntry compares only the names of the use case's own fields; this test checks their
// values. The hook is not cleared between the three calls, so the entries are found in call order.
TEST_F(AppTest, LoggedArgumentsAreThosePassed)
{
    const std::vector<std::string> folders{"C:/a", "C:/b & c"};
    appWith("SAVE_CONFIGS_CMD", noEngine).SaveConfigs(folders, "C:/down");
    appWith("SAVE_CONFIGS_CMD", noEngine).SaveConfigs({}, "");
    appWith("VALIDATE_UPLOAD_FOLDER_CMD", noEngine).ValidateUploadFolder("C:/up");
    const auto entries = hook->entries();
    ASSERT_EQ(entries.size(), 3u);
    using Folders = std::vector<std::string>;
    // std::get throws if the field holds another type, so this also proves that the folders are
    // logged as a list and not as joined text.
    EXPECT_EQ(std::get<Folders>(entries[0].data.at("upload_folders").storage()), folders);
    EXPECT_EQ(fieldText(entries[0].data.at("download_folder")), "C:/down");
    EXPECT_EQ(std::get<Folders>(entries[1].data.at("upload_folders").storage()), Folders{});
    EXPECT_EQ(fieldText(entries[2].data.at("path")), "C:/up");
    // The code must survive the way into the log, so that a refused connection can be told from
    // other failures there.
    const ErrorValue logged = std::get<ErrorValue>(entries[2].data.at("error").storage());
    EXPECT_EQ(cairnworks::errors::GetCode(logged).String(), "NO_BACKEND_CONN_ERROR");
}

TEST_F(AppTest, ClientStatusFallsBackToUnknownErrorOnBothSides)
{
    using commands::clientstatus::Response;
    const std::string healthy
            = R"({"Error":"","Upload":{"ProcessingStatus":"STATUS_PROCESSING","TotalDocuments":9,)"
              R"("TotalSent":4,"HasDocumentError":true},"Download":{"ProcessingStatus":)"
              R"("STATUS_FINISHED","TotalDownloaded":3}})";
    // Error is empty here too, so the two statuses are what tells a caller that the request
    // failed.
    const Response fallback{"", {"STATUS_ERROR_UNKNOWN", 0, 0, false}, {"STATUS_ERROR_UNKNOWN", 0}};
    struct Case
    {
        std::string reply;
        Response expected;
        bool logged;
    } cases[] = {
            {healthy, {"", {"STATUS_PROCESSING", 9, 4, true}, {"STATUS_FINISHED", 3}}, false},
            {R"({"Error":"x","Upload":{"ProcessingStatus":"STATUS_PROCESSING","TotalSent":4,)"
             R"("HasDocumentError":true}})",
             fallback, true},
            {R"({"Upload":{"TotalSent":1.5}})", fallback, true},
            {noEngine, fallback, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply);
        hook->clear();
        EXPECT_EQ(appWith("GET_CLIENT_STATUS_CMD", c.reply).GetClientStatus(), c.expected);
        if (c.logged) {
            expectOneEntry("An unknown error occurred while getting client status", {});
        } else {
            expectNoEntry();
        }
    }
}

// Unlike the client status, these two keep what was decoded before or despite a failure: with
// "IsAuthenticated":"yes" the e-mail "u" is still returned, although the reply counts as neither
// decoded nor answered.
TEST_F(AppTest, ClientInformationAndFolderCheckReturnWhatWasDecoded)
{
    const std::string infoFailed = "An unknown error occurred while getting client information";
    const std::string checkFailed = "An error occurred while checking upload folders";
    using commands::checkuploadfolders::Folder;
    struct Case
    {
        std::string command;
        std::string reply;
        std::string message;
        // Whether the reply decoded whole. This can be true for a failure:
        // {"Error":"x","UserEmail":"u"} is decoded but not answered.
        bool decoded;
    } cases[] = {
            {"GET_CLIENT_INFO_CMD", R"({"Error":"","UserEmail":"u","IsAuthenticated":true})", "",
             true},
            {"GET_CLIENT_INFO_CMD", R"({"Error":"x","UserEmail":"u"})", infoFailed, true},
            {"GET_CLIENT_INFO_CMD", R"({"UserEmail":"u","IsAuthenticated":"yes"})", infoFailed,
             false},
            {"GET_CLIENT_INFO_CMD", noEngine, infoFailed, false},
            {"CHECK_UPLOAD_FOLDERS_CMD", R"({"Folders":[{"Code":"","Path":"C:/a"}]})", "", true},
            {"CHECK_UPLOAD_FOLDERS_CMD", R"({"Error":"","Folders":[{"Code":"","Path":"C:/a"}]})",
             checkFailed, true},
            {"CHECK_UPLOAD_FOLDERS_CMD", R"({"Folders":[{"Code":"","Path":"C:/a"}],"Error":5})",
             checkFailed, false},
            {"CHECK_UPLOAD_FOLDERS_CMD", noEngine, checkFailed, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command + " " + c.reply);
        hook->clear();
        const application::App app = appWith(c.command, c.reply);
        if (c.command == "GET_CLIENT_INFO_CMD") {
            const auto fetched = app.FetchClientInformation();
            EXPECT_EQ(fetched.reply.UserEmail, c.reply == noEngine ? "" : "u");
            // Only a reply that decoded whole and without an error is an answer.
            EXPECT_EQ(fetched.answered, c.message.empty());
            EXPECT_EQ(fetched.decoded, c.decoded);
            // The fetch has logged its failure already and the call below logs its own. Without
            // clearing, the failing cases would hold two entries and expectOneEntry would reject
            // them.
            hook->clear();
            EXPECT_EQ(app.GetClientInformation(), fetched.reply);
        } else {
            const auto fetched = app.FetchCheckedUploadFolders();
            const auto &check = fetched.reply;
            const std::vector<Folder> expected = c.reply == noEngine
                    ? std::vector<Folder>{}
                    : std::vector<Folder>{{"", "C:/a"}};
            EXPECT_EQ(check.Folders, expected);
            // The search text ends in a quote, so it matches an Error given as a string, even an
            // empty one. "Error":5 does not match, and the Error is then expected to be absent.
            EXPECT_EQ(check.Error.has_value(), c.reply.find("\"Error\":\"") != std::string::npos);
            // Even an empty error makes the check's reply a failure, not an
            // answer; it still decoded, unlike one with an error of the wrong kind.
            EXPECT_EQ(fetched.answered, c.message.empty());
            EXPECT_EQ(fetched.decoded, c.decoded);
            hook->clear();
            EXPECT_EQ(app.CheckUploadFolders().Folders, check.Folders);
        }
        if (c.message.empty()) {
            expectNoEntry();
        } else {
            expectOneEntry(c.message, {});
        }
    }
}

// The content of the reply plays no part: broken JSON and a reported error both pass silently, and
// only the missing engine leads to an entry.
TEST_F(AppTest, TourUpdatesFailOnlyOnTransport)
{
    struct Case
    {
        std::function<void(const application::App &)> call;
        std::string reply;
        std::string message;
    } cases[] = {
            {&application::App::UpdateMainTourStatus, "not json {", ""},
            {&application::App::UpdateConfigTourStatus, R"({"Error":"x"})", ""},
            {&application::App::UpdateMainTourStatus, noEngine,
             "An error occurred while updating main tour status"},
            {&application::App::UpdateConfigTourStatus, noEngine,
             "An error occurred while updating config tour status"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message + " " + c.reply);
        hook->clear();
        c.call(appWith("UPDATE_TOUR_CMD", c.reply));
        if (c.message.empty()) {
            expectNoEntry();
        } else {
            expectOneEntry(c.message, {});
        }
    }
    // Two requests for four cases, in table order: the calls to the refusing port never reach this
    // engine.
    EXPECT_EQ(engine.requests(),
              (std::vector<std::string>{
                      "{\"Name\":\"UPDATE_TOUR_CMD\",\"Type\":\"TOUR_MAIN\"}\r\n",
                      "{\"Name\":\"UPDATE_TOUR_CMD\",\"Type\":\"TOUR_CONFIG\"}\r\n"}));
}

// Ping hands its error to the caller instead of logging it. An engine that reports an error or
// sends broken JSON fails without a code, while a refused connection carries
// NO_BACKEND_CONN_ERROR, so the caller can tell the two apart.
TEST_F(AppTest, PingIsTheStatusCommandWithoutLogging)
{
    struct Case
    {
        std::string reply;
        bool failed;
        std::string code;
    } cases[] = {
            {R"({"Error":"","Upload":{"ProcessingStatus":"STATUS_DEFAULT"}})", false, ""},
            {R"({"Error":"starting"})", true, ""},
            {"{", true, ""},
            {noEngine, true, "NO_BACKEND_CONN_ERROR"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply);
        const ErrorValue err = appWith("GET_CLIENT_STATUS_CMD", c.reply).Ping();
        EXPECT_EQ(bool(err), c.failed);
        EXPECT_EQ(cairnworks::errors::GetCode(err).String(), c.code);
    }
    // The hook is not cleared in the loop, so this one check covers all four cases.
    expectNoEntry();
    EXPECT_EQ(engine.requests().front(), "{\"Name\":\"GET_CLIENT_STATUS_CMD\"}\r\n");
}

// When the process stops, the engine is ended under the use cases still
// waiting for it (here: the request runs out of time). Their failures are
// the stop's own doing: each falls back as usual and logs nothing, so
// nothing follows the stop's last entry. A use case that failed before the
// stop logged as always.
TEST_F(AppTest, UseCasesWaitingWhenTheStopBeginsFallBackWithoutLogging)
{
    engine.setAction("GET_CLIENT_STATUS_CMD", {.mode = Action::Mode::silent});
    engine.setAction("LOGOUT_CMD", {.mode = Action::Mode::reset});
    const application::App app = appAt(engine.port());
    // The deadline must leave enough time for the stop to begin after the request arrives. If it
    // ran out earlier, the failure would be logged as usual and the last check would fail.
    const application::App probe = app.WithDeadline(1s);
    // Shows that failures are logged before the stop, so the silence checked at the end is not
    // just a logger that records nothing.
    app.Logout();
    expectOneEntry("An error occurred while logouting", {});
    hook->clear();

    // The launch policy matters: a deferred call would not start until get(), and the wait below
    // would run out.
    auto waiting = std::async(std::launch::async, [&] { return probe.GetClientStatus(); });
    // One request from the logout plus one from the status call. Waiting for both makes sure that
    // the use case is already under way when the stop begins.
    ASSERT_TRUE(engine.waitForRequests(1 + 1, 5s));
    app.shutdown->Begin();

    // get() waits for the use case to finish, so an entry it logged late would already be in the
    // hook for the check below.
    EXPECT_EQ(waiting.get().Upload.ProcessingStatus, "STATUS_ERROR_UNKNOWN");
    EXPECT_TRUE(probe.shutdown->Begun()) << "copies share the stop";
    expectNoEntry();
}
