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

// The characters markup reads as its own, written as entities, so that a
// value shows as the characters it holds inside a styled text.
function escapeMarkup(text) {
    return String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
            .replace(/"/g, "&quot;").replace(/'/g, "&apos;");
}

// fillStr for one of the system's styled texts: each value is escaped
// before it is put in, so only the text's own markup is read as such.
function fillMarkup(str) {
    var values = [str];
    for (var i = 1; i < arguments.length; ++i)
        values.push(escapeMarkup(arguments[i]));
    return fillStr.apply(null, values);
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
