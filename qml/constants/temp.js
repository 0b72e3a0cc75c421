// Keys of the window's scratch object `temp`, which keeps the folder choices
// not saved yet across the configuration and upload-folder screens.

// List of upload folder records ({ path, code }) chosen but not saved.
var UPLOAD_FOLDERS = "uploadFolders";
// Path of the download folder chosen but not saved.
var DOWNLOAD_FOLDER = "downloadFolder";
// True once either of the above was written.
var UNSAVED_CHANGES = "unsavedChanges";
