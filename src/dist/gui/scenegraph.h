#pragma once

namespace gui {

// Has every Qt Quick window of the process drawn by Qt Quick's software scene
// graph. Call it before the first window is created: the application does,
// and so does the interface's test runner, so that its screenshots show what
// users see.
void useSoftwareSceneGraph();

} // namespace gui
