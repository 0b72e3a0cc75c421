import QtQuick 2.12
import "../../../components"
import "../../../constants/colors.js" as Colors
import "../../../constants/texts.js" as Texts

// The download card: the folder chosen so far and the way to choose one. A
// blocked card keeps its controls from reacting.
Card {
    id: root

    // The chosen folder's path; empty when none is chosen.
    property string folder
    property bool isBlocked: false

    // The user asks for the folder chooser.
    signal selectFolder()

    type: Card.Types.Default

    DsText {
        id: title
        objectName: "sectionTitle"

        anchors.top: parent.top
        anchors.topMargin: 16
        anchors.left: parent.left
        anchors.leftMargin: 16
        text: Texts.General.DOWNLOAD_SECTION_TITLE
        color: Colors.BRAND_TERTIARY_DEFAULT
        font.pixelSize: 20
        font.bold: true
        lineHeight: 24
    }

    DsText {
        id: description
        objectName: "sectionDescription"

        anchors.top: title.bottom
        anchors.topMargin: 2
        anchors.left: title.left
        anchors.right: parent.right
        anchors.rightMargin: 16
        text: Texts.Config.DOWNLOAD_SECTION_DESCRIPTION
        wrapMode: Text.WordWrap
        font.pixelSize: 12
        lineHeight: 18
    }

    Loader {
        id: bottomRow
        objectName: "bottomRow"

        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        anchors.left: parent.left
        anchors.leftMargin: 16
        sourceComponent: root.folder !== "" ? folderRow : selectButton
    }

    Component {
        id: selectButton

        DsButton {
            objectName: "selectFolderButton"
            text: Texts.Config.SELECT_FOLDER_BUTTON_LABEL
            isBlocked: root.isBlocked
            onClicked: root.selectFolder()
        }
    }

    Component {
        id: folderRow

        UpdateDownloadFolder {
            maxWidth: root.width - 2 * bottomRow.anchors.leftMargin
            folder: root.folder
            isBlocked: root.isBlocked
            onChangeFolder: root.selectFolder()
        }
    }
}
