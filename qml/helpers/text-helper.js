// Text operations shared by the message builders of the screens.

// Fills "%{0}", "%{1}", ... with the values after str, in order. Each value
// replaces the first occurrence of its placeholder in the text built so far
// and is inserted verbatim (no "$" patterns, unlike String.replace).
function fillStr(str) {
    var result = String(str);
    for (var i = 1; i < arguments.length; ++i) {
        var placeholder = "%{" + (i - 1) + "}";
        var at = result.indexOf(placeholder);
        if (at >= 0)
            result = result.slice(0, at) + String(arguments[i]) + result.slice(at + placeholder.length);
    }
    return result;
}

// Cuts text to maxLength UTF-16 code units followed by "..." when it is longer.
function truncate(text, maxLength) {
    var str = String(text);
    return str.length > maxLength ? str.slice(0, maxLength) + "..." : str;
}

// A folder chooser's URL as text in its "file:///" form with percent escapes
// resolved, so that a folder named with "#", "%" or a backslash reaches the
// same-folder test and the engine as it is named. A malformed escape is kept.
function folderUrlText(folderUrl) {
    var text = String(folderUrl);
    try {
        return decodeURIComponent(text);
    } catch (malformed) {
        return text;
    }
}
