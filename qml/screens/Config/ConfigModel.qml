import QtQuick 2.12
import "../.."
import "../../services"
import "../../constants/temp.js" as Temp
import "../../constants/error-messages.js" as Errors
import "../../helpers/folder-choice.js" as FolderChoice

// The folder choice of the configuration screen (saved against unsaved, as
// folder-choice.js decides). The getters read both at the moment of the
// call, so bindings on them follow the bridge.
Model {
    id: root

    // An upload folder was accepted by the engine; folder is its record.
    signal selectUploadFolderSuccess(var folder)
    // The engine refused an upload folder; the texts report the code.
    signal selectUploadFolderError(string folder, string errorTitle, string errorMessage)
    // A download folder was accepted by the engine.
    signal selectDownloadFolderSuccess(string folder)
    // The engine refused a download folder; the texts report the code.
    signal selectDownloadFolderError(string folder, string errorTitle, string errorMessage)
    // The engine saved the configuration; the scratch object is already empty.
    signal saveConfigsSuccess()
    // Saving failed; the scratch object keeps the choice.
    signal saveConfigsError(string errorTitle, string errorMessage)
    // The logout went through; the scratch object is already empty.
    signal logoutSuccess()

    // Null when the outcome holds no folder.
    function getSelectedUploadFolders() {
        var folders = FolderChoice.selectedUploadFolders(app.temp, root.getUploadFolders);
        return folders && folders.length > 0 ? folders : null;
    }

    function getSelectedDownloadFolder() {
        var folder = FolderChoice.selectedDownloadFolder(app.temp, root.getDownloadFolder);
        return folder ? folder : null;
    }

    function hasUnsavedChanges() {
        return app.temp[Temp.UNSAVED_CHANGES] === true;
    }

    function getUploadFolders() {
        return configService.getUploadFolders();
    }

    function getDownloadFolder() {
        return configService.getDownloadFolder();
    }

    function isConfigured() {
        return configService.isConfigured();
    }

    function isConfigTourViewed() {
        return configService.isConfigTourViewed();
    }

    function getUserEmail() {
        return clientService.getUserEmail();
    }

    function getWebDetailLink() {
        return clientService.getWebDetailLink();
    }

    function getLogsPath() {
        return clientService.getLogsPath();
    }

    function getMacAddress() {
        return clientService.getMacAddress();
    }

    function selectUploadFolder(folder) {
        configService.validateUploadFolder(folder);
    }

    function selectDownloadFolder(folder) {
        configService.validateDownloadFolder(folder);
    }

    function saveConfigs(uploadFolders, downloadFolder) {
        configService.saveConfigs(uploadFolders ? uploadFolders : [], downloadFolder ? downloadFolder : "");
    }

    function setConfigTourIsViewed() {
        configService.setConfigTourIsViewed();
    }

    function logout() {
        authService.logout();
    }

    function isLoggingOut() {
        return authService.isLoggingOut();
    }

    function clearTemp() {
        app.temp = {};
    }

    function storeChoice(key, value) {
        FolderChoice.storeChoice(app.temp, key, value);
    }

    AuthService {
        id: authService
        onLogoutSuccess: {
            root.clearTemp();
            root.logoutSuccess();
        }
    }

    // Each card shows one choice: a folder chosen anew replaces the one
    // still under validation.
    ConfigService {
        id: configService

        replacesEarlierQuestions: true

        onValidateUploadFolderSuccess: {
            var record = { path: folder, code: null };
            root.storeChoice(Temp.UPLOAD_FOLDERS, [record]);
            root.selectUploadFolderSuccess(record);
        }
        onValidateUploadFolderError: {
            var entry = Errors.General.ValidateFolder[code];
            root.selectUploadFolderError(folder, entry.title, entry.description);
        }
        onValidateDownloadFolderSuccess: {
            root.storeChoice(Temp.DOWNLOAD_FOLDER, folder);
            root.selectDownloadFolderSuccess(folder);
        }
        onValidateDownloadFolderError: {
            var entry = Errors.General.ValidateFolder[code];
            root.selectDownloadFolderError(folder, entry.title, entry.description);
        }
        onSaveConfigsSuccess: {
            root.clearTemp();
            root.saveConfigsSuccess();
        }
        onSaveConfigsError: {
            var entry = Errors.Config.SaveConfigs[code];
            root.saveConfigsError(entry.title, entry.description);
        }
    }

    ClientService {
        id: clientService
    }
}
