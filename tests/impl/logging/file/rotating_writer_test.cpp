#include "impl/logging/file/rotating_writer.h"

#include "temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <future>
#include <set>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using impl::logging::file::RotatingWriter;
using impl::logging::file::RotatingWriterSettings;
using logging_test::fileNames;
using logging_test::readFile;
using std::chrono::system_clock;
using testing::ElementsAre;

namespace {

const system_clock::time_point start
        = std::chrono::sys_days{2026y / 12 / 17} + 11h + 44min + 6s + 123ms;

// A writer on <temp>/logs/ui.log whose clock the test moves by hand.
class RotatingWriterTest : public testing::Test
{
protected:
    RotatingWriterSettings settings(std::int64_t maxSizeBytes, int maxBackups = 0,
                                    std::chrono::hours maxAge = 0h)
    {
        RotatingWriterSettings s;
        s.filename = logs / "ui.log";
        s.maxSizeBytes = maxSizeBytes;
        s.maxBackups = maxBackups;
        s.maxAge = maxAge;
        s.clock = [this] {
            return now;
        };
        return s;
    }
    static void write(RotatingWriter &writer, const std::string &bytes)
    {
        auto [written, err] = writer.Write(bytes);
        ASSERT_FALSE(err) << err.text();
        ASSERT_EQ(written, bytes.size());
    }
    std::string backup(system_clock::time_point at)
    {
        return RotatingWriter(settings(1)).backupName(at).filename().string();
    }

    logging_test::TempDir dir;
    fs::path logs = dir.path() / "logs";
    system_clock::time_point now = start;
};

} // namespace

TEST_F(RotatingWriterTest, namesRotatedFilesAfterTheUTCTimeBesideTheLogFile)
{
    using std::chrono::sys_days;
    const std::pair<system_clock::time_point, std::string> cases[] = {
            {start, "ui-2026-12-17T11-44-06.123.log"},
            {sys_days{2027y / 1 / 2} + 3h + 4min + 5s + 7ms, "ui-2027-01-02T03-04-05.007.log"},
            {sys_days{2026y / 2 / 28} + 23h + 59min + 59s + 999ms,
             "ui-2026-02-28T23-59-59.999.log"},
    };
    const RotatingWriter writer(settings(1));
    for (const auto &[time, name] : cases) {
        EXPECT_EQ(writer.backupName(time), logs / name);
        EXPECT_EQ(writer.backupTime(name), time) << name;
    }
    for (const char *other : {"ui.log", "ui-2026-12-17T11-44-06.123.log.gz",
                              "app-2026-12-17T11-44-06.123.log", "ui-2026-13-17T11-44-06.123.log",
                              "ui-2026-02-30T11-44-06.123.log", "ui-2026-12-17T24-44-06.123.log",
                              "ui-2026-12-17T11-44-06.12x.log", "ui-2026-12-17 11-44-06.123.log"})
        EXPECT_EQ(writer.backupTime(other), std::nullopt) << other;
}

TEST_F(RotatingWriterTest, createsTheDirectoryAndFileAtTheFirstWriteOnly)
{
    RotatingWriter writer(settings(100));
    EXPECT_FALSE(fs::exists(logs));
    write(writer, "one\n");
    write(writer, "two\n");
    EXPECT_EQ(readFile(logs / "ui.log"), "one\ntwo\n");
}

TEST_F(RotatingWriterTest, appendsToAnExistingFile)
{
    fs::create_directories(logs);
    logging_test::writeFile(logs / "ui.log", "old\n");
    RotatingWriter writer(settings(100));
    write(writer, "new\n");
    EXPECT_EQ(readFile(logs / "ui.log"), "old\nnew\n");
    EXPECT_THAT(fileNames(logs), ElementsAre("ui.log"));
}

TEST_F(RotatingWriterTest, rotatesBeforeAWriteThatWouldPassTheLimit)
{
    RotatingWriter writer(settings(10));
    write(writer, "12345");
    write(writer, "67890"); // exactly at the limit: no rotation
    now += 1s;
    write(writer, "abc");
    EXPECT_EQ(readFile(logs / "ui.log"), "abc");
    EXPECT_EQ(readFile(logs / backup(now)), "1234567890");
    EXPECT_THAT(fileNames(logs), ElementsAre(backup(now), "ui.log"));
}

