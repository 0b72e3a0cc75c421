#pragma once

namespace gui {

// Makes a write to a pipe or socket whose reader has gone fail like any other
// write instead of ending the process: standard error may be a pipe that
// closes (`trevolin 2>&1 | head`, a launcher's log pipe), and the engine must
// still be stopped on the way out. The programs the process starts keep the
// default. Called at the start of main, before any thread exists.
void ignoreBrokenPipes();

} // namespace gui
