// Checks of user input shared by the login form and the folder choosers.

// The valid e-mail address of the HTML Living Standard: one label after the
// at sign is enough and there is no limit on the total length.
var EMAIL_PATTERN = /^[a-zA-Z0-9.!#$%&'*+/=?^_`{|}~-]+@[a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?(?:\.[a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?)*$/;

// Prefixes a folder chooser may put before a plain path.
var FILE_URL_PREFIXES = ["file:", "file:/", "file://", "file:///"];

function isEmailValid(email) {
    return EMAIL_PATTERN.test(String(email));
}

function isPasswordValid(password) {
    return !!password && String(password).length > 0;
}

function withSlashes(folder) {
    return String(folder).split("\\").join("/");
}

// True when the chooser's URL text (or a path) names the compared folder.
// Compared as plain text, character for character.
function isSameFolder(selectedFolder, comparedFolder) {
    if (!selectedFolder || !comparedFolder)
        return false;
    var selected = withSlashes(selectedFolder);
    var compared = withSlashes(comparedFolder);
    if (selected === compared)
        return true;
    return FILE_URL_PREFIXES.some(function (prefix) {
        return selected === prefix + compared;
    });
}
