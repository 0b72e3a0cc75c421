#include "dist/gui/scenegraph.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QWindow>
#include <QtGlobal>

namespace gui {

namespace {

// Read by the X11 platform plugin once, at the first window that could use
// OpenGL; other platforms ignore it.
constexpr const char *x11OpenGlIntegrationVariable = "QT_XCB_GL_INTEGRATION";
constexpr const char *noX11OpenGlIntegration = "none";
constexpr const char *x11PlatformName = "xcb";

// What the user had set, if anything; set only by useSoftwareSceneGraph.
bool x11OpenGlIntegrationWasSet = false;
QByteArray userX11OpenGlIntegration;

} // namespace

// Chosen here rather than left to the environment, on every platform: the
// OpenGL scene graph repaints the whole window for every frame, so a turning
// status pill cost about a quarter of a core on machines without a GPU
// (virtual machines, remote desktops), where Mesa's llvmpipe rasterises each
// frame on the CPU. The software renderer repaints only the region that
// changed, and the interface uses nothing it cannot draw.
// Without OpenGL to draw with, the X11 plugin would still load the OpenGL
// driver for the first widget window (the tray's balloon or menu): with llvmpipe that
// brings in LLVM, about 60 ms of start-up and 50 MB of memory for nothing.
void useSoftwareSceneGraph()
{
    x11OpenGlIntegrationWasSet = qEnvironmentVariableIsSet(x11OpenGlIntegrationVariable);
    userX11OpenGlIntegration = qgetenv(x11OpenGlIntegrationVariable);
    qputenv(x11OpenGlIntegrationVariable, noX11OpenGlIntegration);
    QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
}

void restoreOpenGlSettingForChildren()
{
    if (QGuiApplication::platformName() == QLatin1String(x11PlatformName)) {
        // Never shown: made only so that the plugin settles its choice.
        QWindow settle;
        settle.setSurfaceType(QSurface::RasterGLSurface);
        settle.create();
    }
    if (x11OpenGlIntegrationWasSet)
        qputenv(x11OpenGlIntegrationVariable, userX11OpenGlIntegration);
    else
        qunsetenv(x11OpenGlIntegrationVariable);
}

} // namespace gui
