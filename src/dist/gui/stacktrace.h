#pragma once

#include <string>

namespace gui {

// A text dump of the calling thread's stack, one frame a line, innermost first.
std::string currentStackTrace();

} // namespace gui
