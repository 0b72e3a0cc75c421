#include "dist/gui/brokenpipes.h"

#include <csignal>

namespace gui {

void ignoreBrokenPipes()
{
    // The engine does not inherit this: it is started with every signal at
    // its default.
    std::signal(SIGPIPE, SIG_IGN);
}

} // namespace gui
