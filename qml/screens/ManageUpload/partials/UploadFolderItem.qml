import QtQuick 2.12
import "../../../components"
import "../../../constants/colors.js" as Colors
import "../../../helpers/folder-error.js" as FolderError
import "../../../helpers/folder-rules.js" as FolderRules

// One folder of the list: its health, its path and its trash button.
Item {
    id: uploadFolderItem

    property var folder: ({ path: "", code: null })
    property bool hasDivider: false

    // The trash button was clicked.
    signal remove()

    QtObject {
        id: priv

        readonly property int pathMaxLength: 60
        readonly property int pathGap: 16
        readonly property bool hasError: FolderRules.hasError(uploadFolderItem.folder)
    }

    implicitHeight: iconText.y + iconText.height + 16

    DsIconText {
        id: iconText
        objectName: "iconText"

        x: 8
        y: 16
        // A long path is elided before the trash button.
        width: Math.min(implicitWidth, trashButton.x - priv.pathGap - x)
        icon: priv.hasError ? "qrc:/images/alert-error.svg" : "qrc:/images/material-folder.svg"
        text: uploadFolderItem.folder.path
        textMaxLength: priv.pathMaxLength
        font.bold: false
    }

    CustomToolTip {
        id: errorToolTip
        objectName: "errorToolTip"

        x: 0
        y: iconText.y - height
        contentWidth: 140
        text: priv.hasError ? FolderError.tooltipText(uploadFolderItem.folder.code) : ""
        visible: priv.hasError && iconText.isHovered
    }

    ImageButton {
        id: trashButton
        objectName: "trashButton"

        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: iconText.verticalCenter
        source: "qrc:/images/material-trash.svg"
        onClicked: uploadFolderItem.remove()
    }

    Rectangle {
        objectName: "divider"

        visible: uploadFolderItem.hasDivider
        y: iconText.y + iconText.height + 15
        width: parent.width
        height: 1
        color: Colors.GRAYSCALE_300
    }
}
