import QtQuick 2.12
import QtQuick.Controls 2.12
import "../constants/colors.js" as Colors

// A dark tooltip that fades in and out; its user sets text, contentWidth,
// position and visibility.
ToolTip {
    id: customToolTip

    topPadding: 3
    bottomPadding: 3
    leftPadding: 8
    rightPadding: 8

    contentItem: DsText {
        text: customToolTip.text
        color: Colors.PURE_WHITE
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignHCenter
    }

    background: Rectangle {
        color: Colors.GRAYSCALE_600
        radius: 4
    }

    enter: Transition {
        NumberAnimation {
            property: "opacity"
            from: 0
            to: 1
        }
    }

    exit: Transition {
        NumberAnimation {
            property: "opacity"
            from: 1
            to: 0
        }
    }
}
