#include "dist/gui/brokenpipes.h"

namespace gui {

void ignoreBrokenPipes()
{
    // Windows has no such signal: a write to a closed pipe already fails
    // with an error.
}

} // namespace gui
