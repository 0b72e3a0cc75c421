/*
 * Checks both directions of the command records without a socket: the JSON that Encode writes, and
 * the record and error that NewResponse makes of a reply line. The error tests sort the commands
 * into three groups by what an Error key means to them, and reduce the differently typed results
 * to one Outcome so that the same reply lines can run through every command of a group. The
 * remaining tests compare whole records, also those returned beside an error, since decoding fills
 * what it can.
 */
#include "client/commands/authenticate/command.h"
#include "client/commands/checkuploadfolders/command.h"
#include "client/commands/clientinfo/command.h"
#include "client/commands/clientstatus/command.h"
#include "client/commands/logout/command.h"
#include "client/commands/saveconfigs/command.h"
#include "client/commands/tour/command.h"
#include "client/commands/validatedownload/command.h"
#include "client/commands/validateupload/command.h"

#include "cairnworks/errors/errors.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace commands = client::commands;
using cairnworks::errors::ErrorValue;

namespace {

std::string encoded(const commands::CommandInterface &command)
{
    auto [json, err] = command.Encode();
    EXPECT_FALSE(err) << err.text();
    return json;
}

} // namespace

TEST(CommandsEncode, WritesCompactJsonWithNameFirstAndKeysInDeclarationOrder)
{
    struct Case
    {
        std::string json;
        std::string expected;
    } cases[] = {
            {encoded(commands::clientstatus::NewCommand()), R"({"Name":"GET_CLIENT_STATUS_CMD"})"},
            {encoded(commands::clientinfo::NewCommand()), R"({"Name":"GET_CLIENT_INFO_CMD"})"},
            {encoded(commands::checkuploadfolders::NewCommand()),
             R"({"Name":"CHECK_UPLOAD_FOLDERS_CMD"})"},
            {encoded(commands::authenticate::NewCommand("a<b@x.com", "p\"w\\d")),
             R"({"Name":"AUTHENTICATE_CMD","Email":"a\u003cb@x.com","Password":"p\"w\\d"})"},
            {encoded(commands::logout::NewCommand()), R"({"Name":"LOGOUT_CMD","Path":""})"},
            {encoded(commands::saveconfigs::NewCommand({}, "D")),
             R"({"Name":"SAVE_CONFIGS_CMD","UploadFolders":null,"DownloadFolder":"D"})"},
            {encoded(commands::saveconfigs::NewCommand({"C:/Docs & Files", "C:\\Docs"}, "é/x>y")),
             R"({"Name":"SAVE_CONFIGS_CMD","UploadFolders":["C:/Docs \u0026 Files","C:\\Docs"],)"
             R"("DownloadFolder":"é/x\u003ey"})"},
            {encoded(commands::validateupload::NewCommand("/up\tload")),
             R"({"Name":"VALIDATE_UPLOAD_FOLDER_CMD","Path":"/up\tload"})"},
            {encoded(commands::validatedownload::NewCommand("/down")),
             R"({"Name":"VALIDATE_DOWNLOAD_FOLDER_CMD","Path":"/down"})"},
            {encoded(commands::tour::NewCommand(commands::tour::tourMain)),
             R"({"Name":"UPDATE_TOUR_CMD","Type":"TOUR_MAIN"})"},
            {encoded(commands::tour::NewCommand(commands::tour::tourConfig)),
             R"({"Name":"UPDATE_TOUR_CMD","Type":"TOUR_CONFIG"})"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.json, c.expected);
    // 32 is 4 for Name, 21 for its value, 4 quotes, a colon and 2 braces, so no line end is
    // included; the client appends that when it sends.
    EXPECT_EQ(cases[0].json.size(), 32u);
}

