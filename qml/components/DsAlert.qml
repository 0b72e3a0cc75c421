import QtQuick 2.12
import "../constants/colors.js" as Colors

// An inline error box; its user sets the width.
Rectangle {
    id: dsAlert

    property string message

    height: 40
    radius: 4
    color: Colors.GRAYSCALE_100

    Image {
        id: icon

        anchors.left: parent.left
        anchors.leftMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        source: "qrc:/images/alert-danger.svg"
        sourceSize: Qt.size(20, 20)
    }

    DsText {
        anchors.left: icon.right
        anchors.leftMargin: 10
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        text: dsAlert.message
        color: Colors.FEEDBACK_ERROR_DEFAULT
        font.pixelSize: 12
        lineHeight: 16
        wrapMode: Text.WordWrap
    }
}
