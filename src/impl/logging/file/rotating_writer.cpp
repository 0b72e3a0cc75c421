/*
 * Appends lines to one log file and, when the next line would pass the size limit, renames that
 * file to a UTC-stamped name and starts an empty one. The size check, a rotation and the append
 * run under m_mutex; opening or rotating only notes a clean-up time there. The deletion starts
 * after that lock is released, normally on a thread coordinated through m_cleanUpMutex, and the
 * two locks are not held together. Clean-up recognises its files by parsing their names, so
 * backupName and backupTime must stay in step.
 */
#include "rotating_writer.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace impl::logging::file {

namespace fs = std::filesystem;
using std::chrono::system_clock;

namespace {

constexpr int kLockAttemptsBeforeSleeping = 2000;

// "2026-12-17T11-44-06.123": 23 characters.
constexpr std::size_t timestampLength = 23;

ErrorValue failure(const std::string &what, const fs::path &path, const std::error_code &ec)
{
    return cairnworks::errors::Plain(what + " " + path.string() + ": " + ec.message());
}

std::string timestamp(system_clock::time_point time)
{
    using namespace std::chrono;
    // Rounds down rather than toward zero, so the time of day left after taking off the day is not
    // negative even before 1970.
    const auto ms = floor<milliseconds>(time);
    const auto day = floor<days>(ms);
    const year_month_day date{day};
    const hh_mm_ss clock{ms - day};
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d-%02d-%02d.%03d", int(date.year()),
                  unsigned(date.month()), unsigned(date.day()), int(clock.hours().count()),
                  int(clock.minutes().count()), int(clock.seconds().count()),
                  int(clock.subseconds().count()));
    return text;
}

// Digits at fixed places of the timestamp; -1 when any is not a digit.
int digitsAt(std::string_view text, std::size_t at, std::size_t count)
{
    // The caller must have checked the length, as text is indexed without a bounds test. "06"
    // gives 0, then 0 * 10 + 6 = 6.
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

std::optional<system_clock::time_point> parseTimestamp(std::string_view text)
{
    using namespace std::chrono;
    if (text.size() != timestampLength || text[4] != '-' || text[7] != '-' || text[10] != 'T'
        || text[13] != '-' || text[16] != '-' || text[19] != '.')
        return std::nullopt;
    const int y = digitsAt(text, 0, 4), mo = digitsAt(text, 5, 2), d = digitsAt(text, 8, 2);
    const int h = digitsAt(text, 11, 2), mi = digitsAt(text, 14, 2), s = digitsAt(text, 17, 2);
    const int ms = digitsAt(text, 20, 3);
    // A part that failed to parse is still -1 here and makes a meaningless date; the tests for
    // negative values below reject it before the date is used.
    const year_month_day date{year(y), month(unsigned(mo)), day(unsigned(d))};
    if (y < 0 || mo < 0 || d < 0 || !date.ok() || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0
        || s > 59 || ms < 0)
        return std::nullopt;
    return sys_days(date) + hours(h) + minutes(mi) + seconds(s) + milliseconds(ms);
}

} // namespace

// The prefix and extension are taken from m_settings, not from the moved-from parameter, so
// m_settings must stay declared before them.
RotatingWriter::RotatingWriter(RotatingWriterSettings settings)
    : m_settings(std::move(settings))
    , m_prefix(m_settings.filename.stem().string() + "-")
    , m_extension(m_settings.filename.extension().string())
{ }

RotatingWriter::~RotatingWriter()
{
    // Joins the clean-up thread as well: destroying a std::thread that is still joinable ends the
    // process.
    Close();
}

std::pair<std::size_t, ErrorValue> RotatingWriter::Write(std::string_view bytes)
{
    std::unique_lock lock(m_mutex, std::defer_lock);
    // A write holds the lock for about a microsecond: a thread that finds it
    // taken gets it sooner by trying again a while than by going to sleep,
    // whose wake-up costs several microseconds.
    for (int attempt = 0; attempt < kLockAttemptsBeforeSleeping && !lock.try_lock(); ++attempt) { }
    if (!lock.owns_lock())
        lock.lock();
    const auto result = writeLocked(bytes);
    // Taken while the lock is still held, so one request is picked up by one thread. It is acted
    // on only after the unlock, because startCleanUp may join a thread or even delete files
    // itself.
    const auto cleanUpAt = std::exchange(m_cleanUpRequested, std::nullopt);
    lock.unlock();
    if (cleanUpAt)
        startCleanUp(*cleanUpAt);
    return result;
}

