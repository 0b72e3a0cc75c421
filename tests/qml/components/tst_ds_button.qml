import QtQuick 2.12
import QtTest 1.12
import "qrc:/qml/components"
import "qrc:/qml/constants/colors.js" as Colors

Item {
    id: window

    width: 670
    height: 524

    // Stands for the screen beneath a button: it must not see clicks while a
    // button is loading.
    Rectangle {
        anchors.fill: parent
        color: "#000000"

        MouseArea {
            id: screenBeneath

            anchors.fill: parent
            hoverEnabled: true
        }
    }

    Component {
        id: buttonComponent

        DsButton {
            x: 200
            y: 200
            text: "Salvar"
            loadingText: "Salvando..."
        }
    }

    SignalSpy {
        id: clickedSpy

        signalName: "clicked"
    }

    SignalSpy {
        id: beneathSpy

        target: screenBeneath
        signalName: "clicked"
    }

    TestCase {
        name: "DsButton"
        when: windowShown

        function createButton(props) {
            const button = createTemporaryObject(buttonComponent, window, props);
            verify(button);
            clickedSpy.clear();
            clickedSpy.target = button;
            return button;
        }

        function verifyColor(actual, expected, what) {
            verify(Qt.colorEqual(actual, expected), what + ": " + actual + " instead of " + expected);
        }

        function hover(button, onButton) {
            mouseMove(window, 5, 5);
            if (onButton)
                mouseMove(button, button.width / 2, button.height / 2);
        }

        // The five visible states of each type; "pointer" puts the pointer on the
        // button, which must show only where the button may react.
        function test_looks_data() {
            const D = DsButton.Types.Default, S = DsButton.Types.Special, I = DsButton.Types.Inline;
            const rest = { isLoading: false, isBlocked: false, enabled: true };
            function row(tag, type, state, pointer, fill, label, border, hovered, cursor) {
                return Object.assign({ tag: tag, type: type, pointer: pointer, fill: fill, label: label,
                                       border: border, hovered: hovered, cursor: cursor }, rest, state);
            }
            const loading = { isLoading: true }, blocked = { isBlocked: true }, off = { enabled: false };
            const hand = Qt.PointingHandCursor, arrow = Qt.ArrowCursor;
            return [
                row("default at rest", D, {}, false, Colors.BRAND_PRIMARY_DEFAULT, Colors.PURE_WHITE, null, false, hand),
                row("default hovered", D, {}, true, Colors.BRAND_PRIMARY_DARK, Colors.PURE_WHITE, null, true, hand),
                row("default loading under the pointer", D, loading, true, Colors.BRAND_PRIMARY_DEFAULT, Colors.PURE_WHITE, null, false, arrow),
                row("default blocked under the pointer", D, blocked, true, Colors.BRAND_PRIMARY_DEFAULT, Colors.PURE_WHITE, null, false, hand),
                row("default not enabled", D, off, true, Colors.GRAYSCALE_300, Colors.PURE_WHITE, null, false, arrow),
                row("special at rest", S, {}, false, Colors.FEEDBACK_SUCCESS_DEFAULT, Colors.PURE_WHITE, null, false, hand),
                row("special hovered", S, {}, true, Colors.FEEDBACK_SUCCESS_DARK, Colors.PURE_WHITE, null, true, hand),
                row("special loading under the pointer", S, loading, true, Colors.FEEDBACK_SUCCESS_DEFAULT, Colors.PURE_WHITE, null, false, arrow),
                row("special blocked under the pointer", S, blocked, true, Colors.FEEDBACK_SUCCESS_DEFAULT, Colors.PURE_WHITE, null, false, hand),
                row("special not enabled", S, off, true, Colors.GRAYSCALE_300, Colors.PURE_WHITE, null, false, arrow),
                row("inline at rest", I, {}, false, Colors.PURE_WHITE, Colors.GRAYSCALE_400, Colors.GRAYSCALE_400, false, hand),
                row("inline hovered", I, {}, true, Colors.PURE_WHITE, Colors.GRAYSCALE_500, Colors.GRAYSCALE_500, true, hand),
                row("inline loading under the pointer", I, loading, true, Colors.PURE_WHITE, Colors.GRAYSCALE_400, Colors.GRAYSCALE_400, false, arrow),
                row("inline blocked under the pointer", I, blocked, true, Colors.PURE_WHITE, Colors.GRAYSCALE_400, Colors.GRAYSCALE_400, false, hand),
                row("inline not enabled", I, off, true, Colors.GRAYSCALE_300, Colors.PURE_WHITE, Colors.GRAYSCALE_400, false, arrow)
            ];
        }

        function test_looks(data) {
            const button = createButton({ type: data.type, isLoading: data.isLoading,
                                          isBlocked: data.isBlocked, enabled: data.enabled });
            hover(button, data.pointer);
            compare(button.isHovered, data.hovered);

            const image = grabImage(button);
            const middle = Math.floor(button.height / 2);
            verifyColor(image.pixel(3, middle), data.fill, "fill");
            verifyColor(findChild(button, "label").color, data.label, "label");
            verifyColor(image.pixel(0, middle), data.border !== null ? data.border : data.fill, "border");
            if (data.enabled)
                compare(findChild(button, "pointer").cursorShape, data.cursor);
        }

        function test_hover_follows_the_pointer() {
            const button = createButton({});
            hover(button, true);
            verify(button.isHovered);
            mouseMove(window, 5, 5);
            verify(!button.isHovered);
            hover(button, true);
            button.isBlocked = true;
            verify(!button.isHovered, "blocking a hovered button brings back its rest look");
        }

        function test_sizes_data() {
            return [
                { tag: "default", size: DsButton.Sizes.Default, height: 32, font: 14, lineHeight: 22, pad: 16, loadingPad: 14, spinner: 16, gap: 8 },
                { tag: "small", size: DsButton.Sizes.Small, height: 22, font: 12, lineHeight: 18, pad: 8, loadingPad: 8, spinner: 14, gap: 4 }
            ];
        }

        function test_sizes(data) {
            const button = createButton({ size: data.size });
            const inner = findChild(button, "button");
            const label = findChild(button, "label");
            compare(button.height, data.height);
            compare(button.width, inner.width);
            compare(label.font.pixelSize, data.font);
            compare(label.lineHeight, data.lineHeight);
            verify(label.font.bold);
            compare(inner.leftPadding, data.pad);
            compare(inner.rightPadding, data.pad);
            compare(inner.width, data.pad + label.implicitWidth + data.pad);
            compare(findChild(button, "spinnerLoader").item, null);

            button.isLoading = true;
            const spinner = findChild(button, "spinnerLoader").item;
            verify(spinner);
            compare(spinner.width, data.spinner);
            compare(label.text, "Salvando...");
            compare(inner.leftPadding, data.loadingPad);
            tryVerify(() => !isPolishScheduled(inner.contentItem));
            // The spinner's own corner turns with it: its place is read unturned.
            compare(label.mapToItem(inner, 0, 0).x - spinner.parent.mapToItem(inner, spinner.x, 0).x, data.spinner + data.gap);
            compare(button.height, data.height);

            button.isLoading = false;
            compare(findChild(button, "spinnerLoader").item, null);
            compare(label.text, "Salvar");
        }

        function test_spinner_image_data() {
            return [
                { tag: "default", type: DsButton.Types.Default, source: "qrc:/images/spinner.svg" },
                { tag: "special", type: DsButton.Types.Special, source: "qrc:/images/spinner.svg" },
                { tag: "inline", type: DsButton.Types.Inline, source: "qrc:/images/spinner-inline.svg" }
            ];
        }

        function test_spinner_image(data) {
            const button = createButton({ type: data.type, isLoading: true });
            compare(String(findChild(button, "spinnerLoader").item.source), data.source);
        }

        function test_clicks_data() {
            return [
                { tag: "at rest", isLoading: false, isBlocked: false, enabled: true, clicks: 1 },
                { tag: "loading", isLoading: true, isBlocked: false, enabled: true, clicks: 0 },
                { tag: "blocked", isLoading: false, isBlocked: true, enabled: true, clicks: 0 },
                { tag: "not enabled", isLoading: false, isBlocked: false, enabled: false, clicks: 0 }
            ];
        }

        function test_clicks(data) {
            const button = createButton({ isLoading: data.isLoading, isBlocked: data.isBlocked, enabled: data.enabled });
            mouseClick(button);
            compare(clickedSpy.count, data.clicks);
        }

        function test_keys_press_nothing() {
            const button = createButton({});
            const inner = findChild(button, "button");
            let innerClicks = 0;
            inner.clicked.connect(function() { ++innerClicks; });
            inner.forceActiveFocus();
            verify(inner.activeFocus);
            keyClick(Qt.Key_Space);
            keyClick(Qt.Key_Return);
            keyClick(Qt.Key_Enter);
            verify(innerClicks > 0, "the keys reached the inner button");
            compare(clickedSpy.count, 0);
        }

        function test_loading_veils_the_window() {
            const button = createButton({ isLoading: true });
            beneathSpy.clear();
            const corners = [[1, 1], [window.width - 2, 1], [1, window.height - 2], [window.width - 2, window.height - 2]];
            for (const corner of corners)
                mouseClick(window, corner[0], corner[1]);
            compare(beneathSpy.count, 0);
            mouseMove(window, 20, 20);
            verify(!screenBeneath.containsMouse, "the veil takes the hover too");

            // Half-transparent white over the black screen.
            const veiled = grabImage(window).pixel(20, 20);
            verify(Math.abs(veiled.r - 0.5) < 0.02 && veiled.r === veiled.b, "veil: " + veiled);

            button.isLoading = false;
            mouseClick(window, 1, 1);
            compare(beneathSpy.count, 1);
        }
    }
}
