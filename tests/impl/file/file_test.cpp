#include "impl/file/uri_windows.h"
#include "impl/file/utils.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <sys/stat.h>

namespace fs = std::filesystem;
namespace file = impl::file;
using cairnworks::errors::ErrorValue;
using cairnworks::errors::Plain;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

class FileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("file_test." + std::to_string(std::random_device{}()));
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string path(const std::string &name) const { return (m_dir / name).string(); }

    static std::string contentOf(const std::string &path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static void put(const std::string &path, const std::string &content)
    {
        std::ofstream(path, std::ios::binary) << content;
    }
    static fs::perms bitsOf(const std::string &path)
    {
        return fs::status(path).permissions() & fs::perms::mask;
    }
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

// Sets the process umask for one scope.
class Umask
{
public:
    explicit Umask(mode_t mask)
        : m_old(::umask(mask))
    { }
    ~Umask() { ::umask(m_old); }

private:
    mode_t m_old;
};

constexpr fs::perms kBits0644 = fs::perms::owner_read | fs::perms::owner_write
        | fs::perms::group_read | fs::perms::others_read;

} // namespace

TEST_F(FileTest, ExistsOnlyForEntriesThatAreNoDirectory)
{
    put(path("regular"), "x");
    fs::create_directory(path("dir"));
    fs::create_symlink(path("regular"), path("link-to-file"));
    fs::create_directory_symlink(path("dir"), path("link-to-dir"));
    fs::create_symlink(path("missing"), path("dangling"));

    struct Case
    {
        std::string path;
        bool exists;
    };
    const Case cases[] = {
            {path("regular"), true},
            {path("link-to-file"), true},
            {path("dir"), false},
            {path("link-to-dir"), false},
            {path("missing"), false},
            {path("dangling"), false},
            {path("regular") + "/below", false},
            {"", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(file::Exists(c.path), c.exists) << c.path;
}

TEST_F(FileTest, NewFileWritesTheWholeContentWithBits0644)
{
    const Umask open(0);
    const std::string bytes("{\"a\":1}\0\xff", 9);
    EXPECT_FALSE(file::NewFile(bytes, path("created")));
    EXPECT_EQ(contentOf(path("created")), bytes);
    EXPECT_EQ(bitsOf(path("created")), kBits0644);

    // A longer file is truncated, not overwritten in part; its bits stay.
    put(path("existing"), std::string(1000, 'o'));
    fs::permissions(path("existing"), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_FALSE(file::NewFile("new", path("existing")));
    EXPECT_EQ(contentOf(path("existing")), "new");
    EXPECT_EQ(bitsOf(path("existing")), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(FileTest, NewFileReportsTheFileSystemsError)
{
    fs::create_directory(path("dir"));
    const struct
    {
        std::string path;
    } cases[] = {{path("missing-dir/file")}, {path("dir")}};
    for (const auto &c : cases) {
        const ErrorValue err = file::NewFile("x", c.path);
        ASSERT_TRUE(err) << c.path;
        EXPECT_THAT(err.text(), HasSubstr(c.path));
    }
}

TEST_F(FileTest, ReadFileReturnsTheExactBytes)
{
    std::string bytes;
    for (int i = 0; i < 200'000; ++i)
        bytes += static_cast<char>(i * 7);
    put(path("data"), bytes);
    const auto [content, err] = file::ReadFile(path("data"));
    EXPECT_FALSE(err);
    EXPECT_EQ(content, bytes);

    put(path("empty"), "");
    EXPECT_EQ(file::ReadFile(path("empty")), std::make_pair(std::string(), ErrorValue()));
}

TEST_F(FileTest, ReadFileFailsForMissingFilesAndDirectories)
{
    fs::create_directory(path("dir"));
    for (const std::string &p : {path("missing"), path("dir")}) {
        const auto [content, err] = file::ReadFile(p);
        ASSERT_TRUE(err) << p;
        EXPECT_THAT(err.text(), HasSubstr(p));
        EXPECT_TRUE(content.empty());
    }
}

TEST_F(FileTest, ReplaceFileSwapsInTheNewContentWithBits0644)
{
    const Umask strict(077);
    put(path("client.bin"), std::string(1000, 'o'));
    fs::permissions(path("client.bin"), fs::perms::owner_read | fs::perms::owner_write);

    EXPECT_FALSE(file::ReplaceFile("new", path("client.bin")));
    EXPECT_EQ(contentOf(path("client.bin")), "new");
    EXPECT_EQ(bitsOf(path("client.bin")), kBits0644);
    EXPECT_THAT(entries(), ElementsAre("client.bin"));

    EXPECT_FALSE(file::ReplaceFile("created", path("fresh")));
    EXPECT_EQ(contentOf(path("fresh")), "created");
    EXPECT_EQ(bitsOf(path("fresh")), kBits0644);
}

TEST_F(FileTest, ReplaceFileFailingHalfWayKeepsTheOldFile)
{
    put(path("client.bin"), "old content");
    std::string seen;
    const ErrorValue err = file::ReplaceFile(
            "new content", path("client.bin"), [&](const std::string &temporary) {
                EXPECT_EQ(fs::path(temporary).parent_path(), m_dir);
                seen = contentOf(temporary);
                return Plain("disk full");
            });
    EXPECT_EQ(err.text(), "disk full");
    EXPECT_EQ(seen, "new content");
    EXPECT_EQ(contentOf(path("client.bin")), "old content");
    EXPECT_THAT(entries(), ElementsAre("client.bin"));
}

TEST_F(FileTest, ReplaceFileThatCannotRenameLeavesNoTemporaryFile)
{
    // A non-empty directory in the target's place refuses the rename.
    fs::create_directories(path("client.bin/inside"));
    const ErrorValue err = file::ReplaceFile("x", path("client.bin"));
    ASSERT_TRUE(err);
    EXPECT_THAT(err.text(), HasSubstr("client.bin"));
    EXPECT_THAT(entries(), ElementsAre("client.bin"));
    EXPECT_TRUE(fs::is_directory(path("client.bin/inside")));

    EXPECT_TRUE(file::ReplaceFile("x", path("missing-dir/client.bin")));
    EXPECT_THAT(entries(), ElementsAre("client.bin"));
}

TEST(FileSchemes, LongestPrefixFirst)
{
    EXPECT_THAT(file::GetAvailableSchemes(), ElementsAre("file:///", "file:"));
}
