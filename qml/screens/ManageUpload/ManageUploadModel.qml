import QtQuick 2.12
import "../.."
import "../../services"
import "../../constants/temp.js" as Temp
import "../../constants/error-messages.js" as Errors
import "../../helpers/folder-choice.js" as FolderChoice
import "../../helpers/validator.js" as Validator

Model {
    id: root

    // A folder the engine refused, with the texts that explain why.
    signal addUploadFolderError(string folder, string title, string message)
    // A folder the engine accepted: the record { path, code: null } to append.
    signal addUploadFolderSuccess(var folder)
    // The edited list is now the unsaved upload choice.
    signal selectUploadFoldersSuccess(var uploadFolders)
    // The session ended by a logout; the scratch object is already empty.
    signal logoutSuccess()

    // The most folders the upload list holds, as its header tells the user.
    readonly property int maxUploadFolders: 15

    // Whether folder (a chooser's URL text or a path as the bridge returns
    // it) may join folders: the list has room and does not hold it yet.
    // Asked when a folder is chosen and again when its validation answers,
    // since other answers may have filled the list or brought the same
    // folder meanwhile.
    function canAddUploadFolder(folders, folder) {
        if (folders.length >= maxUploadFolders)
            return false;
        return !folders.some(function (record) {
            return Validator.isSameFolder(folder, record.path);
        });
    }

    function getMacAddress() {
        return clientService.getMacAddress();
    }

    // The bridge's saved list is read inside the call, so a binding to this
    // function follows what the bridge publishes.
    function getSelectedUploadFolders() {
        return FolderChoice.selectedUploadFolders(app.temp, function () {
            var saved = configService.getUploadFolders();
            return saved !== null ? saved : [];
        });
    }

    function getSelectedDownloadFolder() {
        return FolderChoice.selectedDownloadFolder(app.temp, function () {
            return configService.getDownloadFolder();
        });
    }

    // folder: the chooser's URL text; the bridge answers later.
    function addUploadFolder(folder) {
        configService.validateUploadFolder(folder);
    }

    function selectUploadFolders(uploadFolders) {
        FolderChoice.storeChoice(app.temp, Temp.UPLOAD_FOLDERS, uploadFolders);
        root.selectUploadFoldersSuccess(uploadFolders);
    }

    ConfigService {
        id: configService

        onValidateUploadFolderSuccess: root.addUploadFolderSuccess({ path: folder, code: null })
        onValidateUploadFolderError: {
            var entry = Errors.General.ValidateFolder[code];
            root.addUploadFolderError(folder, entry.title, entry.description);
        }
    }

    ClientService {
        id: clientService
    }

    // The unsaved choice belonged to the session that ended.
    AuthService {
        id: authService

        onLogoutSuccess: {
            app.temp = {};
            root.logoutSuccess();
        }
    }
}
