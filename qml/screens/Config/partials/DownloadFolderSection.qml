import QtQuick 2.12
import "../../../constants/texts.js" as Texts

// The download card: the folder chosen so far and the way to choose one.
FolderSectionCard {
    id: root

    // The chosen folder's path; empty when none is chosen.
    property string folder

    title: Texts.General.DOWNLOAD_SECTION_TITLE
    description: Texts.Config.DOWNLOAD_SECTION_DESCRIPTION
    hasFolder: root.folder !== ""
    folderRow: Component {
        UpdateDownloadFolder {
            maxWidth: root.rowWidth
            folder: root.folder
            isBlocked: root.isBlocked
            onChangeFolder: root.selectFolder()
        }
    }
}