namespace {

// What a use case sees of a reply, whatever its command.
struct Outcome
{
    // Kept apart from the text, because an Error of "" is a failure with an empty text in one of
    // the groups.
    bool failed = false;
    std::string errorText;
    std::string errorCode; // GetCode of the failure
    std::string resultCode; // Code of the error-as-code group
};

template<class Response>
Outcome outcome(const std::pair<Response, ErrorValue> &decoded, std::string resultCode = {})
{
    return {bool(decoded.second), decoded.second.text(),
            cairnworks::errors::GetCode(decoded.second).String(), std::move(resultCode)};
}

template<class Response>
Outcome withCode(const std::pair<Response, ErrorValue> &decoded)
{
    return outcome(decoded, decoded.first.Code);
}

using Decoder = std::function<Outcome(std::string_view)>;
using Group = std::map<std::string, Decoder>;

// Here a missing, null or empty Error means success, and a non-empty string becomes the text of
// the failure.
const Group textErrorGroup{
        {"authenticate",
         [](auto l) {
             return outcome(commands::authenticate::NewResponse(l));
         }},
        {"clientinfo",
         [](auto l) {
             return outcome(commands::clientinfo::NewResponse(l));
         }},
        {"clientstatus",
         [](auto l) {
             return outcome(commands::clientstatus::NewResponse(l));
         }},
};
// Here only a missing or null Error means success: a present one is a failure even when it is "".
const Group optionalErrorGroup{
        {"logout",
         [](auto l) {
             return outcome(commands::logout::NewResponse(l));
         }},
        {"checkuploadfolders",
         [](auto l) {
             return outcome(commands::checkuploadfolders::NewResponse(l));
         }},
};
// Here the Error text becomes the record's Code and the call succeeds; a missing or null Error
// gives NO_ERROR, and "" gives an empty Code. Only a reply that cannot be decoded is a failure.
const Group errorAsCodeGroup{
        {"saveconfigs",
         [](auto l) {
             return withCode(commands::saveconfigs::NewResponse(l));
         }},
        {"validateupload",
         [](auto l) {
             return withCode(commands::validateupload::NewResponse(l));
         }},
        {"validatedownload",
         [](auto l) {
             return withCode(commands::validatedownload::NewResponse(l));
         }},
};

// The expected outcome; a null errorText accepts any text (a decoding failure's).
struct Expect
{
    bool failed;
    const char *errorText;
    const char *resultCode = "";
};

const Expect ok{false, ""};
const Expect decodingFailure{true, nullptr};

void check(const Group &group, std::string_view reply, const Expect &expect)
{
    for (const auto &[name, decode] : group) {
        SCOPED_TRACE(name);
        const Outcome got = decode(reply);
        EXPECT_EQ(got.failed, expect.failed);
        // The null has to be sorted out first, since comparing a std::string with a null pointer
        // is undefined.
        if (expect.errorText) {
            EXPECT_EQ(got.errorText, expect.errorText);
        }
        // An empty code sets these failures apart from those of the transport, which carry
        // NO_BACKEND_CONN_ERROR.
        EXPECT_EQ(got.errorCode, "") << "reply failures carry no code";
        EXPECT_EQ(got.resultCode, expect.resultCode);
    }
}

} // namespace

TEST(CommandsReplyGroups, ErrorKeyBecomesTheOutcomeByGroup)
{
    // Every row runs through all eight decoders. The rows fix that key case is ignored, that the
    // last of two equal keys wins ("b"), that null decodes like {}, and that a byte that is not
    // UTF-8 becomes U+FFFD, the bytes ef bf bd. A second value after the first is a decoding
    // failure.
    struct Row
    {
        // A std::string because one row is built at run time: 200,000 brackets nested 100,000
        // deep, which must end in an error and not exhaust the stack.
        std::string reply;
        Expect textError;
        Expect optionalError;
        Expect errorAsCode;
    } rows[] = {
            {"{}\n", ok, ok, {false, "", "NO_ERROR"}},
            {"{\"Error\":null}\n", ok, ok, {false, "", "NO_ERROR"}},
            {"null\n", ok, ok, {false, "", "NO_ERROR"}},
            {"{\"Code\":\"ABC\"}\n", ok, ok, {false, "", "NO_ERROR"}},
            {"{\"Error\":\"\"}\n", ok, {true, ""}, {false, "", ""}},
            {" {\"Error\":\"\"} \r\n", ok, {true, ""}, {false, "", ""}},
            {"{\"Error\":\"x\"}\n", {true, "x"}, {true, "x"}, {false, "", "x"}},
            {"{\"error\":\"NO_WRITE_PERMISSION\",\"Code\":\"ABC\"}\n",
             {true, "NO_WRITE_PERMISSION"},
             {true, "NO_WRITE_PERMISSION"},
             {false, "", "NO_WRITE_PERMISSION"}},
            {"{\"Error\":\"a\",\"Error\":\"b\"}\n", {true, "b"}, {true, "b"}, {false, "", "b"}},
            {"{\"Error\":\"bad\xff\"}\n",
             {true, "bad\xef\xbf\xbd"},
             {true, "bad\xef\xbf\xbd"},
             {false, "", "bad\xef\xbf\xbd"}},
            {"not json\n", decodingFailure, decodingFailure, decodingFailure},
            {"{\"Error\":\"x\"} {}\n", decodingFailure, decodingFailure, decodingFailure},
            {"{\"Error\":5}\n", decodingFailure, decodingFailure, decodingFailure},
            {"[]\n", decodingFailure, decodingFailure, decodingFailure},
            {"\"text\"\n", decodingFailure, decodingFailure, decodingFailure},
            {"42\n", decodingFailure, decodingFailure, decodingFailure},
            {"\n", decodingFailure, decodingFailure, decodingFailure},
            {std::string(100'000, '[') + std::string(100'000, ']') + "\n", decodingFailure,
             decodingFailure, decodingFailure},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.reply.substr(0, 40));
        check(textErrorGroup, row.reply, row.textError);
        check(optionalErrorGroup, row.reply, row.optionalError);
        check(errorAsCodeGroup, row.reply, row.errorAsCode);
    }
}

