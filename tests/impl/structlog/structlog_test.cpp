/*
 * Drives the logger from outside and watches what reaches its hooks, its output callback and
 * standard error; the text formatter and the local time format are called directly. An entry
 * derived from a logger carries its own fields, and a logging call that passes the minimum level
 * hands it to the hooks for that level and to the output. The tests read their records only after
 * the logging calls have returned. Standard error, the SIGPIPE handler and TZ belong to the whole
 * process, so a test that changes one puts it back.
 */
#include "impl/structlog/structlog.h"

#include "impl/structlog/boundedtext.h"
#include "impl/structlog/timeformat.h"

#include "cairnworks/errors/code.h"
#include "cairnworks/errors/errors.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <set>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace structlog = impl::structlog;
using structlog::Entry;
using structlog::Level;
using structlog::Logger;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// Remembers every entry it is fired with; fails with failText when that is set.
class RecordingHook : public structlog::Hook
{
public:
    explicit RecordingHook(std::vector<Level> levels, std::string failText = {})
        : levels(std::move(levels))
        , m_failText(std::move(failText))
    { }
    std::vector<Level> Levels() const override { return levels; }
    cairnworks::errors::ErrorValue Fire(const Entry &entry) override
    {
        // Guards fired against logging from several threads. The tests read fired without the
        // lock, which is sound only once the logging calls are done.
        std::lock_guard lock(m_mutex);
        fired.push_back(entry);
        return cairnworks::errors::New(m_failText);
    }

    std::vector<Level> levels;
    std::vector<Entry> fired;

private:
    std::string m_failText;
    std::mutex m_mutex;
};

// A logger whose own output is collected in lines.
struct CapturingLogger
{
    CapturingLogger()
    {
        // The callback holds this, so a copy of the struct would still write into the lines of the
        // first one. Each test therefore uses the object where it was built.
        logger.SetOutput([this](std::string_view line) { lines.emplace_back(line); });
    }
    Logger logger;
    std::vector<std::string> lines;
};

} // namespace

TEST(LoggerTest, passesOnlyEntriesAtOrAboveTheMinimumLevel)
{
    struct Case
    {
        Level minimum;
        Level logged;
        bool passes;
    };
    const Case cases[] = {
            {Level::Info, Level::Error, true},     {Level::Info, Level::Info, true},
            {Level::Info, Level::Debug, false},    {Level::Debug, Level::Debug, true},
            {Level::Debug, Level::Trace, false},   {Level::Trace, Level::Trace, true},
            {Level::Error, Level::Warning, false}, {Level::Panic, Level::Panic, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(structlog::levelName(c.minimum)) + " / "
                     + std::string(structlog::levelName(c.logged)));
        CapturingLogger capture;
        // Declares every level, so that only the logger's minimum can keep an entry from the hook.
        auto hook = std::make_shared<RecordingHook>(
                std::vector(std::begin(structlog::allLevels), std::end(structlog::allLevels)));
        capture.logger.AddHook(hook);
        capture.logger.SetLevel(c.minimum);
        // The query, the output and the hook must agree on each case. With minimum Info, for
        // example, a Debug entry is reported as disabled and leaves both records empty.
        EXPECT_EQ(capture.logger.IsLevelEnabled(c.logged), c.passes);
        capture.logger.WithField("k", "v").Log(c.logged, "message");
        EXPECT_EQ(capture.lines.size(), c.passes ? 1u : 0u);
        EXPECT_EQ(hook->fired.size(), c.passes ? 1u : 0u);
    }
}

TEST(LoggerTest, startsAtInfo)
{
    EXPECT_EQ(Logger().GetLevel(), Level::Info);
    EXPECT_EQ(structlog::StandardLogger().GetLevel(), Level::Info);
    // Compares addresses: repeated calls must return the same logger, not equal copies.
    EXPECT_EQ(&structlog::StandardLogger(), &structlog::StandardLogger());
}

