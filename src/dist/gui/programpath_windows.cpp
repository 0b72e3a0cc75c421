#include "dist/gui/programpath.h"

#include <windows.h>

#include <string>

namespace gui {

namespace {

// Room for the first try; a longer path (up to the system's 32767 wide
// characters) is read again into a buffer of its size.
constexpr DWORD shortPathChars = MAX_PATH;
constexpr DWORD longestPathChars = 32768;

std::wstring modulePath()
{
    std::wstring path(shortPathChars, L'\0');
    for (;;) {
        const DWORD length
                = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        // A path that fills the buffer may have been cut.
        if (length < path.size() || path.size() >= longestPathChars) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::string toUtf8(const std::wstring &wide)
{
    if (wide.empty())
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), size,
                        nullptr, nullptr);
    return utf8;
}

} // namespace

std::string programPath(const char *argv0)
{
    const std::string path = toUtf8(modulePath());
    return path.empty() && argv0 ? argv0 : path;
}

} // namespace gui
