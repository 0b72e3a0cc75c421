import QtQuick 2.12
import QtTest 1.12
import "qrc:/qml/helpers/folder-error.js" as FolderError

TestCase {
    name: "FolderError"

    function test_tooltip_text_data() {
        return [
            { tag: "no write permission", code: "NO_WRITE_PERMISSION", text: "Sem permissão de escrita" },
            { tag: "no read permission", code: "NO_READ_PERMISSION", text: "Sem permissão de leitura" },
            { tag: "folder gone", code: "NO_VALID_FOLDER", text: "Pasta não existe mais" },
            { tag: "a code without a text", code: "SOME_NEW_CODE", text: "Erro ao acessar a pasta" },
            { tag: "a name of the table's prototype", code: "toString", text: "Erro ao acessar a pasta" }
        ];
    }

    function test_tooltip_text(data) {
        compare(FolderError.tooltipText(data.code), data.text);
    }
}
