import QtQuick 2.12
import QtTest 1.12
import "qrc:/qml/helpers/text-helper.js" as TextHelper

TestCase {
    name: "TextHelper"

    function test_fillStr_data() {
        return [
            { tag: "two values", text: "%{0} das %{1} pastas", values: [2, 3], result: "2 das 3 pastas" },
            { tag: "out of order placeholders", text: "%{1} / %{0}", values: ["a", "b"], result: "b / a" },
            { tag: "only the first occurrence", text: "%{0} e %{0}", values: ["x"], result: "x e %{0}" },
            { tag: "placeholder without value", text: "%{0} de %{1}", values: [7], result: "7 de %{1}" },
            { tag: "value without placeholder", text: "sem nada", values: ["x"], result: "sem nada" },
            { tag: "dollar signs verbatim", text: "<b>%{0}</b>", values: ["C:/$&$1$$"], result: "<b>C:/$&$1$$</b>" },
            { tag: "value filled by a later one", text: "%{0}", values: ["%{1}", "z"], result: "z" },
            { tag: "no values", text: "%{0}", values: [], result: "%{0}" }
        ];
    }

    function test_fillStr(data) {
        compare(TextHelper.fillStr.apply(null, [data.text].concat(data.values)), data.result);
    }

    function test_escapeMarkup_data() {
        return [
            { tag: "tags", text: "<b>x</b>", result: "&lt;b&gt;x&lt;/b&gt;" },
            { tag: "ampersand first, so entities stay as typed", text: "&lt;", result: "&amp;lt;" },
            { tag: "quotes", text: "a=\"1\" b='2'", result: "a=&quot;1&quot; b=&apos;2&apos;" },
            { tag: "nothing to escape", text: "C:\\Dados x 42", result: "C:\\Dados x 42" },
            { tag: "a number", text: 7, result: "7" }
        ];
    }

    function test_escapeMarkup(data) {
        compare(TextHelper.escapeMarkup(data.text), data.result);
    }

    // Only the values are escaped: the styled text keeps its own markup.
    function test_fillMarkup() {
        compare(TextHelper.fillMarkup("<strong>%{0}</strong> de %{1}", "<u>a</u>", 3),
                "<strong>&lt;u&gt;a&lt;/u&gt;</strong> de 3");
        compare(TextHelper.fillMarkup("%{0}", "$&"), "$&amp;");
    }

    function test_truncate_data() {
        var sixty = "a".repeat(60);
        return [
            { tag: "exactly the maximum", text: sixty, max: 60, result: sixty },
            { tag: "one over the maximum", text: sixty + "b", max: 60, result: sixty + "..." },
            { tag: "shorter", text: "abc", max: 60, result: "abc" },
            { tag: "maximum 0", text: "x", max: 0, result: "..." },
            { tag: "empty with maximum 0", text: "", max: 0, result: "" },
            { tag: "counts UTF-16 units", text: "😀😀", max: 2, result: "😀..." }
        ];
    }

    function test_truncate(data) {
        compare(TextHelper.truncate(data.text, data.max), data.result);
    }

    function test_folderUrlText_data() {
        return [
            { tag: "plain", url: "file:///C:/dados", result: "file:///C:/dados" },
            { tag: "escaped '#', '%' and blank", url: "file:///C:/a%20b%23c%25d", result: "file:///C:/a b#c%d" },
            { tag: "escaped backslash", url: "file:///C:%5Cdados", result: "file:///C:\\dados" },
            { tag: "malformed escape kept", url: "file:///C:/100%", result: "file:///C:/100%" }
        ];
    }

    function test_folderUrlText(data) {
        compare(TextHelper.folderUrlText(data.url), data.result);
    }
}
