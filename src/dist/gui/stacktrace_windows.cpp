/*
 * Captures at most 62 return addresses and prints them raw, without symbol names.
 */
#include "dist/gui/stacktrace.h"

#include <windows.h>

#include <array>
#include <cstdio>

namespace gui {

namespace {
constexpr unsigned long maxFrames = 62;
}

std::string currentStackTrace()
{
    std::array<void *, maxFrames> frames{};
    const unsigned short count = CaptureStackBackTrace(0, maxFrames, frames.data(), nullptr);
    std::string trace;
    for (unsigned short i = 0; i < count; ++i) {
        // Room for a 0x prefix, two hex digits per byte, newline and terminator: 20 characters
        // with 8-byte pointers.
        std::array<char, 2 + 2 * sizeof(void *) + 2> line{};
        std::snprintf(line.data(), line.size(), "%p\n", frames[i]);
        trace += line.data();
    }
    return trace;
}

} // namespace gui
