#pragma once

namespace gui {

// Has every Qt Quick window of the process drawn by Qt Quick's software scene
// graph, and keeps the X11 platform plugin from setting up OpenGL, which then
// nothing uses. Call it before the application object is created: the
// application does, and so does the interface's test runner, so that its
// screenshots show what users see.
void useSoftwareSceneGraph();

} // namespace gui
