import QtQuick 2.12
import "../.."
import "../../helpers/timer.js" as Timer
import "../../constants/times.js" as Times
import "../../lib/google-analytics.js" as GA

Presenter {
    id: root

    // Tests shorten both waits; the window always uses the defaults.
    property int tourDelayMs: Times.TOUR_DELAY
    property int folderCheckIntervalMs: Times.CHECK_FOLDER_PERMISSION_INTERVAL
    property MainModel model: MainModel {}

    // The folders are read once, as the screen opens: a direction that is
    // not configured now is never checked from this screen. The timers
    // belong to the presenter and end with the screen.
    function setValidateFolderTimers() {
        if (model.getUploadFolders() !== null)
            Timer.setInterval(function () {
                root.model.checkUploadFolders();
            }, folderCheckIntervalMs, root);
        var downloadFolder = model.getDownloadFolder();
        if (downloadFolder !== "")
            Timer.setInterval(function () {
                root.model.validateDownloadFolder(downloadFolder);
            }, folderCheckIntervalMs, root);
    }

    // The invitation waits so that leaving the screen at once cancels it;
    // the flag is read when the wait ends.
    function offerTour() {
        if (!model.isMainTourViewed())
            view.showTourNotification();
    }

    MainView {
        id: view
        objectName: "mainView"
        anchors.fill: parent

        userEmail: root.model.getUserEmail()
        macAddress: root.model.getMacAddress()
        computerName: root.model.getHostName()
        webDetailLink: root.model.getWebDetailLink()
        logsPath: root.model.getLogsPath()
        downloadFolder: root.model.getDownloadFolder()
        uploadFolders: root.model.getUploadFolders()
        isMainTourViewed: root.model.isMainTourViewed()
        isLoggingOut: root.model.isLoggingOut()

        onGoToConfig: app.navigateTo("Config")
        onGoToManageUpload: app.navigateTo("ManageUpload")
        onMainTourViewed: root.model.setMainTourIsViewed()
        onLogout: root.model.logout()
    }

    Connections {
        target: root.model

        // The model's order is the bridge's (sent, total); the view's is
        // (total, sent).
        function onUpdateUploadProcessingStatus(processingStatus, totalSent, total, hasDocumentError) {
            view.setUploadProcessingStatus(processingStatus, total, totalSent, hasDocumentError);
        }

        function onUpdateDownloadProcessingStatus(processingStatus, totalDownloaded) {
            view.setDownloadProcessingStatus(processingStatus, totalDownloaded);
        }

        function onUpdateConnectionStatus(isOnline) {
            view.setConnectionStatus(isOnline);
        }

        // A session found again (the engine was started anew after a tick
        // that failed) takes the modal away, as a connection that comes back
        // does: its only button would log the user out.
        function onCheckAuth(isAuthenticated) {
            if (isAuthenticated) {
                view.hideNotAuthenticatedModal();
                return;
            }
            GA.trackEvent(GA.EventCategories.AUTHENTICATION, GA.EventActions.ERROR_AUTHENTICATION_SYNC);
            view.showNotAuthenticatedModal();
        }

        function onValidateDownloadFolderError(errorTitle, errorMessage) {
            GA.trackEvent(GA.EventCategories.DOWNLOAD, GA.EventActions.ERROR_DOWNLOAD_FOLDER_SYNC, errorMessage);
            view.showFolderValidationErrorModal(errorTitle, errorMessage);
        }

        function onLogoutSuccess() {
            GA.trackEvent(GA.EventCategories.AUTHENTICATION, GA.EventActions.SUCCESS_LOGOUT);
            app.navigateTo("Auth");
        }
    }

    Component.onCompleted: {
        GA.setClientId(model.getMacAddress());
        GA.trackScreen(GA.ScreenNames.MAIN);
        Timer.setTimeout(offerTour, tourDelayMs, root);
        setValidateFolderTimers();
    }
}
