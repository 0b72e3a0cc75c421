import QtQuick 2.12
import "../../../components"
import "../../../constants/texts.js" as Texts

// A card's folder row: an icon and a text, then, when the row offers it, the
// link that chooses another folder.
Item {
    id: root

    property url icon: "qrc:/images/material-folder.svg"
    property string text
    property bool showsChangeLink: true
    property bool isBlocked: false
    // The room the card leaves for the row: a text too wide for it is elided
    // so that the link stays inside the card.
    property real maxWidth: Infinity
    // The pointer is over the row, the link included.
    readonly property bool hovered: rowHover.hovered || folderText.isHovered || changeLink.isHovered

    // The user asks for another folder.
    signal changeFolder()

    implicitWidth: showsChangeLink ? changeLink.x + changeLink.width : folderText.width
    implicitHeight: Math.max(folderText.height, changeLink.height)

    DsIconText {
        id: folderText
        objectName: "folderText"

        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, root.showsChangeLink ? root.maxWidth - changeLink.anchors.leftMargin - changeLink.width
                                                            : root.maxWidth)
        icon: root.icon
        text: root.text
        textMaxLength: 60
    }

    // Over the whole row. The text and the link take the hover for themselves
    // where they paint, so each reports its own.
    HoverHandler {
        id: rowHover
    }

    DsLink {
        id: changeLink
        objectName: "changeFolderLink"

        anchors.left: folderText.right
        anchors.leftMargin: 16
        anchors.verticalCenter: folderText.verticalCenter
        visible: root.showsChangeLink
        label: Texts.Config.CHANGE_FOLDER_BUTTON_LABEL
        isBlocked: root.isBlocked
        onClick: root.changeFolder()
    }
}
