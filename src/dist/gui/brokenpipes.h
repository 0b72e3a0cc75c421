#pragma once

namespace gui {

// Makes a write to a pipe or socket whose reader has gone fail like any other
// write instead of ending the process: standard error may be a pipe that
// closes (`trevolin 2>&1 | head`, a launcher's log pipe), and the engine must
// still be stopped on the way out. Called first in main, before any thread
// exists, so that every thread inherits it.
void ignoreBrokenPipes();

} // namespace gui
