.import "../constants/temp.js" as Temp

// The folder choice of the configuration screens: what is saved lives in the
// bridge, what is chosen and not saved yet in the window's scratch object.
// The saved values come through a function that is called only when the
// scratch object has no choice, so a binding on the outcome follows the
// bridge exactly while nothing is chosen.

// The unsaved upload list when there is one, even an empty one: the user may
// have removed every folder on purpose. Else the saved list.
function selectedUploadFolders(scratch, readSaved) {
    var unsaved = scratch[Temp.UPLOAD_FOLDERS];
    return unsaved !== undefined && unsaved !== null ? unsaved : readSaved();
}

// The unsaved download folder when there is one, else the saved one.
function selectedDownloadFolder(scratch, readSaved) {
    var unsaved = scratch[Temp.DOWNLOAD_FOLDER];
    return unsaved ? unsaved : readSaved();
}

// Written in place: the shown screen updates its view itself.
function storeChoice(scratch, key, value) {
    scratch[key] = value;
    scratch[Temp.UNSAVED_CHANGES] = true;
}
