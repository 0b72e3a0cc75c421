#include "dist/gui/standardstreams.h"

namespace gui {

void openClosedStandardStreams()
{
    // Nothing to take over here. The C run-time library keeps descriptors 0,
    // 1 and 2 for the standard streams whether or not a handle stands behind
    // them (a GUI program usually has none), so no file it opens gets their
    // numbers; and the system's handles are not numbered in their place.
    // Writing to a stream without a handle fails and the text is lost, as it
    // would be on NUL. The engine gets NUL for its own streams when started.
}

} // namespace gui