std::pair<std::size_t, ErrorValue> RotatingWriter::writeLocked(std::string_view bytes)
{
    const auto length = static_cast<std::int64_t>(bytes.size());
    if (length > m_settings.maxSizeBytes) {
        return {0,
                cairnworks::errors::Plain("write length " + std::to_string(length)
                                          + " exceeds maximum file size "
                                          + std::to_string(m_settings.maxSizeBytes))};
    }
    // A file may be filled exactly to the limit: with a limit of 100 and 90 bytes held, a write of
    // 10 still fits, while one of 11 rotates first.
    if (!m_file.isOpen()) {
        if (ErrorValue err = openExistingOrNew(bytes.size()))
            return {0, err};
    } else if (m_size + length > m_settings.maxSizeBytes) {
        if (ErrorValue err = rotate())
            return {0, err};
    }
    if (!m_file.write(bytes)) {
        // The file has taken back what part of the line a full disk let
        // through, so every line stays whole. Reopening at the next write
        // re-reads the size of what is left.
        closeFile();
        return {0, cairnworks::errors::Plain("cannot write " + m_settings.filename.string())};
    }
    m_size += length;
    return {bytes.size(), {}};
}

void RotatingWriter::Close()
{
    {
        // Released before the wait below, so that other threads' writes are not held up by a slow
        // deletion.
        std::lock_guard lock(m_mutex);
        closeFile();
    }
    waitForCleanUp();
}

fs::path RotatingWriter::backupName(system_clock::time_point time) const
{
    return m_settings.filename.parent_path() / (m_prefix + timestamp(time) + m_extension);
}

std::optional<system_clock::time_point> RotatingWriter::backupTime(std::string_view name) const
{
    // For "ui-" and ".log" a name must have 3 + 23 + 4 = 30 characters. The exact length also
    // keeps prefix and extension from overlapping and makes the substr below valid.
    if (name.size() != m_prefix.size() + timestampLength + m_extension.size()
        || !name.starts_with(m_prefix) || !name.ends_with(m_extension))
        return std::nullopt;
    return parseTimestamp(name.substr(m_prefix.size(), timestampLength));
}

ErrorValue RotatingWriter::openExistingOrNew(std::size_t writeLength)
{
    std::error_code ec;
    // Any failure to get the size, usually because the file is missing, leads to openNew, which
    // creates the directory and still moves a regular file aside if it finds one.
    const auto size = fs::file_size(m_settings.filename, ec);
    if (ec)
        return openNew();
    if (static_cast<std::int64_t>(size + writeLength) > m_settings.maxSizeBytes)
        return rotate();
    if (ErrorValue err = openFile(false))
        return err;
    m_size = static_cast<std::int64_t>(size);
    requestCleanUp();
    return {};
}

// Moves an existing file aside under its rotated name and starts an empty one.
ErrorValue RotatingWriter::openNew()
{
    std::error_code ec;
    const fs::path directory = m_settings.filename.parent_path();
    if (!directory.empty()) {
        fs::create_directories(directory, ec);
        if (ec)
            return failure("cannot create directory", directory, ec);
    }
    if (fs::is_regular_file(m_settings.filename, ec)) {
        const fs::path rotated = backupName(m_settings.clock());
        fs::rename(m_settings.filename, rotated, ec);
        if (ec)
            return failure("cannot rotate", m_settings.filename, ec);
    }
    if (ErrorValue err = openFile(true))
        return err;
    m_size = 0;
    requestCleanUp();
    return {};
}

ErrorValue RotatingWriter::openFile(bool truncate)
{
    if (!m_file.open(m_settings.filename, truncate))
        return cairnworks::errors::Plain("cannot open " + m_settings.filename.string());
    return {};
}

ErrorValue RotatingWriter::rotate()
{
    // Closing first also means that when openNew fails the writer is left closed, so the next
    // write starts over with openExistingOrNew.
    closeFile();
    return openNew();
}

