import QtQuick 2.12
import "../../../components"
import "../../../constants/texts.js" as Texts

// The download folder as chosen, with the link that chooses another.
Item {
    id: root

    property string folder
    property bool isBlocked: false
    // The room the card leaves for the row: a path too wide for it is elided
    // so that the link stays inside the card.
    property real maxWidth: Infinity

    // The user asks for another folder.
    signal changeFolder()

    implicitWidth: changeLink.x + changeLink.width
    implicitHeight: Math.max(folderText.height, changeLink.height)

    DsIconText {
        id: folderText
        objectName: "folderText"

        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, root.maxWidth - changeLink.anchors.leftMargin - changeLink.width)
        icon: "qrc:/images/material-folder.svg"
        text: root.folder
        textMaxLength: 60
    }

    DsLink {
        id: changeLink
        objectName: "changeFolderLink"

        anchors.left: folderText.right
        anchors.leftMargin: 16
        anchors.verticalCenter: folderText.verticalCenter
        label: Texts.Config.CHANGE_FOLDER_BUTTON_LABEL
        isBlocked: root.isBlocked
        onClick: root.changeFolder()
    }
}
