import QtQuick 2.12
import QtQuick.Controls 2.12
import QtTest 1.12
import "qrc:/qml/components"
import "qrc:/qml/constants/colors.js" as Colors

Item {
    id: window

    width: 670
    height: 524

    Component {
        id: inputComponent

        DsInput {
            x: 100
            y: 100
            width: 300
            label: "E-mail"
            placeholder: "Digite seu e-mail"
        }
    }

    // Something else to give the keyboard focus to.
    TextField {
        id: elsewhere

        x: 100
        y: 400
    }

    SignalSpy {
        id: blurSpy

        signalName: "blur"
    }

    TestCase {
        name: "DsInput"
        when: windowShown

        function createInput(props) {
            const input = createTemporaryObject(inputComponent, window, props);
            verify(input);
            return input;
        }

        function borderOf(input) {
            return findChild(input, "field").background.border.color;
        }

        // First rule that holds: an error, then keyboard focus, then rest.
        function test_border_data() {
            return [
                { tag: "at rest", errorMsg: "", focused: false, border: Colors.GRAYSCALE_300 },
                { tag: "focused", errorMsg: "", focused: true, border: Colors.BRAND_SECONDARY_DEFAULT },
                { tag: "error", errorMsg: "E-mail inválido", focused: false, border: Colors.FEEDBACK_ERROR_DEFAULT },
                { tag: "error and focused", errorMsg: "E-mail inválido", focused: true, border: Colors.FEEDBACK_ERROR_DEFAULT }
            ];
        }

        function test_border(data) {
            const input = createInput({ errorMsg: data.errorMsg });
            if (data.focused)
                mouseClick(findChild(input, "field"));
            compare(findChild(input, "field").activeFocus, data.focused);
            verify(Qt.colorEqual(borderOf(input), data.border), "border " + borderOf(input));

            // The border is drawn as given, one pixel wide. (A text field grabs
            // its text area only, so the input is grabbed.)
            const middle = findChild(input, "field").y + 16;
            const image = grabImage(input);
            verify(Qt.colorEqual(image.pixel(0, middle), data.border), "drawn border " + image.pixel(0, middle));
            verify(Qt.colorEqual(image.pixel(2, middle), Colors.PURE_WHITE), "white inside");
        }

        function test_layout_data() {
            // label 22, gap 4, field 32; the error line adds a gap of 4 and its 20 px line.
            return [
                { tag: "without error", errorMsg: "", height: 58, errorShown: false },
                { tag: "with error", errorMsg: "Campo obrigatório", height: 82, errorShown: true }
            ];
        }

        function test_layout(data) {
            const input = createInput({ errorMsg: data.errorMsg });
            const field = findChild(input, "field");
            compare(field.y, 26);
            compare(field.height, 32);
            compare(field.width, input.width);
            compare(field.leftPadding, 16);
            compare(field.rightPadding, 16);
            compare(input.height, data.height);

            const line = findChild(input, "errorLine").item;
            compare(line.text !== undefined, data.errorShown);
            if (data.errorShown) {
                compare(line.text, data.errorMsg);
                verify(Qt.colorEqual(line.color, Colors.FEEDBACK_ERROR_DEFAULT));
                compare(line.font.pixelSize, 12);
                compare(line.lineHeight, 20);
            }
        }

        function test_error_line_comes_and_goes() {
            const input = createInput({});
            compare(input.height, 58);
            input.errorMsg = "Campo obrigatório";
            compare(input.height, 82);
            compare(findChild(input, "errorLine").item.text, "Campo obrigatório");
            input.errorMsg = "";
            compare(input.height, 58);
        }

        function test_field_look() {
            const input = createInput({ isPassword: false });
            const field = findChild(input, "field");
            verify(Qt.colorEqual(field.color, Colors.GRAYSCALE_500));
            verify(Qt.colorEqual(field.placeholderTextColor, Colors.GRAYSCALE_400));
            verify(Qt.colorEqual(field.selectionColor, Colors.BRAND_SECONDARY_DEFAULT));
            compare(field.font.pixelSize, 14);
            verify(field.selectByMouse);
            compare(field.placeholderText, "Digite seu e-mail");
            compare(field.echoMode, TextInput.Normal);
            input.isPassword = true;
            compare(field.echoMode, TextInput.Password);
            compare(field.passwordCharacter, "\u2022");
        }

        function test_blur_reports_the_text_when_focus_leaves() {
            const input = createInput({});
            blurSpy.clear();
            blurSpy.target = input;
            mouseClick(findChild(input, "field"));
            keyClick("a");
            keyClick("b");
            compare(blurSpy.count, 0);
            mouseClick(elsewhere);
            compare(blurSpy.count, 1);
            compare(blurSpy.signalArguments[0][0], "ab");
            compare(input.text, "ab");
        }
    }
}
