import QtQuick 2.12

// The online indicator of the main screen.
Item {
    id: connectionStatus

    property bool isOnline: true

    implicitWidth: label.x + label.implicitWidth
    implicitHeight: Math.max(icon.height, label.implicitHeight)

    Image {
        id: icon
        objectName: "icon"

        anchors.verticalCenter: parent.verticalCenter
        width: 20
        height: 20
        sourceSize: Qt.size(20, 20)
        source: connectionStatus.isOnline ? "qrc:/images/alert-success.svg" : "qrc:/images/alert-danger.svg"
    }

    DsText {
        id: label
        objectName: "label"

        anchors.left: icon.right
        anchors.leftMargin: 6
        anchors.verticalCenter: icon.verticalCenter
        text: "Status: <b>" + (connectionStatus.isOnline ? "Online" : "Offline") + "</b>"
        textFormat: Text.StyledText
        font.pixelSize: 14
        lineHeight: 22
    }
}
