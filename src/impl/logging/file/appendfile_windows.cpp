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
    const HANDLE handle
            = ::CreateFileW(path.c_str(), truncate ? GENERIC_WRITE : FILE_APPEND_DATA,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            truncate ? CREATE_ALWAYS : OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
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
    while (!bytes.empty()) {
        const auto chunk = static_cast<DWORD>(std::min(bytes.size(), kMaxChunkBytes));
        DWORD written = 0;
        if (!::WriteFile(handleOf(m_handle), bytes.data(), chunk, &written, nullptr))
            return false;
        bytes.remove_prefix(written);
    }
    return true;
}

void AppendFile::close()
{
    if (isOpen())
        ::CloseHandle(handleOf(m_handle));
    m_handle = kClosed;
}

} // namespace impl::logging::file
