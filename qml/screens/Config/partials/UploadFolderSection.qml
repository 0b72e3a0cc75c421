import QtQuick 2.12
import "../../../components"
import "../../../constants/colors.js" as Colors
import "../../../constants/texts.js" as Texts
import "../../../helpers/folder-rules.js" as FolderRules

// The upload card: the folders chosen so far, the way to choose one and, once
// there is a list, the gear to the upload folder list screen. A blocked card
// keeps its controls from reacting.
Card {
    id: root

    // Folder records { path, code }, or null when none is chosen.
    property var folders: null
    property bool isBlocked: false

    // The user asks for the folder chooser.
    signal selectFolder()
    // The user asks for the upload folder list screen.
    signal manageFolders()

    QtObject {
        id: priv

        readonly property int count: root.folders ? root.folders.length : 0
        readonly property int errorCount: FolderRules.errorCount(root.folders)

        function description() {
            if (errorCount === 1)
                return "<strong>Atenção</strong>: verifique o erro da pasta abaixo. Se necessário, selecione uma nova pasta.";
            if (errorCount > 1)
                return "<strong>Atenção</strong>: " + errorCount + " das " + count + " pastas estão com erro de configuração.";
            return Texts.Config.UPLOAD_SECTION_DESCRIPTION;
        }
    }

    type: Card.Types.Default

    DsText {
        id: title
        objectName: "sectionTitle"

        anchors.top: parent.top
        anchors.topMargin: 16
        anchors.left: parent.left
        anchors.leftMargin: 16
        text: Texts.General.UPLOAD_SECTION_TITLE
        color: Colors.BRAND_TERTIARY_DEFAULT
        font.pixelSize: 20
        font.bold: true
        lineHeight: 24
    }

    ImageButton {
        id: gear
        objectName: "manageFoldersButton"

        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: title.verticalCenter
        visible: priv.count > 0
        source: "qrc:/images/material-settings.svg"
        isBlocked: root.isBlocked
        onClicked: root.manageFolders()
    }

    DsText {
        id: description
        objectName: "sectionDescription"

        anchors.top: title.bottom
        anchors.topMargin: 2
        anchors.left: title.left
        anchors.right: parent.right
        anchors.rightMargin: 16
        text: priv.description()
        textFormat: Text.StyledText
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
        sourceComponent: priv.count > 0 ? folderRow : selectButton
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

        UpdateUploadFolder {
            maxWidth: root.width - 2 * bottomRow.anchors.leftMargin
            folders: root.folders
            isBlocked: root.isBlocked
            onChangeFolder: root.selectFolder()
        }
    }
}
