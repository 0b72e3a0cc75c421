import QtQuick 2.12
import "../constants/colors.js" as Colors

// A small filled pill, such as the step counter of a tour card.
Rectangle {
    id: dsChip

    property alias text: label.text

    width: 50
    height: 16
    radius: 12
    color: Colors.BRAND_SECONDARY_DEFAULT

    DsText {
        id: label

        anchors.centerIn: parent
        horizontalAlignment: Text.AlignHCenter
        color: Colors.PURE_WHITE
        font.pixelSize: 10
        font.bold: true
        lineHeight: 18
    }
}