TEST(CommandsReplyGroups, ErrorAsCodeKeepsTheReplysSuccessAndDecodedCodeOnFailure)
{
    struct Case
    {
        const char *reply;
        // In the order Error, Code, Success. A Code of "ABC" in the reply is replaced by NO_ERROR
        // once decoding succeeds, but survives in the last case, where the string "true" for
        // Success makes it fail before that step. Success is taken as sent, even beside an Error.
        commands::saveconfigs::Response expected;
        bool failed;
    } cases[] = {
            {R"({"Success":true})", {std::nullopt, "NO_ERROR", true}, false},
            {R"({"Error":"NO_WRITE_PERMISSION","Success":false})",
             {"NO_WRITE_PERMISSION", "NO_WRITE_PERMISSION", false},
             false},
            {R"({"Error":"NO_VALID_FOLDER","Success":true})",
             {"NO_VALID_FOLDER", "NO_VALID_FOLDER", true},
             false},
            {R"({"Error":null,"Code":"ABC","success":true})",
             {std::nullopt, "NO_ERROR", true},
             false},
            {R"({"Code":"ABC","Success":"true"})", {std::nullopt, "ABC", false}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply);
        auto [reply, err] = commands::saveconfigs::NewResponse(c.reply);
        EXPECT_EQ(reply, c.expected);
        EXPECT_EQ(bool(err), c.failed);
    }
}

TEST(CommandsReplies, RecordsAreFilledAsFarAsDecodedAlsoOnFailure)
{
    {
        auto [reply, err] = commands::authenticate::NewResponse(
                R"({"success":true,"Message":"m","Extra":{"x":[1,2]}})");
        EXPECT_FALSE(err);
        EXPECT_EQ(reply, (commands::authenticate::Response{"", true, "m"}));
    }
    {
        // The wrong type of Success leaves it false but does not end the decoding: Message comes
        // after it and is still filled in.
        auto [reply, err]
                = commands::authenticate::NewResponse(R"({"Success":"true","Message":"m"})");
        EXPECT_TRUE(err);
        EXPECT_EQ(reply, (commands::authenticate::Response{"", false, "m"}));
    }
    {
        auto [reply, err]
                = commands::logout::NewResponse(R"({"Error":null,"Success":true,"Code":"X"})");
        EXPECT_FALSE(err);
        // The order here is Error, Success, Code, other than in saveconfigs. Code is kept as sent,
        // because logout does not derive it from Error.
        EXPECT_EQ(reply, (commands::logout::Response{std::nullopt, true, "X"}));
    }
    {
        auto [reply, err] = commands::logout::NewResponse(R"({"Error":"","Success":true})");
        ASSERT_TRUE(err);
        EXPECT_EQ(err.text(), "");
        EXPECT_EQ(reply, (commands::logout::Response{"", true, ""}));
    }
}

