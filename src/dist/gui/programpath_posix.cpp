#include "dist/gui/programpath.h"

namespace gui {

std::string programPath(const char *argv0)
{
    // File names are bytes here, UTF-8 on any desktop this runs on.
    return argv0 ? argv0 : "";
}

} // namespace gui
