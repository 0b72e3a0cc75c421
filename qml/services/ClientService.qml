import QtQuick 2.12
import "../constants/server-codes.js" as Codes

// Account and machine values of the bridge, whether the start-up record is
// in, and the engine's status as it arrives every tick. Every live instance
// also brings the window back when the tray asks for it.
Item {
    id: root

    // The start-up record (or its fallback) has just been applied to the bridge.
    signal loaded()
    signal updateUploadProcessingStatus(string processingStatus, int totalSent, int total, bool hasDocumentError)
    signal updateDownloadProcessingStatus(string processingStatus, int totalDownloaded)
    signal updateConnectionStatus(bool isOnline)

    function getUserEmail() {
        return QmlBridge.userEmail;
    }

    function getMacAddress() {
        return QmlBridge.macAddress;
    }

    function getHostName() {
        return QmlBridge.hostName;
    }

    function getLogsPath() {
        return QmlBridge.logsPath;
    }

    function getWebDetailLink() {
        return QmlBridge.webDetailLink;
    }

    function isLoaded() {
        return QmlBridge.isLoaded;
    }

    // A status outside the known group reaches the screens as an empty text.
    function knownStatus(processingStatus) {
        var statuses = Codes.DocumentProcessingStatus;
        return Object.prototype.hasOwnProperty.call(statuses, processingStatus) ? statuses[processingStatus] : "";
    }

    function isOnline(processingStatus) {
        return processingStatus !== Codes.DocumentProcessingStatus.STATUS_ERROR_CONNECTION;
    }

    Connections {
        target: QmlBridge

        function onIsLoadedChanged(isLoaded) {
            if (isLoaded)
                root.loaded();
        }

        function onUploadStatusSignal(processingStatus, totalSent, total, hasDocumentError) {
            root.updateConnectionStatus(root.isOnline(processingStatus));
            root.updateUploadProcessingStatus(root.knownStatus(processingStatus), totalSent, total, hasDocumentError);
        }

        function onDownloadStatusSignal(processingStatus, totalDownloaded) {
            root.updateConnectionStatus(root.isOnline(processingStatus));
            root.updateDownloadProcessingStatus(root.knownStatus(processingStatus), totalDownloaded);
        }

        // The window is `app` in the context of every document built under
        // it; an instance made outside the window has nothing to show.
        function onShowMainWindowSignal() {
            if (typeof app !== "undefined")
                app.showNormal();
        }
    }
}