void RotatingWriter::closeFile()
{
    m_file.close();
    m_size = 0;
}

void RotatingWriter::requestCleanUp()
{
    // With both limits off nothing would ever be deleted, so no thread is started for it.
    if (m_settings.maxBackups > 0 || m_settings.maxAge.count() > 0)
        m_cleanUpRequested = m_settings.clock();
}

void RotatingWriter::startCleanUp(system_clock::time_point now)
{
    std::lock_guard lock(m_cleanUpMutex);
    // Stored under the same lock in which cleanUpWhileDue finds nothing due and clears m_cleaning.
    // A request therefore either keeps the running loop going or finds the flag cleared and starts
    // a new thread; none is lost in between.
    m_cleanUpDue = now;
    if (m_cleaning)
        return; // the running clean-up takes the newer time along
    // A finished clean-up has left the lock for good: joining it is quick.
    if (m_cleaner.joinable())
        m_cleaner.join();
    m_cleaning = true;
    try {
        m_cleaner = std::thread([this] { cleanUpWhileDue(); });
    } catch (const std::system_error &) {
        // No thread to be had: clean up here rather than not at all.
        m_cleaning = false;
        m_cleanUpDue.reset();
        removeOldBackups(now);
    }
}

void RotatingWriter::cleanUpWhileDue()
{
    std::unique_lock lock(m_cleanUpMutex);
    while (m_cleanUpDue) {
        // The due time is cleared before the lock is let go, so a request that arrives during the
        // deletion counts as new and causes another round.
        const system_clock::time_point now = *std::exchange(m_cleanUpDue, std::nullopt);
        lock.unlock();
        removeOldBackups(now);
        lock.lock();
    }
    m_cleaning = false;
    m_cleanUpIdle.notify_all();
}

void RotatingWriter::waitForCleanUp()
{
    std::unique_lock lock(m_cleanUpMutex);
    // The wait must come before the join: the join holds m_cleanUpMutex, which a thread still
    // cleaning needs in order to finish, so joining it earlier would deadlock.
    m_cleanUpIdle.wait(lock, [this] { return !m_cleaning; });
    if (m_cleaner.joinable())
        m_cleaner.join();
}

// Reads only what does not change after construction, so it needs no lock.
void RotatingWriter::removeOldBackups(system_clock::time_point now) const
{
    // A bare file name has an empty parent path, which cannot be listed, so the working directory
    // is named explicitly.
    fs::path directory = m_settings.filename.parent_path();
    if (directory.empty())
        directory = ".";
    std::vector<std::pair<system_clock::time_point, fs::path>> backups;
    std::error_code ec;
    try {
        // The error code covers opening the directory, where a failure gives an empty loop;
        // advancing to the next entry can still throw, which the catch below handles.
        for (const fs::directory_entry &entry : fs::directory_iterator(directory, ec)) {
            std::error_code typeError;
            if (!entry.is_regular_file(typeError))
                continue;
            if (auto time = backupTime(entry.path().filename().string()))
                backups.emplace_back(*time, entry.path());
        }
    } catch (const std::exception &) {
        // A name the platform cannot convert: leave the clean-up for the next rotation.
        return;
    }
    // Newest first, so the count limit below spares the most recent files.
    std::sort(backups.begin(), backups.end(),
              [](const auto &a, const auto &b) { return a.first > b.first; });

    // With maxBackups 2 and maxAge 24 hours, backups aged 1, 5, 9 and 30 hours lose the last two:
    // at 9 hours two are already kept, and 30 hours is also past the cutoff. A file exactly at the
    // cutoff is not too old.
    const auto cutoff = now - m_settings.maxAge;
    std::size_t kept = 0;
    for (const auto &[time, path] : backups) {
        const bool tooOld = m_settings.maxAge.count() > 0 && time < cutoff;
        const bool beyondCount = m_settings.maxBackups > 0
                && kept >= static_cast<std::size_t>(m_settings.maxBackups);
        if (tooOld || beyondCount)
            m_settings.removeFile(path);
        else
            ++kept;
    }
}

} // namespace impl::logging::file