TEST_F(RotatingWriterTest, rotatesAnExistingFileAtOpenWhenTheWriteWouldPassTheLimit)
{
    fs::create_directories(logs);
    logging_test::writeFile(logs / "ui.log", "0123456789");
    RotatingWriter writer(settings(10));
    write(writer, "x");
    EXPECT_EQ(readFile(logs / "ui.log"), "x");
    EXPECT_EQ(readFile(logs / backup(now)), "0123456789");
}

TEST_F(RotatingWriterTest, refusesASingleWriteOverTheLimitAndWritesNothing)
{
    RotatingWriter writer(settings(10));
    auto [written, err] = writer.Write("0123456789A");
    EXPECT_TRUE(err);
    EXPECT_EQ(written, 0u);
    EXPECT_FALSE(fs::exists(logs));

    write(writer, "ok");
    std::tie(written, err) = writer.Write(std::string(11, 'x'));
    EXPECT_TRUE(err);
    EXPECT_EQ(readFile(logs / "ui.log"), "ok");
    EXPECT_THAT(fileNames(logs), ElementsAre("ui.log"));
}

TEST_F(RotatingWriterTest, keepsOnlyTheNewestBackups)
{
    RotatingWriter writer(settings(4, 7));
    std::vector<std::string> backups;
    write(writer, "0000");
    for (int i = 1; i <= 8; ++i) {
        now += 1s;
        backups.push_back(backup(now));
        write(writer, std::string(4, char('0' + i)));
    }
    writer.Close();
    // The eighth rotation deleted the oldest rotated file.
    std::vector<std::string> expected(backups.begin() + 1, backups.end());
    expected.push_back("ui.log");
    EXPECT_EQ(fileNames(logs), expected);
    EXPECT_EQ(readFile(logs / backups[1]), "1111");
    EXPECT_EQ(readFile(logs / "ui.log"), "8888");
}

TEST_F(RotatingWriterTest, deletesBackupsOlderThanTheMaximumAgeAtOpenAndRotation)
{
    fs::create_directories(logs);
    const std::string stale = backup(now - 25h);
    const std::string recent = backup(now - 23h);
    const std::string foreign[]
            = {"notes.txt", "ui-yesterday.log", "app-2020-01-01T00-00-00.000.log"};
    for (const std::string &name : {stale, recent})
        logging_test::writeFile(logs / name, "old");
    for (const std::string &name : foreign)
        logging_test::writeFile(logs / name, "not ours");
    fs::create_directories(logs / backup(now - 48h)); // a directory, not a rotated file

    RotatingWriter writer(settings(4, 7, 24h));
    write(writer, "open");
    writer.Close();
    EXPECT_FALSE(fs::exists(logs / stale));
    EXPECT_TRUE(fs::exists(logs / recent));

    now += 2h; // "recent" is now 25 hours old
    write(writer, "rota");
    writer.Close();
    EXPECT_FALSE(fs::exists(logs / recent));
    EXPECT_TRUE(fs::exists(logs / backup(now)));
    for (const std::string &name : foreign)
        EXPECT_TRUE(fs::exists(logs / name)) << name;
    EXPECT_TRUE(fs::is_directory(logs / backup(now - 50h)));
}

TEST_F(RotatingWriterTest, losesOnlyTheLinesThatCannotBeWrittenAndRetries)
{
    // A file named "logs" stands where the directory should be.
    logging_test::writeFile(logs, "in the way");
    RotatingWriter writer(settings(100));
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto [written, err] = writer.Write("lost\n");
        EXPECT_TRUE(err);
        EXPECT_EQ(written, 0u);
    }
    EXPECT_EQ(readFile(logs), "in the way");

    fs::remove(logs);
    write(writer, "kept\n");
    EXPECT_EQ(readFile(logs / "ui.log"), "kept\n");
}

