import QtQuick 2.12

// The folder configuration and the tour flags of the bridge. Folder results
// are relayed with the folder first and the code second, and only for this
// instance's own questions that still stand: the bridge's answers reach
// every screen alive, and an answer that a screen left (or another
// screen's, or one the user has since replaced) would read as the user's
// own choice. Which question an answer belongs to is FolderQuestions'.
Item {
    id: root

    // A new question of a kind replaces this instance's earlier ones of that
    // kind, whose answers then act on nothing: set where a new choice takes
    // the place of the one before (the configuration screen's cards); left
    // false where each choice adds one (the upload folder list) or a check
    // repeats.
    property bool replacesEarlierQuestions: false

    signal validateDownloadFolderSuccess(string folder)
    signal validateDownloadFolderError(string folder, string code)
    signal validateUploadFolderSuccess(string folder)
    signal validateUploadFolderError(string folder, string code)
    signal saveConfigsSuccess()
    signal saveConfigsError(string code)

    function isConfigTourViewed() {
        return QmlBridge.isConfigTourViewed;
    }

    function isMainTourViewed() {
        return QmlBridge.isMainTourViewed;
    }

    function isConfigured() {
        var uploadFolders = getUploadFolders();
        return (uploadFolders !== null && uploadFolders.length > 0) || getDownloadFolder() !== "";
    }

    function getDownloadFolder() {
        return QmlBridge.downloadFolderPath;
    }

    // The bridge publishes the list as JSON text of { path, code } records,
    // "null" when there is none. Parsed anew on every call.
    function getUploadFolders() {
        var text = QmlBridge.uploadFolderPaths;
        return text ? JSON.parse(text) : null;
    }

    function setConfigTourIsViewed() {
        QmlBridge.setConfigTourIsViewed();
    }

    function setMainTourIsViewed() {
        QmlBridge.setMainTourIsViewed();
    }

    function validateDownloadFolder(folder) {
        priv.ask(FolderQuestions.download, folder);
    }

    function validateUploadFolder(folder) {
        priv.ask(FolderQuestions.upload, folder);
    }

    function checkUploadFolders() {
        QmlBridge.checkUploadFolders();
    }

    // uploadFolders: list of path texts; downloadFolder: a path. Missing
    // values become an empty list and null, which the bridge receives as an
    // empty text.
    function saveConfigs(uploadFolders, downloadFolder) {
        var folders = (uploadFolders === null || uploadFolders === undefined) ? [] : uploadFolders;
        var folder = downloadFolder ? downloadFolder : null;
        QmlBridge.saveConfigs(folders, folder);
    }

    QtObject {
        id: priv

        // Per kind, the numbers of this instance's questions whose answers
        // it still relays: several may be under way, also for one folder.
        property var awaited: ({ upload: [], download: [] })

        // Per kind, the signals that relay an answer: one for a success,
        // with the folder, one for a refusal, with the folder and the code.
        readonly property var relays: ({
            upload: { success: root.validateUploadFolderSuccess, error: root.validateUploadFolderError },
            download: { success: root.validateDownloadFolderSuccess, error: root.validateDownloadFolderError }
        })

        function ask(kind, folder) {
            var question = FolderQuestions.ask(kind, folder);
            awaited[kind] = root.replacesEarlierQuestions ? [question] : awaited[kind].concat([question]);
        }

        function takeAnswer(kind, question) {
            var index = awaited[kind].indexOf(question);
            if (index < 0)
                return false;
            awaited[kind].splice(index, 1);
            return true;
        }
    }

    Connections {
        target: FolderQuestions

        function onAnswered(kind, question, success, code, folder) {
            if (!priv.takeAnswer(kind, question))
                return;
            var relay = priv.relays[kind];
            if (success)
                relay.success(folder);
            else
                relay.error(folder, code);
        }
    }

    Connections {
        target: QmlBridge

        function onSaveConfigsSignal(success, code) {
            if (success)
                root.saveConfigsSuccess();
            else
                root.saveConfigsError(code);
        }
    }
}
