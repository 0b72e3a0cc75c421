import QtQuick 2.12
import "../../../components"
import "../../../constants/texts.js" as Texts
import "../../../helpers/folder-rules.js" as FolderRules

// The upload card: the folders chosen so far, the way to choose one and, once
// there is a list, the gear to the upload folder list screen. A blocked card
// keeps its controls from reacting.
FolderSectionCard {
    id: root

    // Folder records { path, code }, or null when none is chosen.
    property var folders: null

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

    title: Texts.General.UPLOAD_SECTION_TITLE
    description: priv.description()
    descriptionFormat: Text.StyledText
    hasFolder: priv.count > 0
    folderRow: Component {
        UpdateUploadFolder {
            maxWidth: root.rowWidth
            folders: root.folders
            isBlocked: root.isBlocked
            onChangeFolder: root.selectFolder()
        }
    }

    ImageButton {
        id: gear
        objectName: "manageFoldersButton"

        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: root.titleItem.verticalCenter
        visible: priv.count > 0
        source: "qrc:/images/material-settings.svg"
        isBlocked: root.isBlocked
        onClicked: root.manageFolders()
    }
}
