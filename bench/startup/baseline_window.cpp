// The start-up baseline: the least a Qt Quick program does to show a window
// of the application's size, drawn by the same scene-graph renderer.

#include <QGuiApplication>
#include <QQmlApplicationEngine>

namespace {

constexpr const char *document = R"(
import QtQuick 2.15
import QtQuick.Window 2.15

Window {
    width: 670
    height: 524
    visible: true
    title: "baseline"
    Rectangle { anchors.fill: parent; color: "white" }
}
)";

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData(QByteArray(document));
    return app.exec();
}
