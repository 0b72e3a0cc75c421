import QtQuick 2.12
import "../.."
import "../../services"
import "../../constants/error-messages.js" as Errors
import "../../constants/server-codes.js" as Codes

// The main screen's reach into the bridge: account and folder values read at
// the moment of the call, the engine's status as it arrives, and the session
// check that follows every status.
Model {
    id: root

    // An upload status arrived; checkAuth follows at once.
    signal updateUploadProcessingStatus(string processingStatus, int totalSent, int total, bool hasDocumentError)
    // A download status arrived; checkAuth follows at once.
    signal updateDownloadProcessingStatus(string processingStatus, int totalDownloaded)
    // After each status, with the bridge's flag as it stands at that moment.
    signal checkAuth(bool isAuthenticated)
    // The connection of the two directions together changed, ahead of the
    // status that changed it.
    signal updateConnectionStatus(bool isOnline)
    // The periodic validation of the download folder failed.
    signal validateDownloadFolderError(string errorTitle, string errorMessage)
    signal logoutSuccess()

    function getHostName() {
        return clientService.getHostName();
    }

    function getUserEmail() {
        return clientService.getUserEmail();
    }

    function getWebDetailLink() {
        return clientService.getWebDetailLink();
    }

    function getMacAddress() {
        return clientService.getMacAddress();
    }

    function getLogsPath() {
        return clientService.getLogsPath();
    }

    function getUploadFolders() {
        return configService.getUploadFolders();
    }

    function getDownloadFolder() {
        return configService.getDownloadFolder();
    }

    function isMainTourViewed() {
        return configService.isMainTourViewed();
    }

    function setMainTourIsViewed() {
        configService.setMainTourIsViewed();
    }

    function validateDownloadFolder(folder) {
        configService.validateDownloadFolder(folder);
    }

    function checkUploadFolders() {
        configService.checkUploadFolders();
    }

    function logout() {
        authService.logout();
    }

    function isLoggingOut() {
        return authService.isLoggingOut();
    }

    // The service reports the connection once per status signal, so within
    // one tick the download side would overwrite what the upload side said.
    // The screen is offline while either direction's latest status is a
    // connection error, and hears only when that combined state changes.
    QtObject {
        id: priv

        property bool uploadOnline: true
        property bool downloadOnline: true
        property bool reportedOnline: true

        function isOnline(processingStatus) {
            return processingStatus !== Codes.DocumentProcessingStatus.STATUS_ERROR_CONNECTION;
        }

        function reportConnection() {
            var online = uploadOnline && downloadOnline;
            if (online === reportedOnline)
                return;
            reportedOnline = online;
            root.updateConnectionStatus(online);
        }
    }

    ClientService {
        id: clientService

        onUpdateUploadProcessingStatus: {
            priv.uploadOnline = priv.isOnline(processingStatus);
            priv.reportConnection();
            root.updateUploadProcessingStatus(processingStatus, totalSent, total, hasDocumentError);
            root.checkAuth(authService.isAuthenticated());
        }

        onUpdateDownloadProcessingStatus: {
            priv.downloadOnline = priv.isOnline(processingStatus);
            priv.reportConnection();
            root.updateDownloadProcessingStatus(processingStatus, totalDownloaded);
            root.checkAuth(authService.isAuthenticated());
        }
    }

    AuthService {
        id: authService

        onLogoutSuccess: root.logoutSuccess()
    }

    // A code the table lacks gets the table's generic entry, so the modal
    // and the event label always have a text.
    ConfigService {
        id: configService

        onValidateDownloadFolderError: {
            var entry = Errors.Main.ValidateDownloadFolder[code];
            root.validateDownloadFolderError(entry.title, entry.description);
        }
    }
}
