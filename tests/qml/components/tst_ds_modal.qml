import QtQuick 2.12
import QtTest 1.12
import "qrc:/qml/components"
import "qrc:/qml/constants/colors.js" as Colors

Item {
    id: window

    width: 670
    height: 524

    // The screen behind a dialog: it must not see clicks while a dialog is open.
    MouseArea {
        id: screenBehind

        anchors.fill: parent
    }

    // Declared deep in a corner, as screens do: the dialog still centres in
    // the window.
    Item {
        x: 10
        y: 10
        width: 50
        height: 50

        DsModal {
            id: modal

            title: "Sessão expirada"
            text: "Faça login novamente. <a href=\"https://veldana.example/ajuda\">Saiba Mais</a>"
            primaryActionLabel: "Entendi"
            secondaryActionLabel: "Sair"
        }
    }

    SignalSpy {
        id: primarySpy

        target: modal
        signalName: "primaryAction"
    }

    SignalSpy {
        id: secondarySpy

        target: modal
        signalName: "secondaryAction"
    }

    SignalSpy {
        id: behindSpy

        target: screenBehind
        signalName: "pressed"
    }

    TestCase {
        name: "DsModal"
        when: windowShown

        function init() {
            modal.showActions = true;
            modal.showSecondaryButton = false;
            modal.isSecondaryActionLoading = false;
            modal.open();
            tryCompare(modal, "opened", true);
            primarySpy.clear();
            secondarySpy.clear();
            behindSpy.clear();
        }

        function cleanup() {
            modal.close();
            tryCompare(modal, "visible", false);
        }

        function test_starts_closed_and_takes_focus() {
            modal.close();
            tryCompare(modal, "visible", false);
            modal.open();
            tryCompare(modal, "opened", true);
            verify(modal.activeFocus);
        }

        function test_escape_and_presses_outside_leave_it_open_data() {
            return [
                { tag: "escape", key: Qt.Key_Escape },
                { tag: "press at the top left", x: 2, y: 2 },
                { tag: "press at the bottom right", x: 668, y: 522 },
                { tag: "press just beside the box", x: (670 - 418) / 2 - 3, y: 262 }
            ];
        }

        function test_escape_and_presses_outside_leave_it_open(data) {
            if (data.key !== undefined)
                keyClick(data.key);
            else
                mouseClick(window, data.x, data.y);
            verify(modal.opened);
            compare(behindSpy.count, 0);
        }

        function test_buttons_only_report_data() {
            return [
                { tag: "primary", button: "primary", primary: 1, secondary: 0 },
                { tag: "secondary", button: "secondary", primary: 0, secondary: 1 }
            ];
        }

        function test_buttons_only_report(data) {
            modal.showSecondaryButton = true;
            const row = findChild(modal, "actions").item;
            const primary = row.children[1];
            const secondary = row.children[0].item;
            compare(primary.text, "Entendi");
            compare(secondary.text, "Sair");
            compare(primary.type, DsButton.Types.Default);
            compare(secondary.type, DsButton.Types.Inline);
            mouseClick(data.button === "primary" ? primary : secondary);
            compare(primarySpy.count, data.primary);
            compare(secondarySpy.count, data.secondary);
            verify(modal.opened);
        }

        // While its secondary action is under way the dialog takes no click:
        // the busy button keeps its label beside a spinner, and its veil
        // covers the other button.
        function test_a_busy_secondary_action_takes_no_click() {
            modal.showSecondaryButton = true;
            modal.isSecondaryActionLoading = true;
            const row = findChild(modal, "actions").item;
            const primary = row.children[1];
            const secondary = row.children[0].item;
            compare(secondary.isLoading, true);
            compare(findChild(secondary, "label").text, "Sair");
            verify(findChild(secondary, "spinnerLoader").item !== null);
            mouseClick(secondary);
            mouseClick(primary);
            compare(secondarySpy.count, 0);
            compare(primarySpy.count, 0);
            verify(modal.opened);
        }

        // 16 padding, title 26, gap 20, text 22, gap 32 and the 32 px button row, 16 padding.
        function test_box_data() {
            return [
                { tag: "with actions", showActions: true, height: 16 + 26 + 20 + 22 + 32 + 32 + 16 },
                { tag: "without actions", showActions: false, height: 16 + 26 + 20 + 22 + 16 }
            ];
        }

        function test_box(data) {
            modal.showActions = data.showActions;
            compare(modal.width, 418);
            compare(modal.height, data.height);
            const box = modal.background;
            const topLeft = box.mapToItem(null, 0, 0);
            compare(topLeft.x, (670 - 418) / 2);
            compare(topLeft.y, Math.round((524 - data.height) / 2));
            verify(Qt.colorEqual(box.color, Colors.PURE_WHITE));
            compare(box.radius, 8);
            compare(box.border.width, 0);
            const row = findChild(modal, "actions").item;
            compare(row.children.length > 0, data.showActions);
            compare(row.width, modal.availableWidth);
        }

        function test_texts() {
            const title = findChild(modal, "titleText");
            const body = findChild(modal, "bodyText");
            verify(Qt.colorEqual(title.color, Colors.BRAND_TERTIARY_DEFAULT));
            compare([title.font.pixelSize, title.lineHeight, title.font.bold], [18, 26, true]);
            verify(Qt.colorEqual(body.color, Colors.GRAYSCALE_500));
            compare([body.font.pixelSize, body.lineHeight, body.font.bold], [14, 22, false]);
            compare(title.wrapMode, Text.WordWrap);
            // A word longer than the line (a path) breaks inside it.
            compare(body.wrapMode, Text.Wrap);
            modal.titleColor = Colors.FEEDBACK_ERROR_DEFAULT;
            verify(Qt.colorEqual(title.color, Colors.FEEDBACK_ERROR_DEFAULT));
            modal.titleColor = Colors.BRAND_TERTIARY_DEFAULT;
        }

        function test_dims_the_window() {
            const image = grabImage(window);
            verify(Qt.colorEqual(image.pixel(2, 2), Qt.tint("#FFFFFF", Colors.MODAL_OVERLAY)), "veil " + image.pixel(2, 2));
        }
    }
}
