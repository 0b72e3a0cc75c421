import QtQuick 2.12

// The folder configuration and the tour flags of the bridge. Folder results
// are relayed with the folder first and the code second.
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
        QmlBridge.validateDownloadFolder(folder);
    }

    function validateUploadFolder(folder) {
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

    Connections {
        target: QmlBridge

        function onValidateDownloadFolderSignal(success, code, folder) {
            if (success)
                root.validateDownloadFolderSuccess(folder);
            else
                root.validateDownloadFolderError(folder, code);
        }

        function onValidateUploadFolderSignal(success, code, folder) {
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
