.import "texts.js" as Texts

// Turns the result code of a failed engine operation into the title and
// description of the modal that reports it. One context per operation; the
// same code reads differently in different contexts.
//
// A context answers every code: one its table lacks (another error text of
// the engine, or "NO_ERROR" for a failure reported without one) gets the
// context's generic "UNKNOWN_SERVER_ERROR" entry, so no screen can end up
// showing an empty modal.

var FALLBACK_CODE = "UNKNOWN_SERVER_ERROR";

function entry(modal) {
    return { title: modal.TITLE, description: modal.DESCRIPTION };
}

function context(table) {
    return new Proxy(table, {
        get: function (target, code) {
            if (Object.prototype.hasOwnProperty.call(target, code))
                return target[code];
            return typeof code === "string" ? target[FALLBACK_CODE] : undefined;
        }
    });
}

var General = {
    ValidateFolder: context({
        NO_WRITE_PERMISSION: entry(Texts.General.Modals.WritingPermissionError),
        NO_READ_PERMISSION: entry(Texts.General.Modals.ReadingPermissionError),
        UNKNOWN_SERVER_ERROR: entry(Texts.General.Modals.SelectFolderUnknownError),
        NO_VALID_FOLDER: entry(Texts.General.Modals.UnexistentFolderError)
    })
};

var Config = {
    SaveConfigs: context({
        UNKNOWN_SERVER_ERROR: entry(Texts.Config.Modals.SaveConfigsInternalError)
    })
};

var Main = {
    ValidateDownloadFolder: context({
        NO_WRITE_PERMISSION: entry(Texts.Main.Modals.DownloadWritingPermissionError),
        NO_READ_PERMISSION: entry(Texts.Main.Modals.DownloadReadingPermissionError),
        UNKNOWN_SERVER_ERROR: entry(Texts.Main.Modals.DownloadUseFolderUnknownError),
        NO_VALID_FOLDER: entry(Texts.Main.Modals.DownloadUnexistentFolderError)
    })
};
