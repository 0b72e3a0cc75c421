import QtQuick 2.12
import "../helpers/folder-rules.js" as FolderRules

// The folder configuration and the tour flags of the bridge. Folder results
// are relayed with the folder first and the code second, and only for the
// folders this instance asked about: the bridge's answers reach every screen
// alive, and an answer that a screen left (or another screen's) would read
// as the user's own choice.
Item {
    id: root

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
        priv.downloadValidations.push(folder);
        QmlBridge.validateDownloadFolder(folder);
    }

    function validateUploadFolder(folder) {
        priv.uploadValidations.push(folder);
        QmlBridge.validateUploadFolder(folder);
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

    // The folders asked about and not answered yet, one entry per question:
    // several may be under way, also for one folder.
    QtObject {
        id: priv

        property var downloadValidations: []
        property var uploadValidations: []
    }

    Connections {
        target: QmlBridge

        function onValidateDownloadFolderSignal(success, code, folder) {
            if (!FolderRules.takeValidation(priv.downloadValidations, folder))
                return;
            if (success)
                root.validateDownloadFolderSuccess(folder);
            else
                root.validateDownloadFolderError(folder, code);
        }

        function onValidateUploadFolderSignal(success, code, folder) {
            if (!FolderRules.takeValidation(priv.uploadValidations, folder))
                return;
            if (success)
                root.validateUploadFolderSuccess(folder);
            else
                root.validateUploadFolderError(folder, code);
        }

        function onSaveConfigsSignal(success, code) {
            if (success)
                root.saveConfigsSuccess();
            else
                root.saveConfigsError(code);
        }
    }
}