TEST(LoggerTest, firesHooksOnlyForTheLevelsTheyDeclaredWhenAdded)
{
    CapturingLogger capture;
    capture.logger.SetLevel(Level::Trace);
    auto errorsOnly = std::make_shared<RecordingHook>(std::vector{Level::Error});
    capture.logger.AddHook(errorsOnly);
    // Levels are read once, when the hook is added.
    errorsOnly->levels = {Level::Info};

    // Taken on both sides of the logging calls, so the entry's time can be checked as a range
    // without a fixed clock.
    const auto before = std::chrono::system_clock::now();
    capture.logger.WithField("k", 1).Error("bad");
    // Would reach the hook if the logger asked for its levels again, since they now say Info.
    capture.logger.Info("fine");
    capture.logger.Log(Level::Debug, "detail");
    const auto after = std::chrono::system_clock::now();

    // Fatal on purpose: the next line reads element 0, which must exist.
    ASSERT_EQ(errorsOnly->fired.size(), 1u);
    const Entry &fired = errorsOnly->fired[0];
    EXPECT_EQ(fired.level, Level::Error);
    EXPECT_EQ(fired.message, "bad");
    EXPECT_EQ(fired.logger, &capture.logger);
    EXPECT_EQ(fired.data.count("k"), 1u);
    EXPECT_GE(fired.time, before);
    EXPECT_LE(fired.time, after);
    // The own output receives every entry that passes the minimum level.
    EXPECT_EQ(capture.lines.size(), 3u);
}

TEST(LoggerTest, derivedEntriesAddFieldsAndLeaveTheirOriginAlone)
{
    Logger logger;
    auto hook = std::make_shared<RecordingHook>(std::vector{Level::Info});
    logger.AddHook(hook);
    // A null output silences the logger's own lines; the hooks still receive the entries, as the
    // checks below need.
    logger.SetOutput(nullptr);

    const Entry process = logger.WithFields({{"hostname", "pc"}, {"mac", "aa"}});
    // Adding mac a second time replaces "aa" with "bb" in the derived entry, while process must
    // keep "aa".
    const Entry useCase = process.WithField("email", "a@b").WithField("mac", "bb");
    const Entry failed = useCase.WithError(cairnworks::errors::New("refused"));
    process.Info("p");
    failed.Info("f");

    ASSERT_EQ(hook->fired.size(), 2u);
    // Returns the keys in the order in which the fields iterate, so the comparisons below check
    // the sorting as well as the set of keys.
    const auto keysOf = [](const Entry &e) {
        std::vector<std::string> keys;
        for (const auto &field : e.data)
            keys.push_back(field.first);
        return keys;
    };
    EXPECT_EQ(keysOf(hook->fired[0]), (std::vector<std::string>{"hostname", "mac"}));
    EXPECT_EQ(keysOf(hook->fired[1]),
              (std::vector<std::string>{"email", "error", "hostname", "mac"}));
    // std::get throws when the field holds another type, so this also checks that the text was
    // stored as a string.
    EXPECT_EQ(std::get<std::string>(hook->fired[1].data.at("mac").storage()), "bb");
    EXPECT_EQ(std::get<std::string>(hook->fired[0].data.at("mac").storage()), "aa");
    EXPECT_EQ(std::get<cairnworks::errors::ErrorValue>(hook->fired[1].data.at("error").storage())
                      .text(),
              "refused");
}

