import QtQuick 2.12
import "../.."
import "../../helpers/timer.js" as Timer
import "../../constants/times.js" as Times
import "../../lib/google-analytics.js" as GA

Presenter {
    id: root

    // Tests shorten the wait before the tour invitation; the window always
    // uses the default.
    property int tourDelayMs: Times.TOUR_DELAY
    property ConfigModel model: ConfigModel {}

    // The configuration as the bridge holds it after a save, for the
    // success event.
    function saveLabel() {
        var uploads = model.getUploadFolders() || [];
        var paths = uploads.map(function (folder) {
            return folder.path;
        });
        return "Upload: " + JSON.stringify(paths) + " - Download: " + model.getDownloadFolder();
    }

    // Read when the delay ends: a choice not saved yet does not count.
    function offerTour() {
        if (!model.isConfigTourViewed() && !model.isConfigured())
            view.showTourNotification();
    }

    ConfigView {
        id: view
        objectName: "configView"
        anchors.fill: parent

        uploadFolders: root.model.getSelectedUploadFolders()
        downloadFolder: root.model.getSelectedDownloadFolder() || ""
        hasUnsavedChanges: root.model.hasUnsavedChanges()
        showReturnAction: root.model.isConfigured()
        isConfigTourViewed: root.model.isConfigTourViewed()
        userEmail: root.model.getUserEmail()
        webDetailLink: root.model.getWebDetailLink()
        logsPath: root.model.getLogsPath()
        macAddress: root.model.getMacAddress()
        isLoggingOut: root.model.isLoggingOut()

        onSelectUploadFolder: root.model.selectUploadFolder(folder)
        onSelectDownloadFolder: root.model.selectDownloadFolder(folder)
        onSaveConfigs: {
            view.toggleIsSavingConfigs();
            root.model.saveConfigs(uploadFolders, downloadFolder);
        }
        onConfigTourViewed: root.model.setConfigTourIsViewed()
        onGoToManageUpload: {
            GA.trackEvent(GA.EventCategories.NAVIGATION, GA.EventActions.GO_TO_MANAGE_UPLOAD);
            app.navigateTo("ManageUpload");
        }
        onReturnToMain: {
            GA.trackEvent(GA.EventCategories.NAVIGATION, GA.EventActions.BACK_TO_MAIN);
            root.model.clearTemp();
            app.navigateTo("Main");
        }
        onLogout: root.model.logout()
    }

    Connections {
        target: root.model

        function onSelectUploadFolderSuccess(folder) {
            GA.trackEvent(GA.EventCategories.UPLOAD, GA.EventActions.SUCCESS_UPLOAD_FOLDER_CHOICE, folder.path);
            view.setUnsavedChanges(root.model.hasUnsavedChanges());
            view.setUploadFolder(folder);
        }

        function onSelectUploadFolderError(folder, errorTitle, errorMessage) {
            GA.trackEvent(GA.EventCategories.UPLOAD, GA.EventActions.ERROR_UPLOAD_FOLDER_CHOICE,
                          folder + " - " + errorMessage);
            view.openGenericErrorModal(errorTitle, errorMessage);
        }

        function onSelectDownloadFolderSuccess(folder) {
            GA.trackEvent(GA.EventCategories.DOWNLOAD, GA.EventActions.SUCCESS_DOWNLOAD_FOLDER_CHOICE, folder);
            view.setUnsavedChanges(root.model.hasUnsavedChanges());
            view.setDownloadFolder(folder);
        }

        function onSelectDownloadFolderError(folder, errorTitle, errorMessage) {
            GA.trackEvent(GA.EventCategories.DOWNLOAD, GA.EventActions.ERROR_DOWNLOAD_FOLDER_CHOICE,
                          folder + " - " + errorMessage);
            view.openGenericErrorModal(errorTitle, errorMessage);
        }

        function onSaveConfigsSuccess() {
            GA.trackEvent(GA.EventCategories.CONFIG, GA.EventActions.SUCCESS_SAVE_CONFIG, root.saveLabel());
            view.toggleIsSavingConfigs();
            app.navigateTo("Main");
        }

        function onSaveConfigsError(errorTitle, errorMessage) {
            GA.trackEvent(GA.EventCategories.CONFIG, GA.EventActions.ERROR_SAVE_CONFIG, errorMessage);
            view.toggleIsSavingConfigs();
            view.openGenericErrorModal(errorTitle, errorMessage);
        }

        function onLogoutSuccess() {
            GA.trackEvent(GA.EventCategories.AUTHENTICATION, GA.EventActions.SUCCESS_LOGOUT);
            app.navigateTo("Auth");
        }
    }

    Component.onCompleted: {
        GA.setClientId(model.getMacAddress());
        GA.trackScreen(GA.ScreenNames.CONFIG);
        Timer.setTimeout(offerTour, tourDelayMs, root);
    }
}
