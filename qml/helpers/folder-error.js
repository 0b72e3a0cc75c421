// The hover text of a folder in error, the same on every screen that lists
// folders.
.import "../constants/texts.js" as Texts

// For a code the engine may add later, which has no text of its own.
var UNKNOWN_ERROR_TEXT = "Erro ao acessar a pasta";

function tooltipText(code) {
    var texts = Texts.General.Tooltips.FolderErrors;
    return Object.prototype.hasOwnProperty.call(texts, code) ? texts[code] : UNKNOWN_ERROR_TEXT;
}
