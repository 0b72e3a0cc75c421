#pragma once

namespace gui {

// Has every Qt Quick window of the process drawn by Qt Quick's software scene
// graph, and keeps the X11 platform plugin from setting up OpenGL, which then
// nothing uses. Call it before the application object is created: the
// application does, and so does the interface's test runner, so that its
// screenshots show what users see.
void useSoftwareSceneGraph();

// Once the application object exists: has the X11 plugin make its OpenGL
// choice now, which it otherwise makes at the first window that could use
// OpenGL (a widget's: the tray's balloon or menu), then gives the setting back
// its value from before useSoftwareSceneGraph, so that the programs we start
// later (the desktop's handler for an address) do not inherit it.
void restoreOpenGlSettingForChildren();

} // namespace gui
