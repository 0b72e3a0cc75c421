import QtQuick 2.12
import QtTest 1.12
import "qrc:/qml/services"
import "../support/folder-questions.js" as Questions

TestCase {
    id: testCase
    name: "ConfigService"

    Component {
        id: serviceComponent
        ConfigService {
            Component.onDestruction: testCase.servicesGone += 1
        }
    }

    property var service
    property var log: []
    property int servicesGone: 0

    function init() {
        Questions.answerEveryQuestionLeft(FolderQuestions, QmlBridge);
        BridgeCalls.reset();
        log = [];
        service = createTemporaryObject(serviceComponent, testCase);
        ["validateDownloadFolderSuccess", "validateDownloadFolderError", "validateUploadFolderSuccess",
         "validateUploadFolderError", "saveConfigsSuccess", "saveConfigsError"].forEach(function (name) {
            service[name].connect(function () {
                log.push([name].concat(Array.prototype.slice.call(arguments)));
            });
        });
    }

    function test_getUploadFolders_data() {
        return [
            { tag: "null text", text: "null", folders: null },
            { tag: "empty text", text: "", folders: null },
            { tag: "empty list", text: "[]", folders: [] },
            { tag: "two folders in published order", text: '[{"code":"","path":"D:/b"},{"code":"NO_READ_PERMISSION","path":"C:/a"}]',
              folders: [{ code: "", path: "D:/b" }, { code: "NO_READ_PERMISSION", path: "C:/a" }] }
        ];
    }

    function test_getUploadFolders(data) {
        QmlBridge.uploadFolderPaths = data.text;
        compare(service.getUploadFolders(), data.folders);
    }

    function test_getUploadFolders_returns_new_objects_each_call() {
        QmlBridge.uploadFolderPaths = '[{"code":"","path":"C:/a"}]';
        var first = service.getUploadFolders();
        first[0].path = "changed";
        compare(service.getUploadFolders()[0].path, "C:/a");
    }

    function test_isConfigured_data() {
        return [
            { tag: "null list, no download", upload: "null", download: "", configured: false },
            { tag: "empty text, no download", upload: "", download: "", configured: false },
            { tag: "empty list, no download", upload: "[]", download: "", configured: false },
            { tag: "null list, download", upload: "null", download: "C:/down", configured: true },
            { tag: "empty list, download", upload: "[]", download: "C:/down", configured: true },
            { tag: "one upload folder", upload: '[{"code":"","path":"C:/up"}]', download: "", configured: true },
            { tag: "folder in error still counts", upload: '[{"code":"NO_VALID_FOLDER","path":"C:/up"}]', download: "", configured: true }
        ];
    }

    function test_isConfigured(data) {
        QmlBridge.uploadFolderPaths = data.upload;
        QmlBridge.downloadFolderPath = data.download;
        compare(service.isConfigured(), data.configured);
        compare(service.getDownloadFolder(), data.download);
    }

    function test_saveConfigs_data() {
        return [
            { tag: "null list, empty folder", folders: null, folder: "", sentFolders: [], sentFolder: "" },
            { tag: "undefined list and folder", folders: undefined, folder: undefined, sentFolders: [], sentFolder: "" },
            { tag: "empty list, null folder", folders: [], folder: null, sentFolders: [], sentFolder: "" },
            { tag: "several paths in order", folders: ["C:/b", "C:/a", "file:///C:/c"], folder: "D:/down",
              sentFolders: ["C:/b", "C:/a", "file:///C:/c"], sentFolder: "D:/down" }
        ];
    }

    function test_saveConfigs(data) {
        service.saveConfigs(data.folders, data.folder);
        compare(BridgeCalls.callsOf("saveConfigs"), [[data.sentFolders, data.sentFolder]]);
    }

    function test_calls_pass_through() {
        service.validateUploadFolder("file:///C:/up");
        service.validateDownloadFolder("file:///C:/down");
        service.checkUploadFolders();
        service.setMainTourIsViewed();
        service.setConfigTourIsViewed();
        compare(BridgeCalls.calls, [
            { name: "validateUploadFolder", args: ["file:///C:/up"] },
            { name: "validateDownloadFolder", args: ["file:///C:/down"] },
            { name: "checkUploadFolders", args: [] },
            { name: "setMainTourIsViewed", args: [] },
            { name: "setConfigTourIsViewed", args: [] }
        ]);
    }

    function test_tour_flags_read_the_bridge() {
        compare([service.isMainTourViewed(), service.isConfigTourViewed()], [false, false]);
        QmlBridge.isMainTourViewed = true;
        compare([service.isMainTourViewed(), service.isConfigTourViewed()], [true, false]);
        QmlBridge.isConfigTourViewed = true;
        compare([service.isMainTourViewed(), service.isConfigTourViewed()], [true, true]);
    }

    // asked: the validations asked for, [function, folder], by this
    // instance unless a third element names "other" (a second instance,
    // still there) or "gone" (a second instance left before the answers);
    // replaces: this instance's new question of a kind replaces its earlier
    // ones; answers: the bridge's signals, [name, success, code, folder];
    // relayed: what this instance relayed.
    function test_result_signals_data() {
        var uploadValid = ["validateUploadFolderSignal", true, "NO_ERROR", "C:/up"];
        var downloadValid = ["validateDownloadFolderSignal", true, "NO_ERROR", "C:/down"];
        return [
            { tag: "upload folder valid", asked: [["validateUploadFolder", "file:///C:/up"]], answers: [uploadValid],
              relayed: [["validateUploadFolderSuccess", "C:/up"]] },
            { tag: "upload folder refused", asked: [["validateUploadFolder", "file:///C:/up"]],
              answers: [["validateUploadFolderSignal", false, "NO_READ_PERMISSION", "C:/up"]],
              relayed: [["validateUploadFolderError", "C:/up", "NO_READ_PERMISSION"]] },
            { tag: "download folder valid", asked: [["validateDownloadFolder", "C:/down"]], answers: [downloadValid],
              relayed: [["validateDownloadFolderSuccess", "C:/down"]] },
            { tag: "download folder refused", asked: [["validateDownloadFolder", "file:///C:/down"]],
              answers: [["validateDownloadFolderSignal", false, "NO_WRITE_PERMISSION", "C:/down"]],
              relayed: [["validateDownloadFolderError", "C:/down", "NO_WRITE_PERMISSION"]] },
            { tag: "answers nobody here asked for", asked: [], answers: [uploadValid, downloadValid], relayed: [] },
            { tag: "an answer about another folder", asked: [["validateUploadFolder", "file:///C:/other"]],
              answers: [uploadValid], relayed: [] },
            { tag: "an upload answer to a download question", asked: [["validateDownloadFolder", "C:/up"]],
              answers: [uploadValid], relayed: [] },
            { tag: "two questions about one folder, three answers",
              asked: [["validateUploadFolder", "file:///C:/up"], ["validateUploadFolder", "file:///C:/up"]],
              answers: [uploadValid, uploadValid, uploadValid],
              relayed: [["validateUploadFolderSuccess", "C:/up"], ["validateUploadFolderSuccess", "C:/up"]] },
            { tag: "a replaced question answered last", replaces: true,
              asked: [["validateUploadFolder", "file:///C:/a"], ["validateUploadFolder", "file:///C:/b"]],
              answers: [["validateUploadFolderSignal", true, "NO_ERROR", "C:/b"],
                        ["validateUploadFolderSignal", false, "NO_READ_PERMISSION", "C:/a"]],
              relayed: [["validateUploadFolderSuccess", "C:/b"]] },
            { tag: "one folder asked twice, replacing: the first answer is the replaced question's", replaces: true,
              asked: [["validateDownloadFolder", "file:///D:/a"], ["validateDownloadFolder", "file:///D:/a"]],
              answers: [["validateDownloadFolderSignal", false, "NO_READ_PERMISSION", "D:/a"],
                        ["validateDownloadFolderSignal", true, "NO_ERROR", "D:/a"]],
              relayed: [["validateDownloadFolderSuccess", "D:/a"]] },
            { tag: "a replacing upload question leaves the download one", replaces: true,
              asked: [["validateDownloadFolder", "file:///D:/a"], ["validateUploadFolder", "file:///C:/a"]],
              answers: [["validateDownloadFolderSignal", true, "NO_ERROR", "D:/a"]],
              relayed: [["validateDownloadFolderSuccess", "D:/a"]] },
            { tag: "not replacing, every question answered in the answers' order",
              asked: [["validateUploadFolder", "file:///C:/a"], ["validateUploadFolder", "file:///C:/b"]],
              answers: [["validateUploadFolderSignal", true, "NO_ERROR", "C:/b"],
                        ["validateUploadFolderSignal", true, "NO_ERROR", "C:/a"]],
              relayed: [["validateUploadFolderSuccess", "C:/b"], ["validateUploadFolderSuccess", "C:/a"]] },
            { tag: "another instance asked first about the folder",
              asked: [["validateUploadFolder", "file:///C:/up", "other"], ["validateUploadFolder", "file:///C:/up"]],
              answers: [["validateUploadFolderSignal", false, "NO_READ_PERMISSION", "C:/up"], uploadValid],
              relayed: [["validateUploadFolderSuccess", "C:/up"]] },
            { tag: "an instance gone asked first about the folder",
              asked: [["validateDownloadFolder", "C:/down", "gone"], ["validateDownloadFolder", "file:///C:/down"]],
              answers: [["validateDownloadFolderSignal", false, "NO_WRITE_PERMISSION", "C:/down"], downloadValid],
              relayed: [["validateDownloadFolderSuccess", "C:/down"]] },
            { tag: "saved", asked: [], answers: [["saveConfigsSignal", true, "NO_ERROR"]],
              relayed: [["saveConfigsSuccess"]] },
            { tag: "not saved", asked: [], answers: [["saveConfigsSignal", false, "UNKNOWN_SERVER_ERROR"]],
              relayed: [["saveConfigsError", "UNKNOWN_SERVER_ERROR"]] }
        ];
    }

    function test_result_signals(data) {
        service.replacesEarlierQuestions = data.replaces === true;
        var other = createTemporaryObject(serviceComponent, testCase);
        data.asked.forEach(function (question) {
            (question[2] ? other : service)[question[0]](question[1]);
        });
        if (data.asked.some(function (question) { return question[2] === "gone"; })) {
            var goneBefore = servicesGone;
            other.destroy();
            tryVerify(function () { return servicesGone > goneBefore; });
        }
        data.answers.forEach(function (answer) {
            QmlBridge[answer[0]].apply(QmlBridge, answer.slice(1));
        });
        compare(log, data.relayed);
    }
}
