.import "../constants/server-codes.js" as Codes

// What a status card of the main screen shows for a direction's processing
// status, as the engine reports it.

// The looks of the status pill: the values of SyncProgress.Status, in its
// order (a script cannot name a QML enumeration).
var Look = {
    DEFAULT: 0,
    LOADING: 1,
    SUCCESS: 2,
    ERROR: 3
};

// Look of a card's status pill for a processing status.
function syncProgressStatus(processingStatus) {
    switch (processingStatus) {
    case Codes.DocumentProcessingStatus.STATUS_FINISHED:
        return Look.SUCCESS;
    case Codes.DocumentProcessingStatus.STATUS_PROCESSING:
        return Look.LOADING;
    case Codes.DocumentProcessingStatus.STATUS_ERROR_UNKNOWN:
    case Codes.DocumentProcessingStatus.STATUS_ERROR_CONNECTION:
        return Look.ERROR;
    default:
        return Look.DEFAULT;
    }
}

// Counters show while a direction works or was interrupted.
function showsCounter(processingStatus) {
    var status = syncProgressStatus(processingStatus);
    return status === Look.LOADING || status === Look.ERROR;
}

// A finished upload that left documents behind shows the warning in the
// counter's place.
function showsSendWarning(processingStatus, hasDocumentError) {
    return processingStatus === Codes.DocumentProcessingStatus.STATUS_FINISHED && hasDocumentError;
}