// Writes on another thread; a write that waits for a reader of a named pipe
// is let go by opening one, so that the test fails instead of hanging.
std::pair<std::size_t, cairnworks::errors::ErrorValue>
writeWithoutWaiting(RotatingWriter &writer, const std::string &bytes, const fs::path &pipe)
{
    auto pending = std::async(std::launch::async, [&] { return writer.Write(bytes); });
    // Bounded only so that a writer that does wait fails instead of hanging.
    if (pending.wait_for(10s) == std::future_status::timeout) {
        ADD_FAILURE() << "the write waited for a reader of " << pipe;
        const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
        auto result = pending.get();
        ::close(reader);
        return result;
    }
    return pending.get();
}

TEST_F(RotatingWriterTest, refusesANamedPipeWithoutWaitingForItsReader)
{
    fs::create_directories(logs);
    const fs::path pipe = logs / "ui.log";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    RotatingWriter writer(settings(100));

    // Nobody reads: the line is lost and the next one tries again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto [written, err] = writeWithoutWaiting(writer, "lost\n", pipe);
        EXPECT_TRUE(err);
        EXPECT_EQ(written, 0u);
    }

    // A reader comes and goes: it receives nothing, and a write after it
    // left neither lands nor raises SIGPIPE.
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_TRUE(writeWithoutWaiting(writer, "lost\n", pipe).second);
    char received[16];
    EXPECT_LE(::read(reader, received, sizeof received), 0);
    ::close(reader);
    EXPECT_TRUE(writeWithoutWaiting(writer, "lost\n", pipe).second);
    EXPECT_EQ(fs::status(pipe).type(), fs::file_type::fifo);
}

TEST_F(RotatingWriterTest, writesThroughALinkToAnOrdinaryFileAndRotatesAsBefore)
{
    fs::create_directories(logs);
    const fs::path target = dir.path() / "elsewhere.log";
    logging_test::writeFile(target, "old\n");
    fs::create_symlink(target, logs / "ui.log");
    RotatingWriter writer(settings(12));

    write(writer, "new\n");
    EXPECT_EQ(readFile(target), "old\nnew\n");
    EXPECT_TRUE(fs::is_symlink(logs / "ui.log"));

    // The rotation moves the link aside; the new file is an ordinary one.
    now += 1s;
    write(writer, "rotated\n");
    EXPECT_EQ(readFile(logs / "ui.log"), "rotated\n");
    EXPECT_FALSE(fs::is_symlink(logs / "ui.log"));
    write(writer, "ok\n");
    EXPECT_EQ(readFile(logs / "ui.log"), "rotated\nok\n");
    EXPECT_EQ(readFile(target), "old\nnew\n");
}

TEST_F(RotatingWriterTest, deletesOldBackupsWithoutHoldingUpTheWriter)
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> deleted = false;
    RotatingWriterSettings s = settings(4, 1);
    s.removeFile = [released, &deleted](const fs::path &path) {
        // Bounded only so that a writer that does wait fails instead of hanging.
        released.wait_for(10s);
        fs::remove(path);
        deleted = true;
    };
    RotatingWriter writer(std::move(s));
    write(writer, "0000");
    now += 1s;
    const std::string first = backup(now);
    write(writer, "1111");
    now += 1s;
    write(writer, "2222"); // the second rotated file puts the first beyond the count
    EXPECT_FALSE(deleted);
    now += 1s;
    write(writer, "3333");
    EXPECT_FALSE(deleted);
    EXPECT_EQ(readFile(logs / "ui.log"), "3333");

    release.set_value();
    writer.Close(); // waits for the clean-up
    EXPECT_TRUE(deleted);
    EXPECT_THAT(fileNames(logs), ElementsAre(backup(now), "ui.log"));
    EXPECT_FALSE(fs::exists(logs / first));
}

