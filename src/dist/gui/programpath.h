#pragma once

#include <string>

namespace gui {

// The process's first argument, the path by which this program was started,
// as UTF-8, read before the Qt application exists. On POSIX it is argv0; on
// Windows, where the narrow argv0 is in the ANSI code page and loses every
// character outside it, it is the first argument of the wide command line.
std::string programPath(const char *argv0);

} // namespace gui
