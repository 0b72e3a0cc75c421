#pragma once

#include <string>

namespace gui {

// The path of this program's executable as UTF-8, read before the Qt
// application exists. On POSIX it is argv0, the path by which the program was
// started; on Windows, where the narrow argv0 is in the ANSI code page and
// loses every character outside it, it is the executable's own wide path.
std::string programPath(const char *argv0);

} // namespace gui
