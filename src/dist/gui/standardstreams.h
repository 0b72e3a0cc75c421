#pragma once

namespace gui {

// Opens each of the standard descriptors 0, 1 and 2 that the process was
// started without (`trevolin 2>&-`, a launcher that closes them all) on the
// null device. A closed one would go to the next descriptor the process makes:
// a socket, the log file, the display's connection, which would then receive
// whatever is written as standard output or error. Call first in main, before
// anything makes a descriptor.
void openClosedStandardStreams();

} // namespace gui
