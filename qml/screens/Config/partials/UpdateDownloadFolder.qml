import QtQuick 2.12

// The download folder as chosen, with the link that chooses another.
FolderRow {
    id: root

    property string folder

    text: root.folder
}
