import QtQuick 2.12
import QtQuick.Controls 2.12

// The working list, one row per record in list order; it scrolls when the
// rows are higher than the list.
ListView {
    id: uploadFoldersList

    property var items: []

    // The trash button of a row was clicked: its record.
    signal remove(var folder)

    clip: true
    boundsBehavior: Flickable.StopAtBounds
    model: items

    // Shown for as long as the rows are higher than the list, not only while
    // it scrolls: otherwise nothing tells that there are more rows below.
    ScrollBar.vertical: ScrollBar {
        objectName: "scrollBar"
        policy: uploadFoldersList.contentHeight > uploadFoldersList.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
    }

    delegate: UploadFolderItem {
        // Room for the scroll bar.
        width: uploadFoldersList.width - 12
        folder: modelData
        hasDivider: index < uploadFoldersList.count - 1
        onRemove: uploadFoldersList.remove(folder)
    }
}
