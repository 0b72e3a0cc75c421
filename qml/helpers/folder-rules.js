.import "validator.js" as Validator

// The rules the folder screens apply to folder records ({ path, code }) and
// to the folders a chooser hands over.

// Whether a folder record of the folder screens is in error: a folder chosen
// there and not yet checked by the engine has no code (null) and is healthy.
function hasError(folder) {
    return !!folder.code;
}

// How many records of a list (or of none, null) are in error.
function errorCount(folders) {
    return (folders || []).filter(hasError).length;
}

// Which upload folder modal the published list calls for.
var Alert = {
    NONE: "none",
    SINGLE: "single",
    MULTI: "multi"
};

// The health of the published upload list: how many folders it holds, how
// many of them carry an error code, and the modal that calls for. Null when
// no upload folder is configured.
function uploadFolderHealth(folders) {
    if (folders === null || folders === undefined)
        return null;
    var total = folders.length;
    var withError = folders.filter(function (folder) {
        return folder.code !== "";
    }).length;
    var alert = Alert.NONE;
    if (total === 1 && withError === 1)
        alert = Alert.SINGLE;
    if (total > 1 && withError > 0)
        alert = Alert.MULTI;
    return { total: total, withError: withError, alert: alert };
}

// A chosen upload folder may not be the download folder.
function isDownloadFolder(folder, downloadFolder) {
    return Validator.isSameFolder(folder, downloadFolder);
}

// A chosen download folder may not be one of the upload folders (records,
// or null when there are none).
function isUploadFolder(folder, uploadFolders) {
    return (uploadFolders || []).some(function (upload) {
        return Validator.isSameFolder(folder, upload.path);
    });
}

// Takes out of pending (the folders a screen asked the engine to validate and
// holds no answer for yet, changed in place) one that the bridge's answer
// about folder answers: the bridge names the folder without the "file:"
// prefix of the chooser's URL. False when no question about it waits, so the
// answer is another screen's.
function takeValidation(pending, folder) {
    for (var i = 0; i < pending.length; ++i) {
        if (pending[i] === folder || Validator.isSameFolder(pending[i], folder)) {
            pending.splice(i, 1);
            return true;
        }
    }
    return false;
}
