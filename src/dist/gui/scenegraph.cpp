#include "dist/gui/scenegraph.h"

#include <QQuickWindow>
#include <QSGRendererInterface>

namespace gui {

// Chosen here rather than left to the environment, on every platform: the
// OpenGL scene graph repaints the whole window for every frame, so a turning
// status pill cost about a quarter of a core on machines without a GPU
// (virtual machines, remote desktops), where Mesa's llvmpipe rasterises each
// frame on the CPU. The software renderer repaints only the region that
// changed, and the interface uses nothing it cannot draw.
void useSoftwareSceneGraph()
{
    QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
}

} // namespace gui
