#include "dist/gui/programpath.h"

#include <windows.h>

#include <shellapi.h>

#include <memory>
#include <string>

namespace gui {

namespace {

struct LocalFreeDeleter
{
    void operator()(LPWSTR *block) const { LocalFree(block); }
};

// The first argument as the system split the wide command line: the path as
// the program was started, in the spelling the starter used.
std::wstring firstArgument()
{
    int count = 0;
    const std::unique_ptr<LPWSTR, LocalFreeDeleter> arguments(
            CommandLineToArgvW(GetCommandLineW(), &count));
    if (!arguments || count < 1)
        return {};
    return arguments.get()[0];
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
    const std::string path = toUtf8(firstArgument());
    return path.empty() && argv0 ? argv0 : path;
}

} // namespace gui
