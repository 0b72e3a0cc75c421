import QtQuick 2.12
import QtQuick.Controls 2.12

Page {
    id: root

    Image {
        id: logo
        objectName: "splashLogo"
        anchors.centerIn: parent
        width: 240
        height: 60
        sourceSize.width: 240
        sourceSize.height: 60
        fillMode: Image.PreserveAspectFit
        source: "qrc:/images/trevolin-logo-full.svg"
    }
}
