/*
 * Exercises a small client record kept as a JSON file. The tests put raw bytes at the store's
 * path, go through Read or Write, and compare both the returned record and error and what is left
 * on disk. Two rules run through them: a failed read leaves the store as it was, and a failed
 * write keeps what stood there without leaving a temporary file behind.
 */
#include "impl/storage/client/json_file.h"

#include "impl/file/utils.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace fs = std::filesystem;
namespace client = impl::storage::client;
using cairnworks::errors::ErrorValue;
using cairnworks::errors::Plain;
using client::GUIInformation;
using client::Information;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

class ClientStoreTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path()
                / ("json_file_test." + std::to_string(std::random_device{}()));
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string storePath() const { return (m_dir / client::kDatabaseFileName).string(); }

    void store(const std::string &content) const
    {
        // The unnamed stream is closed at the end of the statement, so the content is in the file
        // before the test calls Read.
        std::ofstream(storePath(), std::ios::binary) << content;
    }
    std::string stored() const
    {
        std::ifstream in(storePath(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Lists the whole directory and not just the store, so that a leftover temporary file shows up
    // in the comparison.
    std::vector<std::string> entries() const
    {
        std::vector<std::string> names;
        for (const fs::directory_entry &entry : fs::directory_iterator(m_dir))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path m_dir;
};

} // namespace

namespace impl::storage::client {

// Failures print the record as its JSON.
void PrintTo(const Information &i, std::ostream *os)
{
    *os << jsonrecord::Encode(i);
}

} // namespace impl::storage::client

TEST_F(ClientStoreTest, ReadsTheStoreAndWritesItBackExactly)
{
    store(R"({"CurrentVersion":"2.4.1","MacAddress":"00:1A:2B:3C:4D:5E",)"
          R"("GUI":{"Filename":"old.exe","PID":77}})");
    const client::dbClient db = client::NewJSONFileDatabase(storePath());
    auto [information, err] = db.Read();
    ASSERT_FALSE(err) << err.text();
    EXPECT_EQ(information, (Information{"2.4.1", "00:1A:2B:3C:4D:5E", {"old.exe", 77}}));

    // With this mask a file created as 0644 would end up as 0600. The check below still expects
    // 0644, so Write has to set the permissions regardless of the mask. The mask belongs to the
    // whole process and is restored before the assertion, which may leave the test early.
    const mode_t previous = ::umask(077);
    information.GUI = {"front.exe", 4242};
    err = db.Write(information);
    ::umask(previous);
    ASSERT_FALSE(err) << err.text();
    EXPECT_EQ(stored(),
              R"({"CurrentVersion":"2.4.1","MacAddress":"00:1A:2B:3C:4D:5E",)"
              R"("GUI":{"Filename":"front.exe","PID":4242}})");
    EXPECT_EQ(fs::status(storePath()).permissions() & fs::perms::mask,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read
                      | fs::perms::others_read);
    EXPECT_THAT(entries(), ElementsAre(client::kDatabaseFileName));
}

TEST_F(ClientStoreTest, WriteBackKeepsOnlyTheRecordsKeysInItsSpelling)
{
    struct Case
    {
        std::string content;
        Information read;
        std::string writtenBack;
    };
    // The cases in turn: keys match whatever their case; unknown keys are dropped, nested ones
    // too, and missing ones become empty or 0; "&", "<" and ">" are read as they are but written
    // as escapes; and a bare null reads as an empty record without an error.
    const Case cases[] = {
            {R"({"currentversion":"1","MACADDRESS":"m","gui":{"filename":"f","pid":5}})",
             {"1", "m", {"f", 5}},
             R"({"CurrentVersion":"1","MacAddress":"m","GUI":{"Filename":"f","PID":5}})"},
            {R"({"Extra":{"deep":[1,2]},"MacAddress":"m","GUI":{"Old":true},"Installer":"x"})",
             {"", "m", {}},
             R"({"CurrentVersion":"","MacAddress":"m","GUI":{"Filename":"","PID":0}})"},
            {R"({"CurrentVersion":"1","MacAddress":"00:11&22<>"})",
             {"1", "00:11&22<>", {}},
             R"({"CurrentVersion":"1","MacAddress":"00:11\u002622\u003c\u003e","GUI":{"Filename":"","PID":0}})"},
            {"null", {}, R"({"CurrentVersion":"","MacAddress":"","GUI":{"Filename":"","PID":0}})"},
    };
    const client::dbClient db = client::NewJSONFileDatabase(storePath());
    for (const Case &c : cases) {
        store(c.content);
        const auto [information, err] = db.Read();
        EXPECT_FALSE(err) << c.content << ": " << err.text();
        EXPECT_EQ(information, c.read) << c.content;
        EXPECT_FALSE(db.Write(information));
        EXPECT_EQ(stored(), c.writtenBack);
    }
}

TEST_F(ClientStoreTest, MissingStoreOrDirectoryInItsPlaceIsNotFound)
{
    const client::dbClient db = client::NewJSONFileDatabase(storePath());
    const std::string notFound = "Client database [" + storePath() + "] not found";
    EXPECT_EQ(db.Read().second.text(), notFound);

    // The same path now exists but is a directory, and the message must not differ from that for a
    // missing file.
    fs::create_directory(storePath());
    const auto [information, err] = db.Read();
    EXPECT_EQ(err.text(), notFound);
    EXPECT_EQ(information, Information{});
    EXPECT_TRUE(fs::is_directory(storePath()));
}

TEST_F(ClientStoreTest, BadContentGivesAClearErrorAndLeavesTheFileAlone)
{
    struct Case
    {
        const char *what;
        std::string content;
        std::string mentions;
    };
    // The nested case is well-formed JSON, so its error has to come from a depth limit and not
    // from the syntax. The huge case is valid too: 15 bytes before the text and 2 after it put the
    // file 17 bytes over kMaxDatabaseBytes.
    const Case cases[] = {
            {"empty", "", "invalid JSON"},
            {"not JSON", "MAC=00:11", "invalid JSON"},
            {"truncated", R"({"CurrentVersion":"1","MacAddress":"0)", "invalid JSON"},
            {"an array", R"([{"MacAddress":"m"}])", "array"},
            {"a text for the process id", R"({"GUI":{"PID":"12"}})", "GUI.PID"},
            {"deeply nested", std::string(100'000, '[') + std::string(100'000, ']'),
             "nested deeper"},
            {"huge", R"({"MacAddress":")" + std::string(client::kMaxDatabaseBytes, 'a') + "\"}",
             "is larger than"},
    };
    const client::dbClient db = client::NewJSONFileDatabase(storePath());
    for (const Case &c : cases) {
        store(c.content);
        const auto [information, err] = db.Read();
        ASSERT_TRUE(err) << c.what;
        EXPECT_THAT(err.text(), HasSubstr(c.mentions)) << c.what;
        // Compared byte for byte, so a read may not repair, truncate or replace content it cannot
        // use.
        EXPECT_EQ(stored(), c.content) << c.what;
    }
}

TEST_F(ClientStoreTest, SomethingOtherThanAFileIsAnUnreadableStore)
{
    struct Case
    {
        const char *what;
        std::function<void(const std::string &)> make;
    };
    // Opening a pipe for reading normally waits for a writer, and /dev/zero has no end, so reading
    // either like a file could hang the test. The link also shows that the kind of its target
    // counts.
    const Case cases[] = {
            {"a named pipe",
             [](const std::string &p) {
                 ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0);
             }},
            {"a link to an endless device",
             [](const std::string &p) {
                 fs::create_symlink("/dev/zero", p);
             }},
    };
    const client::dbClient db = client::NewJSONFileDatabase(storePath());
    for (const Case &c : cases) {
        // Clears what the previous case made; for a link this removes the link and not its target.
        // In the first round there is nothing to remove, which is no error.
        fs::remove(storePath());
        c.make(storePath());
        const auto [information, err] = db.Read();
        ASSERT_TRUE(err) << c.what;
        EXPECT_THAT(err.text(), HasSubstr("not a regular file")) << c.what;
        EXPECT_EQ(information, Information{}) << c.what;
    }
}

TEST_F(ClientStoreTest, WrongKindStillDecodesTheOtherKeys)
{
    // 1.5 is no whole number, so PID stays 0 and an error is returned. Filename stands before it
    // and MacAddress after it, which shows that decoding goes on past the bad value.
    store(R"({"CurrentVersion":"1","GUI":{"Filename":"f","PID":1.5},"MacAddress":"m"})");
    const auto [information, err] = client::NewJSONFileDatabase(storePath()).Read();
    EXPECT_TRUE(err);
    EXPECT_EQ(information, (Information{"1", "m", {"f", 0}}));
}

TEST_F(ClientStoreTest, WriteFailingHalfWayKeepsTheOldStore)
{
    const std::string old
            = R"({"CurrentVersion":"1","MacAddress":"m","GUI":{"Filename":"f","PID":1}})";
    store(old);
    // Builds the database with its own write function, which passes a failing step to ReplaceFile.
    // That step gets the temporary file's path and fails only if the file has content; were it
    // still empty, Write would succeed and the check of the error text would catch it.
    const client::dbClient db(storePath(), [](std::string_view text, const std::string &path) {
        return impl::file::ReplaceFile(text, path, [](const std::string &temporary) {
            // The new content is complete on disk when the failure strikes.
            return fs::file_size(temporary) > 0 ? Plain("no space left on device") : ErrorValue();
        });
    });
    const ErrorValue err = db.Write(Information{"2", "n", {"g", 2}});
    EXPECT_EQ(err.text(), "no space left on device");
    EXPECT_EQ(stored(), old);
    EXPECT_THAT(entries(), ElementsAre(client::kDatabaseFileName));
    EXPECT_EQ(db.Read().first, (Information{"1", "m", {"f", 1}}));
}

TEST_F(ClientStoreTest, WriteOverADirectoryFailsAndLeavesNoTemporaryFile)
{
    // The child directory is there to prove afterwards that the directory in the store's place was
    // neither replaced nor emptied.
    fs::create_directories(fs::path(storePath()) / "inside");
    EXPECT_TRUE(client::NewJSONFileDatabase(storePath()).Write(Information{"1", "m", {}}));
    EXPECT_THAT(entries(), ElementsAre(client::kDatabaseFileName));
    EXPECT_TRUE(fs::is_directory(fs::path(storePath()) / "inside"));
}
