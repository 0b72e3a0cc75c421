#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif

#include "appendfile.h"

#include <algorithm>

#include <windows.h>

namespace impl::logging::file {

namespace {

// WriteFile takes a 32-bit length.
constexpr std::size_t kMaxChunkBytes = 1u << 30;
// An OVERLAPPED offset, both halves of it, that means the file's end.
constexpr DWORD kEndOfFile = 0xFFFFFFFF;

HANDLE handleOf(std::intptr_t value)
{
    return reinterpret_cast<HANDLE>(value);
}

} // namespace

AppendFile::~AppendFile()
{
    close();
}

bool AppendFile::open(const std::filesystem::path &path, bool truncate)
{
    close();
    // Others may read the log, and rename or delete it, while it is open.
    // Writing rights, not only appending ones, so that a failed write can be
    // cut back through this handle; every write goes to the end all the same.
    const HANDLE handle = ::CreateFileW(
            path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
            nullptr, truncate ? CREATE_ALWAYS : OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    // A pipe or a device (CON, NUL, COM1) may block a write or never take it.
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
        ::CloseHandle(handle);
        return false;
    }
    m_handle = reinterpret_cast<std::intptr_t>(handle);
    return true;
}

bool AppendFile::write(std::string_view bytes)
{
    std::size_t landed = 0;
    while (landed < bytes.size()) {
        const auto chunk = static_cast<DWORD>(std::min(bytes.size() - landed, kMaxChunkBytes));
        // Both offsets at their highest write at the end of the file as it
        // is then, as an appending handle would, and in the same call.
        OVERLAPPED atEnd{};
        atEnd.Offset = kEndOfFile;
        atEnd.OffsetHigh = kEndOfFile;
        DWORD written = 0;
        const bool ok
                = ::WriteFile(handleOf(m_handle), bytes.data() + landed, chunk, &written, &atEnd);
        landed += written;
        if (!ok) {
            takeBack(landed);
            return false;
        }
    }
    return true;
}

// The file's end now is where this write ended. The size it had before is
// no measure: someone may have emptied it meanwhile, and cutting back to
// that size would fill it up again with zero bytes.
bool AppendFile::takeBack(std::size_t landedBytes)
{
    if (landedBytes == 0)
        return true;
    const HANDLE handle = handleOf(m_handle);
    LARGE_INTEGER end{};
    if (!::GetFileSizeEx(handle, &end))
        return false;
    const auto landed = static_cast<LONGLONG>(landedBytes);
    if (end.QuadPart < landed)
        return false;
    LARGE_INTEGER lineStart{};
    lineStart.QuadPart = end.QuadPart - landed;
    return ::SetFilePointerEx(handle, lineStart, nullptr, FILE_BEGIN) && ::SetEndOfFile(handle);
}

void AppendFile::close()
{
    if (isOpen())
        ::CloseHandle(handleOf(m_handle));
    m_handle = kClosed;
}

} // namespace impl::logging::file
