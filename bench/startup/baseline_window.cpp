// The baseline of the start-up and render benchmarks: the least a Qt Quick
// program does to show a window of the application's size, drawn by Qt
// Quick's default scene graph (OpenGL): what an ordinary Qt Quick program
// costs. With --turning, a square turns in it at every frame the renderer can
// make: the cost of one frame of a minimal window.

#include <QGuiApplication>
#include <QQmlApplicationEngine>

#include <cstring>

namespace {

// The window, still; --turning adds the square before the closing brace.
constexpr const char *window = R"(
import QtQuick 2.15
import QtQuick.Window 2.15

Window {
    width: 670
    height: 524
    visible: true
    title: "baseline"
    Rectangle { anchors.fill: parent; color: "white" }
)";

constexpr const char *turningSquare = R"(
    Rectangle {
        anchors.centerIn: parent
        width: 24
        height: 24
        color: "#2074BA"
        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 1500
            loops: Animation.Infinite
        }
    }
)";

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const bool turning = argc > 1 && std::strcmp(argv[1], "--turning") == 0;
    QQmlApplicationEngine engine;
    QByteArray document(window);
    if (turning)
        document += turningSquare;
    engine.loadData(document + "}\n");
    return app.exec();
}
