import QtQuick 2.12
import "../constants/colors.js" as Colors
import "../helpers/text-helper.js" as TextHelper

// An icon followed by a one-line text, cut to textMaxLength characters. A
// user that makes the item narrower than its content gets the text elided at
// the right instead of running past the item.
Item {
    id: dsIconText

    property string text
    property int textMaxLength: 0
    property bool isHovered: hover.hovered
    property alias icon: iconImage.source
    property alias font: label.font

    implicitWidth: label.x + label.implicitWidth
    implicitHeight: Math.max(iconImage.height, label.implicitHeight)

    Image {
        id: iconImage
        objectName: "iconImage"

        anchors.verticalCenter: parent.verticalCenter
        fillMode: Image.PreserveAspectFit
    }

    DsText {
        id: label
        objectName: "label"

        anchors.left: iconImage.right
        anchors.leftMargin: 8
        anchors.verticalCenter: iconImage.verticalCenter
        width: Math.max(0, Math.min(implicitWidth, dsIconText.width - x))
        elide: Text.ElideRight
        text: TextHelper.truncate(dsIconText.text, dsIconText.textMaxLength)
        color: Colors.GRAYSCALE_500
        font.pixelSize: 14
        font.bold: true
        lineHeight: 21
    }

    HoverHandler {
        id: hover
    }
}
