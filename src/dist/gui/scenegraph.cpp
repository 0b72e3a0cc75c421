#include "dist/gui/scenegraph.h"

#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtGlobal>

namespace gui {

namespace {

// Read by the X11 platform plugin when the application object is created;
// other platforms ignore it.
constexpr const char *x11OpenGlIntegrationVariable = "QT_XCB_GL_INTEGRATION";
constexpr const char *noX11OpenGlIntegration = "none";

} // namespace

// Chosen here rather than left to the environment, on every platform: the
// OpenGL scene graph repaints the whole window for every frame, so a turning
// status pill cost about a quarter of a core on machines without a GPU
// (virtual machines, remote desktops), where Mesa's llvmpipe rasterises each
// frame on the CPU. The software renderer repaints only the region that
// changed, and the interface uses nothing it cannot draw.
// Without OpenGL to draw with, the X11 plugin would still load the OpenGL
// driver to choose a visual for the tray icon's window: with llvmpipe that
// brings in LLVM, about 60 ms of start-up and 50 MB of memory for nothing.
void useSoftwareSceneGraph()
{
    qputenv(x11OpenGlIntegrationVariable, noX11OpenGlIntegration);
    QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
}

} // namespace gui
