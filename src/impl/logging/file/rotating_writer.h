#pragma once

#include "impl/logging/file/appendfile.h"

#include "cairnworks/errors/error_value.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

namespace impl::logging::file {

using cairnworks::errors::ErrorValue;

inline constexpr std::int64_t bytesPerMegabyte = 1024 * 1024;

struct RotatingWriterSettings
{
    std::filesystem::path filename; // "logs/ui.log": rotated files are "logs/ui-<UTC time>.log"
    std::int64_t maxSizeBytes = 0; // a write that would pass it rotates first
    int maxBackups = 0; // rotated files kept; 0 keeps all
    std::chrono::hours maxAge{0}; // rotated files older than this are deleted; 0 keeps all
    std::function<std::chrono::system_clock::time_point()> clock = [] {
        return std::chrono::system_clock::now();
    };
    // Deletes one rotated file; tests hold it up to show that nobody waits for it.
    std::function<void(const std::filesystem::path &)> removeFile = [](const auto &path) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    };
};

// A log file that rotates by size and keeps a limited number of recent rotated
// files. Opened at the first write (appending to an existing file, else
// creating it and its directory). Writes and rotations are serialised under
// the writer's own lock, so concurrent writes land whole and in one piece each.
// Rotated files are cleaned up on a thread of the writer's own, outside that
// lock: deleting 50 MB files takes long enough to stall the logging threads.
class RotatingWriter
{
public:
    explicit RotatingWriter(RotatingWriterSettings settings);
    ~RotatingWriter();
    RotatingWriter(const RotatingWriter &) = delete;
    RotatingWriter &operator=(const RotatingWriter &) = delete;

    // Appends bytes whole, or nothing of them: a write larger than the size
    // limit is refused; a failed open or write loses these bytes and the
    // next write opens the file anew.
    std::pair<std::size_t, ErrorValue> Write(std::string_view bytes);

    // Closes the file and waits for a clean-up under way; the next write
    // opens the file again.
    void Close();

    // The name a file rotated at the given time receives:
    // "<dir>/<stem>-YYYY-MM-DDTHH-MM-SS.mmm<ext>", time in UTC.
    std::filesystem::path backupName(std::chrono::system_clock::time_point time) const;

    // The time written in a rotated file's name, or nothing when name is not
    // one of this writer's rotated files.
    std::optional<std::chrono::system_clock::time_point> backupTime(std::string_view name) const;

private:
    ErrorValue openExistingOrNew(std::size_t writeLength);
    ErrorValue openNew();
    ErrorValue openFile(bool truncate);
    std::pair<std::size_t, ErrorValue> writeLocked(std::string_view bytes);
    ErrorValue rotate();
    void closeFile();
    void requestCleanUp();
    void startCleanUp(std::chrono::system_clock::time_point now);
    void cleanUpWhileDue();
    void waitForCleanUp();
    void removeOldBackups(std::chrono::system_clock::time_point now) const;

    const RotatingWriterSettings m_settings;
    const std::string m_prefix; // "ui-"
    const std::string m_extension; // ".log"
    std::mutex m_mutex;
    AppendFile m_file;
    std::int64_t m_size = 0;
    // The time of a clean-up asked for under m_mutex, started once it is released.
    std::optional<std::chrono::system_clock::time_point> m_cleanUpRequested;

    std::mutex m_cleanUpMutex; // guards the members below
    std::condition_variable m_cleanUpIdle;
    std::optional<std::chrono::system_clock::time_point> m_cleanUpDue;
    bool m_cleaning = false;
    std::thread m_cleaner;
};

} // namespace impl::logging::file
