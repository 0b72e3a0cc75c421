import QtQuick 2.12
import "../constants/colors.js" as Colors

// An inline error box; its user sets the width. It is 40 high and grows
// with a message that wraps to more lines than that holds.
Rectangle {
    id: dsAlert

    property string message

    QtObject {
        id: priv

        readonly property int minimumHeight: 40
        // Above and below a longer message: what two lines keep in 40.
        readonly property int textMargin: 4
    }

    height: Math.max(priv.minimumHeight, label.implicitHeight + 2 * priv.textMargin)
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
        id: label
        objectName: "message"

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
