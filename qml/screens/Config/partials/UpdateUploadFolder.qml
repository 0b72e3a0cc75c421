import QtQuick 2.12
import "../../../components"
import "../../../helpers/folder-error.js" as FolderError
import "../../../helpers/folder-rules.js" as FolderRules

// The chosen upload folders in one row: the single folder's path, or how
// many there are. Only a single folder can be changed from here; a longer
// list is edited on the upload folder list screen.
FolderRow {
    id: root

    // Folder records { path, code }, at least one.
    property var folders: []

    QtObject {
        id: priv

        readonly property int count: root.folders ? root.folders.length : 0
        readonly property bool isSingle: count === 1
        readonly property bool hasError: FolderRules.errorCount(root.folders) > 0
        // Only a single folder in error explains itself on hover.
        readonly property string errorText: isSingle && hasError ? FolderError.tooltipText(root.folders[0].code) : ""
    }

    icon: priv.hasError ? "qrc:/images/alert-error.svg" : "qrc:/images/material-folder.svg"
    text: priv.isSingle ? root.folders[0].path : priv.count + " pastas configuradas"
    showsChangeLink: priv.isSingle

    CustomToolTip {
        objectName: "errorToolTip"

        x: 0
        y: -height - 10
        width: 140
        text: priv.errorText
        visible: priv.errorText !== "" && root.hovered
    }
}
