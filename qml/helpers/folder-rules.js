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
