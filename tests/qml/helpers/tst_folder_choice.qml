import QtQuick 2.12
import QtTest 1.12
import "qrc:/qml/helpers/folder-choice.js" as FolderChoice
import "qrc:/qml/constants/temp.js" as Temp

TestCase {
    name: "FolderChoice"

    readonly property var saved: [{ path: "C:/salva", code: "" }]

    // reads: whether the saved value was asked for.
    function test_selectedUploadFolders_data() {
        var chosen = [{ path: "E:/nova", code: null }];
        return [
            { tag: "nothing chosen", scratch: {}, folders: saved, reads: true },
            { tag: "a chosen list wins", scratch: { uploadFolders: chosen }, folders: chosen, reads: false },
            { tag: "an emptied list wins", scratch: { uploadFolders: [] }, folders: [], reads: false },
            { tag: "a download choice leaves the saved list", scratch: { downloadFolder: "F:/nova" },
              folders: saved, reads: true }
        ];
    }

    function test_selectedUploadFolders(data) {
        var reads = 0;
        var folders = FolderChoice.selectedUploadFolders(data.scratch, function () {
            ++reads;
            return saved;
        });
        compare(folders, data.folders);
        compare(reads > 0, data.reads, "the bridge is read only while nothing is chosen");
    }

    function test_selectedDownloadFolder_data() {
        return [
            { tag: "nothing chosen", scratch: {}, folder: "D:/salva", reads: true },
            { tag: "a chosen folder wins", scratch: { downloadFolder: "F:/nova" }, folder: "F:/nova", reads: false },
            { tag: "an empty choice falls back", scratch: { downloadFolder: "" }, folder: "D:/salva", reads: true }
        ];
    }

    function test_selectedDownloadFolder(data) {
        var reads = 0;
        var folder = FolderChoice.selectedDownloadFolder(data.scratch, function () {
            ++reads;
            return "D:/salva";
        });
        compare(folder, data.folder);
        compare(reads > 0, data.reads, "the bridge is read only while nothing is chosen");
    }

    function test_storeChoice_marks_the_change_in_place() {
        var scratch = { downloadFolder: "F:/nova" };
        FolderChoice.storeChoice(scratch, Temp.UPLOAD_FOLDERS, []);
        compare(scratch, { downloadFolder: "F:/nova", uploadFolders: [], unsavedChanges: true });
    }
}