TEST(CommandsReplies, ClientInformationDecodesEveryKey)
{
    auto [reply, err] = commands::clientinfo::NewResponse(
            R"({"Error":"","ClientWebDetailLink":"https://w/1","ClientHostname":"host",)"
            R"("UploadFolders":["C:/a","C:/b"],"DownloadFolder":"C:/d","UserEmail":"u@x",)"
            R"("IsAuthenticated":true,"LogsPath":"C:/logs","IsMainTourViewed":true,)"
            R"("IsConfigTourViewed":false})"
            "\n");
    EXPECT_FALSE(err);
    // Fields not set below, Error and IsConfigTourViewed, have in the reply the values they start
    // with.
    commands::clientinfo::Response expected;
    expected.ClientWebDetailLink = "https://w/1";
    expected.ClientHostname = "host";
    expected.UploadFolders = {"C:/a", "C:/b"};
    expected.DownloadFolder = "C:/d";
    expected.UserEmail = "u@x";
    expected.IsAuthenticated = true;
    expected.LogsPath = "C:/logs";
    expected.IsMainTourViewed = true;
    EXPECT_EQ(reply, expected);

    auto [failed, failure] = commands::clientinfo::NewResponse(R"({"Error":"x","UserEmail":"u"})");
    EXPECT_EQ(failure.text(), "x");
    EXPECT_EQ(failed.UserEmail, "u");
}

TEST(CommandsReplies, ClientStatusKeepsItsPartsAndRejectsWrongNumbers)
{
    using commands::clientstatus::Response;
    struct Case
    {
        const char *reply;
        bool failed;
        // Upload is status, TotalDocuments, TotalSent, HasDocumentError; Download is status,
        // TotalDownloaded. Numbers have to be integers of 64 bits: 9223372036854775807 is 2^63 - 1
        // and fits, one more does not, and 1e3 is refused for its notation although it equals
        // 1000. A refused value keeps its default while its neighbours are filled in, so 1.5 for
        // TotalSent leaves 0 and still takes 7 documents.
        Response expected;
    } cases[] = {
            {R"({"Error":"","Upload":{"ProcessingStatus":"STATUS_PROCESSING","TotalDocuments":9,)"
             R"("TotalSent":4,"HasDocumentError":true},"Download":{"ProcessingStatus":)"
             R"("STATUS_FINISHED","TotalDownloaded":3}})",
             false,
             {"", {"STATUS_PROCESSING", 9, 4, true}, {"STATUS_FINISHED", 3}}},
            {R"({"Error":"busy","Upload":{"ProcessingStatus":"STATUS_DEFAULT","TotalSent":2}})",
             true,
             {"busy", {"STATUS_DEFAULT", 0, 2, false}, {}}},
            {R"({"Upload":{"TotalSent":1.5,"TotalDocuments":7}})",
             true,
             {"", {"", 7, 0, false}, {}}},
            {R"({"Upload":{"TotalSent":9223372036854775807}})",
             false,
             {"", {"", 0, 9223372036854775807, false}, {}}},
            {R"({"Upload":{"TotalSent":9223372036854775808}})", true, {}},
            {R"({"Upload":{"TotalSent":-9223372036854775809}})", true, {}},
            {R"({"Upload":{"TotalSent":1e3}})", true, {}},
            {R"({"Upload":[],"Download":{"TotalDownloaded":5}})", true, {"", {}, {"", 5}}},
            {R"({"Upload":null,"Download":null})", false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply);
        auto [reply, err] = commands::clientstatus::NewResponse(c.reply);
        EXPECT_EQ(bool(err), c.failed) << err.text();
        // Compared for failing cases too: an array for Upload leaves that part empty but
        // Download's 5 arrives, while null for both parts is no error.
        EXPECT_EQ(reply, c.expected);
    }
}

TEST(CommandsReplies, FolderCheckDecodesItsFolders)
{
    using commands::checkuploadfolders::Folder;
    {
        // A null list decodes to an empty one without an error, the counterpart of the null that
        // saveconfigs writes for an empty list.
        auto [reply, err] = commands::checkuploadfolders::NewResponse(R"({"Folders":null})");
        EXPECT_FALSE(err);
        EXPECT_TRUE(reply.Folders.empty());
    }
    {
        // The folders are decoded despite the Error, and the keys inside them match in lower case
        // too.
        auto [reply, err] = commands::checkuploadfolders::NewResponse(
                R"({"Error":"x","Folders":[{"Code":"NO_READ_PERMISSION","Path":"C:/a"},)"
                R"({"code":"","path":"C:/b"}]})");
        EXPECT_EQ(err.text(), "x");
        EXPECT_EQ(reply.Folders,
                  (std::vector<Folder>{{"NO_READ_PERMISSION", "C:/a"}, {"", "C:/b"}}));
    }
}