// Caps the size of any file this process writes, as a full disk would, for
// one scope; the signal that passing the cap raises is ignored meanwhile.
class FileSizeCap
{
public:
    explicit FileSizeCap(rlim_t bytes)
    {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        const rlimit capped{bytes, m_old.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &capped);
    }
    ~FileSizeCap()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

// A log line of some 300 bytes, numbered.
static std::string jsonLine(int n)
{
    return "{\"n\":" + std::to_string(n) + ",\"pad\":\"" + std::string(300, 'x') + "\"}";
}

TEST_F(RotatingWriterTest, aWriteThatFillsTheDiskLeavesNoFragment)
{
    constexpr rlim_t capBytes = 1000;
    RotatingWriter writer(settings(1'000'000));
    std::vector<std::string> landed;
    int n = 0;
    {
        const FileSizeCap full(capBytes);
        for (bool failed = false; !failed; ++n) {
            failed = bool(writer.Write(jsonLine(n) + "\n").second);
            if (!failed)
                landed.push_back(jsonLine(n));
        }
        // Still full: the next attempts fail too, and leave nothing either.
        EXPECT_TRUE(writer.Write(jsonLine(n++) + "\n").second);
    }
    ASSERT_FALSE(landed.empty());
    write(writer, jsonLine(n) + "\n");
    landed.push_back(jsonLine(n));
    EXPECT_EQ(logging_test::readLines(logs / "ui.log"), landed);
    EXPECT_TRUE(readFile(logs / "ui.log").ends_with("}\n"));
}

// An outside rotation copies the log and empties it while it is open; the
// writer still counts the old size. A write that then fails takes back only
// what it added: the log neither grows back to the old size nor keeps a
// fragment.
TEST_F(RotatingWriterTest, aFailedWriteAfterAnOutsideCopyAndTruncateLeavesOnlyWholeLines)
{
    constexpr int linesBefore = 20;
    RotatingWriter writer(settings(1'000'000));
    for (int n = 0; n < linesBefore; ++n)
        write(writer, jsonLine(n) + "\n");
    fs::copy_file(logs / "ui.log", logs / "ui.log.1");
    fs::resize_file(logs / "ui.log", 0);
    {
        // Part of the line lands before the disk is full.
        const FileSizeCap full(jsonLine(linesBefore).size() / 2);
        EXPECT_TRUE(writer.Write(jsonLine(linesBefore) + "\n").second);
    }
    write(writer, jsonLine(linesBefore + 1) + "\n");

    const std::string log = readFile(logs / "ui.log");
    EXPECT_EQ(log.find('\0'), std::string::npos) << log.size() << " bytes";
    EXPECT_THAT(logging_test::readLines(logs / "ui.log"), ElementsAre(jsonLine(linesBefore + 1)));
    EXPECT_EQ(logging_test::readLines(logs / "ui.log.1").size(), std::size_t(linesBefore));
}

TEST_F(RotatingWriterTest, writesConcurrentLinesWholeAcrossRotations)
{
    constexpr int threads = 8;
    constexpr int linesPerThread = 400;
    RotatingWriterSettings s = settings(4096);
    // Every reading moves on by a millisecond, so that each rotation gets its own name.
    auto ticks = std::make_shared<std::atomic<int>>(0);
    s.clock = [ticks] {
        return start + std::chrono::milliseconds(++*ticks);
    };
    RotatingWriter writer(std::move(s));

    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&writer, t] {
            for (int i = 0; i < linesPerThread; ++i) {
                const std::string line = "thread " + std::to_string(t) + " line "
                        + std::to_string(i) + " " + std::string(40, char('a' + t)) + "\n";
                writer.Write(line);
            }
        });
    }
    for (auto &worker : workers)
        worker.join();

    std::set<std::pair<int, int>> seen;
    for (const std::string &name : fileNames(logs)) {
        EXPECT_LE(fs::file_size(logs / name), 4096u) << name;
        for (const std::string &line : logging_test::readLines(logs / name)) {
            int t = -1, i = -1;
            ASSERT_EQ(std::sscanf(line.c_str(), "thread %d line %d", &t, &i), 2) << line;
            ASSERT_TRUE(line.ends_with(" " + std::string(40, char('a' + t)))) << line;
            seen.emplace(t, i);
        }
    }
    EXPECT_EQ(seen.size(), std::size_t(threads * linesPerThread));
}
