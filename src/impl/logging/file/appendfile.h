#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace impl::logging::file {

// A file opened for appending, whose every write goes to the system in one
// call without a stream's buffering in between; one source per platform.
class AppendFile
{
public:
    AppendFile() = default;
    ~AppendFile();
    AppendFile(const AppendFile &) = delete;
    AppendFile &operator=(const AppendFile &) = delete;

    // Opens path for appending, creating it when missing; truncate empties an
    // existing file first. False when it cannot be opened or is not a regular
    // file (a named pipe, a device); opening never waits.
    bool open(const std::filesystem::path &path, bool truncate);
    bool isOpen() const { return m_handle != kClosed; }
    // Writes all of bytes at the end of the file in one system call, as a
    // rule; false when that failed, and then the part of them that landed is
    // cut off again, through this handle, as far as the system lets it.
    bool write(std::string_view bytes);
    void close();

private:
    // Cuts off the last landedBytes that write put at the end of the file.
    bool takeBack(std::size_t landedBytes);

    static constexpr std::intptr_t kClosed = -1;
    std::intptr_t m_handle = kClosed; // a descriptor on POSIX, a HANDLE on Windows
};

} // namespace impl::logging::file
