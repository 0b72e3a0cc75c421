// The longest values a user can meet: what the screens must still show
// inside their boxes.
.pragma library

// text repeated and cut to exactly length characters.
function filled(text, length) {
    var result = "";
    while (result.length < length)
        result += text;
    return result.slice(0, length);
}

// The longest address mail allows: 254 characters, a local part of 64 and
// a domain of labels no longer than 63.
var EMAIL = filled("ana.maria.fiscal.", 64) + "@"
        + filled("contabilidade-veldana-", 63) + "." + filled("filial-curitiba-norte-", 63) + "."
        + filled("departamento-fiscal-", 53) + ".example";

// The longest host name a label allows: 63 characters.
var HOST_NAME = filled("ESTACAO-FISCAL-CONTABILIDADE-", 63);

// Windows paths of 260 characters (its classic limit), with spaces where a
// line may break, and without any (backslashes and underscores only, in the
// widest capitals, so that even a path cut to a few dozen characters is wide).
function windowsPath(tag, breakable) {
    var head = "C:\\Users\\ana\\" + tag + "\\";
    var word = breakable ? "Notas fiscais da filial " : "WWWWWWWW_WWWWWWWW\\";
    return head + filled(word, 260 - head.length);
}

var BREAKABLE_PATH = windowsPath("Documentos", true);
var UNBREAKABLE_PATH = windowsPath("Documentos", false);

// The fifteen folders the upload list may hold, every one of 260 characters,
// alternately with and without break points; codes picked by index.
function fifteenFolders(codeOf) {
    var folders = [];
    for (var i = 1; i <= 15; ++i)
        folders.push({ path: windowsPath("Filial " + (i < 10 ? "0" : "") + i, i % 2 === 0), code: codeOf ? codeOf(i) : "" });
    return folders;
}
