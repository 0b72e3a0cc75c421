import QtQuick 2.12
import QtTest 1.12
import "qrc:/qml/helpers/validator.js" as Validator

TestCase {
    name: "Validator"

    function test_isEmailValid_data() {
        return [
            { tag: "plain address", email: "ana@veldana.example", valid: true },
            { tag: "domain without a dot", email: "ana@localhost", valid: true },
            { tag: "every allowed local sign", email: "a.!#$%&'*+/=?^_`{|}~-z@host", valid: true },
            { tag: "hyphen inside a label", email: "ana@my-host.example", valid: true },
            { tag: "63-character label", email: "ana@" + "a".repeat(63) + ".example", valid: true },
            { tag: "64-character label", email: "ana@" + "a".repeat(64) + ".example", valid: false },
            { tag: "label starting with a hyphen", email: "ana@-host.example", valid: false },
            { tag: "label ending with a hyphen", email: "ana@host-.example", valid: false },
            { tag: "empty label", email: "ana@host..example", valid: false },
            { tag: "trailing dot", email: "ana@host.", valid: false },
            { tag: "space inside", email: "an a@host.example", valid: false },
            { tag: "letter outside ASCII", email: "joão@host.example", valid: false },
            { tag: "no at sign", email: "ana.host.example", valid: false },
            { tag: "empty local part", email: "@host.example", valid: false },
            { tag: "two at signs", email: "ana@b@host", valid: false },
            { tag: "trailing newline", email: "ana@host\n", valid: false },
            { tag: "empty", email: "", valid: false }
        ];
    }

    function test_isEmailValid(data) {
        compare(Validator.isEmailValid(data.email), data.valid);
    }

    function test_isPasswordValid_data() {
        return [
            { tag: "one space", password: " ", valid: true },
            { tag: "word", password: "s3cret", valid: true },
            { tag: "empty", password: "", valid: false },
            { tag: "absent", password: undefined, valid: false }
        ];
    }

    function test_isPasswordValid(data) {
        compare(Validator.isPasswordValid(data.password), data.valid);
    }

    function test_isSameFolder_data() {
        return [
            { tag: "equal paths", selected: "C:/docs", compared: "C:/docs", same: true },
            { tag: "file: prefix", selected: "file:C:/docs", compared: "C:/docs", same: true },
            { tag: "file:/ prefix", selected: "file:/C:/docs", compared: "C:/docs", same: true },
            { tag: "file:// prefix", selected: "file://C:/docs", compared: "C:/docs", same: true },
            { tag: "file:/// prefix", selected: "file:///C:/docs", compared: "C:/docs", same: true },
            { tag: "four slashes", selected: "file:////C:/docs", compared: "C:/docs", same: false },
            { tag: "backslashes against slashes", selected: "file:///C:/a/b", compared: "C:\\a\\b", same: true },
            { tag: "subfolder", selected: "file:///C:/docs/sub", compared: "C:/docs", same: false },
            { tag: "parent folder", selected: "file:///C:/docs", compared: "C:/docs/sub", same: false },
            { tag: "letter case", selected: "file:///C:/Docs", compared: "C:/docs", same: false },
            { tag: "signs as plain text", selected: "file:///C:/a (1).b+[c]", compared: "C:/a (1).b+[c]", same: true },
            { tag: "dot is no wildcard", selected: "file:///C:/aXb", compared: "C:/a.b", same: false },
            { tag: "prefix on the compared side", selected: "C:/docs", compared: "file:///C:/docs", same: false },
            { tag: "empty selected", selected: "", compared: "C:/docs", same: false },
            { tag: "empty compared", selected: "C:/docs", compared: "", same: false },
            { tag: "both empty", selected: "", compared: "", same: false },
            { tag: "absent", selected: undefined, compared: null, same: false }
        ];
    }

    function test_isSameFolder(data) {
        compare(Validator.isSameFolder(data.selected, data.compared), data.same);
    }
}
