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

// Takes out of questions (records { folder, ... } in asking order, changed
// in place) the oldest that the bridge's answer about folder answers, and
// returns it: the bridge names the folder without the "file:" prefix of the
// chooser's URL. Null when no question about it waits.
function takeValidation(questions, folder) {
    for (var i = 0; i < questions.length; ++i) {
        var asked = questions[i].folder;
        if (asked === folder || Validator.isSameFolder(asked, folder))
            return questions.splice(i, 1)[0];
    }
    return null;
}