TEST(LoggerTest, eachEntryCarriesExactlyItsOwnFieldsAlsoWhenAHookLogs)
{
    // A hook that logs from inside Fire, as a failing hook's report might.
    class LoggingHook : public structlog::Hook
    {
    public:
        explicit LoggingHook(Logger &logger)
            : m_logger(logger)
        { }
        std::vector<Level> Levels() const override { return {Level::Info}; }
        cairnworks::errors::ErrorValue Fire(const Entry &entry) override
        {
            // The nested entry has level Info too and enters Fire again before the outer call is
            // done. The test on the message stops the recursion there. A logger that held a
            // non-recursive lock while firing its hooks would hang at this point.
            if (entry.message == "outer")
                m_logger.WithField("nested", 1).Info("inner");
            // Recorded after the nested call, which is why "inner" stands before "outer" in the
            // expected list.
            seen.emplace_back(entry.message, fieldKeys(entry));
            return {};
        }
        std::vector<std::pair<std::string, std::string>> seen;

    private:
        static std::string fieldKeys(const Entry &entry)
        {
            std::string keys;
            for (const auto &[key, value] : entry.data)
                keys += key + ";";
            return keys;
        }
        Logger &m_logger;
    };
    Logger logger;
    logger.SetOutput(nullptr);
    auto hook = std::make_shared<LoggingHook>(logger);
    logger.AddHook(hook);

    // The nested entry is made while this one, with its large field, is still being handled;
    // neither may pick up fields of the other. The later entries check that nothing stays behind
    // in the logger.
    logger.WithFields({{"a", "x"}, {"b", std::string(100'000, 'y')}}).Info("outer");
    logger.WithField("c", cairnworks::errors::New("e")).Info("later");
    logger.Info("bare");
    EXPECT_THAT(hook->seen,
                ElementsAre(std::pair<std::string, std::string>{"inner", "nested;"},
                            std::pair<std::string, std::string>{"outer", "a;b;"},
                            std::pair<std::string, std::string>{"later", "c;"},
                            std::pair<std::string, std::string>{"bare", ""}));
}

TEST(LoggerTest, codedErrorPartsMarshalIntoFields)
{
    structlog::Fields fields;
    cairnworks::errors::Code("NO_BACKEND_CONN_ERROR").MarshalLogObject(fields);
    ASSERT_EQ(fields.count("error_code"), 1u);
    EXPECT_EQ(std::get<std::string>(fields.at("error_code").storage()), "NO_BACKEND_CONN_ERROR");
}

TEST(LoggerTest, reportsAFailingHookOnStandardErrorAndGoesOn)
{
    CapturingLogger capture;
    auto failing = std::make_shared<RecordingHook>(std::vector{Level::Info}, "disk on fire");
    auto healthy = std::make_shared<RecordingHook>(std::vector{Level::Info});
    capture.logger.AddHook(failing);
    // Added after the failing hook, so that it is reached only if the logger goes on past the
    // failure.
    capture.logger.AddHook(healthy);

    testing::internal::CaptureStderr();
    capture.logger.Info("first");
    capture.logger.Info("second");
    const std::string stderrText = testing::internal::GetCapturedStderr();

    // The logger's own lines go to capture.lines, so standard error holds nothing but one report
    // for each failed call.
    EXPECT_EQ(stderrText, "Failed to fire hook: disk on fire\nFailed to fire hook: disk on fire\n");
    EXPECT_EQ(healthy->fired.size(), 2u);
    EXPECT_EQ(capture.lines.size(), 2u);
}

TEST(LoggerTest, writesItsOwnOutputToStandardErrorByDefault)
{
    Logger logger;
    testing::internal::CaptureStderr();
    logger.WithField("path", "C:\\docs").Info("Starting interface...");
    const std::string text = testing::internal::GetCapturedStderr();
    // The time varies, so only the start and the rest of the line are compared. The single
    // backslash of the path is written doubled inside the quotes.
    EXPECT_THAT(text, HasSubstr("level=info msg=\"Starting interface...\" path=\"C:\\\\docs\"\n"));
    EXPECT_THAT(text, testing::StartsWith("time=\""));
}

// Puts a pipe in place of standard error for one scope, with SIGPIPE ignored
// as the application ignores it; the reader may be closed to lose it.
class StandardErrorPipe
{
public:
    StandardErrorPipe()
    {
        // SIGPIPE is ignored before the swap, since a write to a pipe without a reader would
        // otherwise end the process. The flush sends text that is still buffered to the old
        // standard error.
        m_oldHandler = std::signal(SIGPIPE, SIG_IGN);
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        replace();
    }
    ~StandardErrorPipe()
    {
        // Flushes while the pipe is still in place, so that leftover text does not reach the
        // restored standard error. The signal handler comes back last, because this flush may
        // itself write to a pipe without a reader.
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        closeReader();
        std::signal(SIGPIPE, m_oldHandler);
    }
    // A fresh pipe with a reader.
    void replace()
    {
        closeReader();
        int ends[2];
        // A fatal gtest assertion needs a function that returns void, and it leaves only that
        // function. O_NONBLOCK makes read on an empty pipe return at once instead of hanging the
        // test.
        ASSERT_EQ(::pipe2(ends, O_NONBLOCK), 0);
        ::dup2(ends[1], STDERR_FILENO);
        ::close(ends[1]);
        m_reader = ends[0];
    }
    void closeReader()
    {
        if (m_reader >= 0)
            ::close(m_reader);
        // Marks the reader as closed, so that a second call, from replace or the destructor, does
        // not close a descriptor number that may since belong to something else.
        m_reader = -1;
    }
    std::string read() const
    {
        // One read of at most 4096 bytes, enough for the few short lines expected here. An empty
        // pipe, a closed one and an error all give an empty string.
        char buffer[4096];
        const ssize_t count = ::read(m_reader, buffer, sizeof buffer);
        return count > 0 ? std::string(buffer, std::size_t(count)) : std::string();
    }

private:
    void (*m_oldHandler)(int) = nullptr;
    int m_saved = -1;
    int m_reader = -1;
};

TEST(LoggerTest, aStandardErrorWithoutReaderLosesOnlyItsOwnLines)
{
    Logger logger;
    auto hook = std::make_shared<RecordingHook>(std::vector{Level::Info});
    logger.AddHook(hook);
    std::string later;
    {
        // The inner scope restores standard error before the checks run. The text must be read
        // inside it, because the destructor closes the reader.
        StandardErrorPipe pipe;
        pipe.closeReader();
        logger.Info("lost once");
        logger.Info("lost twice");
        // A reader again: the failures left nothing behind that stops the output.
        pipe.replace();
        logger.Info("written");
        // Since read does not wait, the line must already be in the pipe when Info returns.
        later = pipe.read();
    }
    // Counts the two lost entries as well: a failed write must not keep an entry from the hooks.
    EXPECT_EQ(hook->fired.size(), 3u);
    EXPECT_THAT(later, HasSubstr("msg=written\n"));
    EXPECT_THAT(later, testing::Not(HasSubstr("lost")));
}

TEST(TextFormatterTest, writesOneReadableLineWithFieldsInKeyOrder)
{
    struct Case
    {
        structlog::FieldValue value;
        std::string written;
    };
    // Texts that are empty or hold a space or line break are quoted, and list elements follow the
    // same rule one by one. The cut text has no spaces of its own, but the notice added to it
    // does, so the result is quoted.
    const Case cases[] = {
            {"plain", "plain"},
            {"two words", "\"two words\""},
            {"", "\"\""},
            {"line\nbreak", "\"line\\nbreak\""},
            {std::vector<std::string>{"a", "b c"}, "[a \"b c\"]"},
            {std::vector<std::string>{}, "[]"},
            {42, "42"},
            {-1.5, "-1.5"},
            {true, "true"},
            {cairnworks::errors::New("no route"), "\"no route\""},
            {std::string(15'000'000, 'e'),
             "\"" + std::string(structlog::maxLoggedTextBytes, 'e')
                     + " [cut from 15000000 bytes]\""},
    };
    for (const Case &c : cases) {
        // Adds b before a, while the line must show a first. The time is not set, so only the end
        // of the line is compared.
        Entry entry(nullptr, {{"b", c.value}, {"a", 1}});
        entry.level = Level::Warning;
        entry.message = "m";
        const auto [line, err] = structlog::TextFormatter().Format(entry);
        EXPECT_FALSE(err);
        EXPECT_THAT(line, testing::EndsWith(" level=warning msg=m a=1 b=" + c.written + "\n"));
    }
}

TEST(LoggerTest, concurrentEntriesComeOutAsWholeLines)
{
    constexpr int threads = 8;
    constexpr int entriesPerThread = 500;
    Logger logger;
    // Not thread-safe by itself: the logger must serialise its output.
    std::string output;
    logger.SetOutput([&output](std::string_view line) { output += line; });
    std::atomic<int> hookCalls = 0;
    struct CountingHook : structlog::Hook
    {
        std::atomic<int> &calls;
        explicit CountingHook(std::atomic<int> &calls)
            : calls(calls)
        { }
        std::vector<Level> Levels() const override { return {Level::Info}; }
        cairnworks::errors::ErrorValue Fire(const Entry &) override
        {
            ++calls;
            return {};
        }
    };
    logger.AddHook(std::make_shared<CountingHook>(hookCalls));

    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        // Takes t by value, because the loop changes it while the thread runs.
        workers.emplace_back([&logger, t] {
            // Each thread derives all its entries from this one, so every line carries both the
            // thread and its seq.
            const Entry entry = logger.WithField("thread", t);
            for (int i = 0; i < entriesPerThread; ++i)
                entry.WithField("seq", i).Info("entry " + std::string(100, 'x'));
        });
    }
    // output has no lock of its own, so it may be read only after all the writers have finished.
    for (auto &worker : workers)
        worker.join();

    std::istringstream lines(output);
    std::set<std::pair<int, int>> seen;
    std::string line;
    while (std::getline(lines, line)) {
        int thread = -1, seq = -1;
        // Fields are written in key order, so seq comes before thread and both stand at the end of
        // the line.
        const auto fields = line.substr(line.rfind(" seq="));
        ASSERT_EQ(std::sscanf(fields.c_str(), " seq=%d thread=%d", &seq, &thread), 2) << line;
        ASSERT_THAT(line,
                    HasSubstr(" level=info msg=\"entry " + std::string(100, 'x') + "\" seq="));
        seen.emplace(thread, seq);
    }
    // The set drops duplicates, so 8 * 500 = 4000 distinct pairs mean that no entry was lost or
    // written in place of another.
    EXPECT_EQ(seen.size(), std::size_t(threads * entriesPerThread));
    EXPECT_EQ(hookCalls, threads * entriesPerThread);
}

#ifndef _WIN32
TEST(TimeFormatTest, writesLocalTimeToTheSecondWithItsOffset)
{
    using namespace std::chrono;
    struct Case
    {
        const char *zone;
        sys_time<milliseconds> time;
        std::string written;
    };
    const auto march = sys_days{2026y / 3 / 1} + 17h + 5min + 9s + 999ms;
    const auto july = sys_days{2026y / 7 / 1} + 12h;
    // POSIX zones count westward, so "<-03>3" means -03:00. With +05:30, 17:05:09 becomes
    // 22:35:09, and the 999 ms are dropped, not rounded. Summer time in the CET rule starts on the
    // last Sunday in March, so 1 March still has +01:00 while July has +02:00. The last case
    // crosses into the previous year.
    const Case cases[] = {
            {"UTC0", march, "2026-03-01T17:05:09Z"},
            {"<-03>3", march, "2026-03-01T14:05:09-03:00"},
            {"<+0530>-5:30", march, "2026-03-01T22:35:09+05:30"},
            {"CET-1CEST,M3.5.0,M10.5.0/3", march, "2026-03-01T18:05:09+01:00"},
            {"CET-1CEST,M3.5.0,M10.5.0/3", july, "2026-07-01T14:00:00+02:00"},
            {"<-03>3", sys_days{2026y / 1 / 1} + 1h, "2025-12-31T22:00:00-03:00"},
    };
    const char *saved = std::getenv("TZ");
    // Copied before the loop calls setenv; afterwards the pointer serves only to tell whether TZ
    // was set at all.
    const std::string savedZone = saved ? saved : "";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.zone);
        setenv("TZ", c.zone, 1);
        tzset();
        EXPECT_EQ(structlog::formatLocalRFC3339(c.time), c.written);
    }
    if (saved)
        setenv("TZ", savedZone.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}
#endif
