/*
 * Exercises the helpers of impl::file (Exists, NewFile, ReadFile, ReplaceFile) against the real
 * file system, inside a temporary directory that the fixture makes for each test and removes
 * afterwards. An ErrorValue is true when it carries an error, so EXPECT_FALSE around a call means
 * that the call succeeded. Files are set up and checked with the fixture's own stream helpers, so
 * a fault in one tested function cannot hide a fault in another. Two scope guards change the
 * process's umask or capabilities and restore them on leaving the scope. Several ReplaceFile tests
 * end by listing the directory, which would reveal a leftover temporary file.
 */
#include "impl/file/utils.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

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
        // The random suffix keeps tests that run at the same time in separate processes out of
        // each other's directory.
        m_dir = fs::temp_directory_path() / ("file_test." + std::to_string(std::random_device{}()));
        fs::create_directories(m_dir);
    }
    // Runs after a failed ASSERT too. remove_all deletes symlinks themselves, not what they point
    // to.
    void TearDown() override { fs::remove_all(m_dir); }

    std::string path(const std::string &name) const { return (m_dir / name).string(); }

    // Yields an empty string for a file that cannot be opened, so on its own it does not tell a
    // missing file from an empty one.
    static std::string contentOf(const std::string &path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static void put(const std::string &path, const std::string &content)
    {
        // The unnamed stream is closed at the end of the statement, so the content is written
        // before the next line runs. An existing file is truncated and keeps its bits.
        std::ofstream(path, std::ios::binary) << content;
    }
    // Follows symlinks. The mask also keeps the set-id and sticky bits, so comparing with == would
    // notice those as well.
    static fs::perms bitsOf(const std::string &path)
    {
        return fs::status(path).permissions() & fs::perms::mask;
    }
    std::vector<std::string> entries() const
    {
        std::vector<std::string> names;
        for (const fs::directory_entry &entry : fs::directory_iterator(m_dir))
            names.push_back(entry.path().filename().string());
        // Directory iteration has no specified order; ElementsAre needs a fixed one. Only the top
        // level is listed.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path m_dir;
};

// Sets the process umask for one scope.
class Umask
{
public:
    // umask returns the previous mask, which the destructor puts back. The mask belongs to the
    // whole process, not to one thread.
    explicit Umask(mode_t mask)
        : m_old(::umask(mask))
    { }
    ~Umask() { ::umask(m_old); }

private:
    mode_t m_old;
};

// Makes permission bits bind for one scope even when the tests run as root,
// by lowering the capabilities that bypass them; a no-op for other users.
class PermissionsBind
{
public:
    PermissionsBind()
    {
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        // Version 3 of the capability interface spreads the sets over two 32-bit words. Both
        // capabilities cleared here have numbers below 32, so only the first word changes.
        __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
        constexpr unsigned bypass = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
        // Only the effective set is lowered. The permitted set stays as it was, which is what lets
        // the destructor raise the capabilities again.
        lowered[0].effective &= ~bypass;
        m_lowered = ::syscall(SYS_capset, &m_header, lowered) == 0;
    }
    ~PermissionsBind()
    {
        if (m_lowered)
            ::syscall(SYS_capset, &m_header, m_saved);
    }

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_lowered = false;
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
    // The path below a regular file fails with "not a directory" rather than "no such file", and
    // must count as absent just the same.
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
    // With no umask the bits NewFile asks for arrive unfiltered. Under the common 022, a request
    // for 0666 would also end as 0644 and pass unnoticed.
    const Umask open(0);
    // Seven characters of JSON, a NUL and 0xff make 9 bytes. Without the explicit length the
    // string would end at the NUL.
    const std::string bytes("{\"a\":1}\0\xff", 9);
    EXPECT_FALSE(file::NewFile(bytes, path("created")));
    EXPECT_EQ(contentOf(path("created")), bytes);
    EXPECT_EQ(bitsOf(path("created")), kBits0644);

    // A longer file is truncated, not overwritten in part; its bits stay.
    put(path("existing"), std::string(1000, 'o'));
    // 0600 differs from the 0644 of a new file, so kept bits can be told from reset ones.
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
    // 7 is coprime to 256, so each run of 256 bytes holds every byte value once, NUL and newline
    // included.
    for (int i = 0; i < 200'000; ++i)
        bytes += static_cast<char>(i * 7);
    put(path("data"), bytes);
    const auto [content, err] = file::ReadFile(path("data"));
    EXPECT_FALSE(err);
    EXPECT_EQ(content, bytes);

    put(path("empty"), "");
    // An empty file is a success with empty content; only the error tells it from a failed read.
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

TEST_F(FileTest, ReplaceFileSwapsInTheNewContentKeepingTheFilesBits)
{
    // This umask would cut 0644 down to 0600 at creation, so the check on "fresh" passes only if
    // the umask does not decide the final bits.
    const Umask strict(077);
    put(path("client.bin"), std::string(1000, 'o'));
    const fs::perms ownerOnly = fs::perms::owner_read | fs::perms::owner_write;
    fs::permissions(path("client.bin"), ownerOnly);

    EXPECT_FALSE(file::ReplaceFile("new", path("client.bin")));
    EXPECT_EQ(contentOf(path("client.bin")), "new");
    EXPECT_EQ(bitsOf(path("client.bin")), ownerOnly);
    EXPECT_THAT(entries(), ElementsAre("client.bin"));

    EXPECT_FALSE(file::ReplaceFile("created", path("fresh")));
    EXPECT_EQ(contentOf(path("fresh")), "created");
    EXPECT_EQ(bitsOf(path("fresh")), kBits0644);
}

TEST_F(FileTest, ReplaceFileKeepsTheOwnerWhereTheProcessMaySetIt)
{
    constexpr uid_t otherUser = 4321;
    constexpr gid_t otherGroup = 4322;
    put(path("client.bin"), "old");
    // chown takes bare numbers, so no such user or group has to exist.
    if (::chown(path("client.bin").c_str(), otherUser, otherGroup) != 0)
        GTEST_SKIP() << "only a privileged process may give a file away";
    EXPECT_FALSE(file::ReplaceFile("new", path("client.bin")));
    struct stat after
    { };
    ASSERT_EQ(::stat(path("client.bin").c_str(), &after), 0);
    EXPECT_EQ(after.st_uid, otherUser);
    EXPECT_EQ(after.st_gid, otherGroup);
    EXPECT_EQ(contentOf(path("client.bin")), "new");
}

TEST_F(FileTest, ReplaceFileRewritesASymlinksTargetAndKeepsTheLink)
{
    fs::create_directory(path("real"));
    put(path("real/client.bin"), "old");
    // The relative target resolves against the link's own directory, not the working directory.
    fs::create_symlink("real/client.bin", path("client.bin"));
    EXPECT_FALSE(file::ReplaceFile("new", path("client.bin")));
    EXPECT_TRUE(fs::is_symlink(path("client.bin")));
    EXPECT_EQ(contentOf(path("real/client.bin")), "new");
    EXPECT_THAT(entries(), ElementsAre("client.bin", "real"));
}

TEST_F(FileTest, ReplaceFileFallsBackToRewritingInPlace)
{
    struct Case
    {
        const char *what;
        file::BeforeRename beforeRename;
        bool directoryWritable;
    };
    const Case cases[] = {
            {"no temporary file can be made beside it", {}, false},
            {"the rename is refused",
             [](const std::string &temporary) {
                 // Removing the temporary file and reporting no error lets ReplaceFile go on to a
                 // rename whose source is gone.
                 fs::remove(temporary);
                 return ErrorValue();
             },
             true},
    };
    for (const Case &c : cases) {
        put(path("client.bin"), "old content");
        // Mode 0500 forbids new entries, while the search bit still lets the existing file be
        // opened.
        if (!c.directoryWritable)
            fs::permissions(m_dir, fs::perms::owner_read | fs::perms::owner_exec);
        {
            const PermissionsBind bind;
            EXPECT_FALSE(file::ReplaceFile("new", path("client.bin"), c.beforeRename)) << c.what;
        }
        // Write permission must return before the next case and before TearDown, which has to
        // delete the entries.
        fs::permissions(m_dir, fs::perms::owner_all);
        EXPECT_EQ(contentOf(path("client.bin")), "new") << c.what;
        EXPECT_THAT(entries(), ElementsAre("client.bin")) << c.what;
    }
}

TEST_F(FileTest, ReplaceFileLeavesAFileItMayNotWriteAlone)
{
    put(path("client.bin"), "old");
    const fs::perms readOnly
            = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    // The directory stays writable, so a rename over the file would be possible; the refusal has
    // to come from the file's own bits.
    fs::permissions(path("client.bin"), readOnly);
    {
        const PermissionsBind bind;
        const ErrorValue err = file::ReplaceFile("new", path("client.bin"));
        ASSERT_TRUE(err);
        EXPECT_THAT(err.text(), HasSubstr(path("client.bin")));
    }
    EXPECT_EQ(contentOf(path("client.bin")), "old");
    EXPECT_EQ(bitsOf(path("client.bin")), readOnly);
    EXPECT_THAT(entries(), ElementsAre("client.bin"));
}

TEST_F(FileTest, ReadFileRefusesWhatIsNotARegularFileWithoutBlocking)
{
    // A plain open of a FIFO for reading waits for a writer, and /dev/zero never ends. The
    // expected message shows that the file type, not the limit, is what refuses them.
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", path("zeros"));
    for (const std::string &p : {path("fifo"), path("zeros")}) {
        const auto [content, err] = file::ReadFile(p, 1024);
        ASSERT_TRUE(err) << p;
        EXPECT_THAT(err.text(), HasSubstr(p));
        EXPECT_THAT(err.text(), HasSubstr("not a regular file"));
        EXPECT_TRUE(content.empty());
    }
}

TEST_F(FileTest, ReadFileStopsAtItsLimit)
{
    // The limit is inclusive: 1024 bytes pass and 1025 fail, with empty content rather than the
    // first 1024 bytes.
    put(path("at-limit"), std::string(1024, 'a'));
    EXPECT_EQ(file::ReadFile(path("at-limit"), 1024),
              std::make_pair(std::string(1024, 'a'), ErrorValue()));

    put(path("beyond"), std::string(1025, 'a'));
    const auto [content, err] = file::ReadFile(path("beyond"), 1024);
    ASSERT_TRUE(err);
    EXPECT_EQ(err.text(), path("beyond") + " is larger than 1024 bytes");
    EXPECT_TRUE(content.empty());
}

TEST_F(FileTest, ReplaceFileFailingHalfWayKeepsTheOldFile)
{
    put(path("client.bin"), "old content");
    std::string seen;
    // The hook sees the complete temporary file before the rename. Its error is returned unchanged
    // and ends the replacement without the in-place fallback.
    const ErrorValue err = file::ReplaceFile(
            "new content", path("client.bin"), [&](const std::string &temporary) {
                // Being in the target's directory keeps the rename within one file system.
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
    // Rewriting in place cannot help here either, since a directory cannot be opened for writing.
    const ErrorValue err = file::ReplaceFile("x", path("client.bin"));
    ASSERT_TRUE(err);
    EXPECT_THAT(err.text(), HasSubstr("client.bin"));
    EXPECT_THAT(entries(), ElementsAre("client.bin"));
    EXPECT_TRUE(fs::is_directory(path("client.bin/inside")));

    EXPECT_TRUE(file::ReplaceFile("x", path("missing-dir/client.bin")));
    // Also shows that the missing parent directory was not created.
    EXPECT_THAT(entries(), ElementsAre("client.bin"));
}
