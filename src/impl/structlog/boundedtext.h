#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace impl::structlog {

// Texts logged from outside (an engine's error, a field of its reply) may be
// of any size: a 15 MB error logged at every poll would rotate the whole log
// history away within minutes. A text longer than this is cut; every text of
// the system's own is far shorter.
inline constexpr std::size_t maxLoggedTextBytes = 4 * 1024;

// The text as a log line holds it: itself when within maxLoggedTextBytes;
// else its first maxLoggedTextBytes, without splitting a UTF-8 sequence,
// followed by " [cut from <size> bytes]", written into storage.
inline std::string_view boundedText(std::string_view text, std::string &storage)
{
    if (text.size() <= maxLoggedTextBytes)
        return text;
    std::size_t end = maxLoggedTextBytes;
    // Steps back over continuation bytes to the start of the cut sequence.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    storage.assign(text.substr(0, end));
    storage += " [cut from ";
    storage += std::to_string(text.size());
    storage += " bytes]";
    return storage;
}

} // namespace impl::structlog
