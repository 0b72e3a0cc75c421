/*
 * Captures at most 64 frames with backtrace and names them through backtrace_symbols.
 */
#include "dist/gui/stacktrace.h"

#include <execinfo.h>

#include <array>
#include <cstdlib>
#include <memory>

namespace gui {

namespace {
constexpr int maxFrames = 64;
}

std::string currentStackTrace()
{
    std::array<void *, maxFrames> frames{};
    const int count = backtrace(frames.data(), maxFrames);
    // One malloc'd block holds the array and its strings, so a single free suffices; when it is
    // null, each frame prints as "?".
    const std::unique_ptr<char *, decltype(&std::free)> symbols(
            backtrace_symbols(frames.data(), count), &std::free);
    std::string trace;
    for (int i = 0; i < count; ++i) {
        trace += symbols ? symbols.get()[i] : "?";
        trace += '\n';
    }
    return trace;
}

} // namespace gui
