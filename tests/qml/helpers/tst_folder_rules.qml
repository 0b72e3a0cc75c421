import QtQuick 2.12
import QtTest 1.12
import "qrc:/qml/helpers/folder-rules.js" as FolderRules

TestCase {
    name: "FolderRules"

    function folders(codes) {
        return codes.map(function (code, i) {
            return { path: "C:/pasta" + i, code: code };
        });
    }

    // An empty code is a healthy folder; any other code, null included, is
    // an error.
    function test_uploadFolderHealth_data() {
        return [
            { tag: "no list", folders: null, health: null },
            { tag: "no list (undefined)", folders: undefined, health: null },
            { tag: "empty list", folders: [], health: { total: 0, withError: 0, alert: "none" } },
            { tag: "one healthy folder", folders: folders([""]), health: { total: 1, withError: 0, alert: "none" } },
            { tag: "one folder in error", folders: folders(["NO_VALID_FOLDER"]),
              health: { total: 1, withError: 1, alert: "single" } },
            { tag: "a null code counts as an error", folders: folders([null]),
              health: { total: 1, withError: 1, alert: "single" } },
            { tag: "several healthy folders", folders: folders(["", "", ""]),
              health: { total: 3, withError: 0, alert: "none" } },
            { tag: "one of several in error", folders: folders(["", "NO_VALID_FOLDER", ""]),
              health: { total: 3, withError: 1, alert: "multi" } },
            { tag: "all of several in error", folders: folders(["NO_VALID_FOLDER", "NO_PERMISSION"]),
              health: { total: 2, withError: 2, alert: "multi" } }
        ];
    }

    function test_uploadFolderHealth(data) {
        compare(FolderRules.uploadFolderHealth(data.folders), data.health);
    }

    // On the folder screens a chosen folder not yet checked has a null code.
    function test_error_count_data() {
        return [
            { tag: "no list", folders: null, count: 0 },
            { tag: "empty list", folders: [], count: 0 },
            { tag: "healthy and unchecked folders", folders: folders(["", null]), count: 0 },
            { tag: "one in error among healthy ones", folders: folders(["", "NO_VALID_FOLDER", null]), count: 1 },
            { tag: "all in error", folders: folders(["NO_READ_PERMISSION", "NO_WRITE_PERMISSION"]), count: 2 }
        ];
    }

    function test_error_count(data) {
        compare(FolderRules.errorCount(data.folders), data.count);
        var flags = (data.folders || []).map(FolderRules.hasError);
        compare(flags.filter(Boolean).length, data.count);
    }

    function test_alert_names() {
        compare(FolderRules.Alert.NONE, "none");
        compare(FolderRules.Alert.SINGLE, "single");
        compare(FolderRules.Alert.MULTI, "multi");
    }

    // folder: what a chooser hands over (URL text); the other side as stored.
    function test_same_folder_checks_data() {
        var uploads = [{ path: "C:/entrada", code: "" }, { path: "D:/notas", code: "NO_VALID_FOLDER" }];
        return [
            { tag: "upload chosen as the download folder", folder: "file:///C:/saida", download: "C:/saida",
              uploads: uploads, isDownload: true, isUpload: false },
            { tag: "download chosen as an upload folder", folder: "file:///D:/notas", download: "C:/saida",
              uploads: uploads, isDownload: false, isUpload: true },
            { tag: "backslashes name the same folder", folder: "C:\\entrada", download: "C:\\saida",
              uploads: uploads, isDownload: false, isUpload: true },
            { tag: "a folder of its own", folder: "file:///E:/novo", download: "C:/saida",
              uploads: uploads, isDownload: false, isUpload: false },
            { tag: "a subfolder is another folder", folder: "file:///C:/entrada/2024", download: "C:/entrada/2024/x",
              uploads: uploads, isDownload: false, isUpload: false },
            { tag: "nothing configured", folder: "file:///C:/entrada", download: "",
              uploads: null, isDownload: false, isUpload: false }
        ];
    }

    function test_same_folder_checks(data) {
        compare(FolderRules.isDownloadFolder(data.folder, data.download), data.isDownload);
        compare(FolderRules.isUploadFolder(data.folder, data.uploads), data.isUpload);
    }

    // questions: what was asked about, as it was asked, oldest first; folder:
    // as the bridge answers (its "file:" prefix gone); then the question
    // taken and those left.
    function test_takeValidation_data() {
        var question = function (folder, number) { return { folder: folder, question: number }; };
        return [
            { tag: "the chooser's URL", questions: [question("file:///C:/nova", 1)], folder: "C:/nova", taken: 1,
              left: [] },
            { tag: "a stored path", questions: [question("C:/out", 1)], folder: "C:/out", taken: 1, left: [] },
            { tag: "the answered one of several", questions: [question("file:///C:/um", 1), question("file:///C:/dois", 2)],
              folder: "C:/dois", taken: 2, left: [1] },
            { tag: "the oldest of two about the same folder",
              questions: [question("file:///C:/um", 1), question("C:/um", 2)], folder: "C:/um", taken: 1, left: [2] },
            { tag: "a folder nobody asked about", questions: [question("file:///C:/um", 1)], folder: "C:/out",
              taken: null, left: [1] },
            { tag: "nothing asked", questions: [], folder: "C:/out", taken: null, left: [] }
        ];
    }

    function test_takeValidation(data) {
        var questions = data.questions.slice();
        var taken = FolderRules.takeValidation(questions, data.folder);
        compare(taken !== null ? taken.question : null, data.taken);
        compare(questions.map(function (left) { return left.question; }), data.left);
    }
}
