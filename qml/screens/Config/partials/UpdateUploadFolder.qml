import QtQuick 2.12
import "../../../components"
import "../../../constants/texts.js" as Texts
import "../../../helpers/folder-error.js" as FolderError
import "../../../helpers/folder-rules.js" as FolderRules

// The chosen upload folders in one row: the single folder's path, or how
// many there are. Only a single folder can be changed from here; a longer
// list is edited on the upload folder list screen.
Item {
    id: root

    // Folder records { path, code }, at least one.
    property var folders: []
    property bool isBlocked: false
    // The room the card leaves for the row: a path too wide for it is elided
    // so that the link stays inside the card.
    property real maxWidth: Infinity

    // The user asks for another folder.
    signal changeFolder()

    QtObject {
        id: priv

        readonly property int count: root.folders ? root.folders.length : 0
        readonly property bool isSingle: count === 1
        readonly property bool hasError: FolderRules.errorCount(root.folders) > 0
        // Only a single folder in error explains itself on hover.
        readonly property string errorText: isSingle && hasError ? FolderError.tooltipText(root.folders[0].code) : ""
    }

    implicitWidth: priv.isSingle ? changeLink.x + changeLink.width : folderText.width
    implicitHeight: Math.max(folderText.height, changeLink.height)

    DsIconText {
        id: folderText
        objectName: "folderText"

        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, priv.isSingle ? root.maxWidth - changeLink.anchors.leftMargin - changeLink.width
                                                     : root.maxWidth)
        icon: priv.hasError ? "qrc:/images/alert-error.svg" : "qrc:/images/material-folder.svg"
        text: priv.isSingle ? root.folders[0].path : priv.count + " pastas configuradas"
        textMaxLength: 60
    }

    CustomToolTip {
        id: errorToolTip
        objectName: "errorToolTip"

        x: 0
        y: -height - 10
        width: 140
        text: priv.errorText
        visible: priv.errorText !== "" && (rowHover.hovered || folderText.isHovered || changeLink.isHovered)
    }

    // Over the whole row, the link included. The path and the link take the
    // hover for themselves where they paint, so each reports its own.
    HoverHandler {
        id: rowHover
    }

    DsLink {
        id: changeLink
        objectName: "changeFolderLink"

        anchors.left: folderText.right
        anchors.leftMargin: 16
        anchors.verticalCenter: folderText.verticalCenter
        visible: priv.isSingle
        label: Texts.Config.CHANGE_FOLDER_BUTTON_LABEL
        isBlocked: root.isBlocked
        onClick: root.changeFolder()
    }
}
