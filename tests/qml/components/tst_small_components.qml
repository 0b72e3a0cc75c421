import QtQuick 2.12
import QtQuick.Controls 2.12
import QtTest 1.12
import "qrc:/qml/components"
import "qrc:/qml/constants/colors.js" as Colors
import "qrc:/qml/constants/fonts.js" as Fonts

// OpenedUrls (set by the runner) records what the desktop was asked to open.
Item {
    id: window

    width: 670
    height: 524

    Component {
        id: textComponent

        DsText {
            x: 100
            y: 100
            text: "Leia os <a href=\"https://veldana.example/termos\">termos</a>"
            textFormat: Text.StyledText
        }
    }

    Component {
        id: iconTextComponent

        DsIconText {
            x: 100
            y: 100
            icon: "qrc:/images/material-folder.svg"
            textMaxLength: 60
        }
    }

    Component {
        id: chipComponent

        DsChip {
            text: "01/06"
        }
    }

    Component {
        id: alertComponent

        DsAlert {
            width: 300
            message: "E-mail ou senha incorretos"
        }
    }

    Component {
        id: cardComponent

        Item {
            width: 606
            height: 200

            property alias card: card

            Card {
                id: card
            }
        }
    }

    Component {
        id: spinnerComponent

        Spinner {
            source: "qrc:/images/spinner-inline.svg"
        }
    }

    Component {
        id: imageButtonComponent

        ImageButton {
            x: 100
            y: 100
            source: "qrc:/images/material-trash.svg"
        }
    }

    Component {
        id: connectionComponent

        ConnectionStatus {}
    }

    Component {
        id: toolTipComponent

        CustomToolTip {
            text: "Sem permissão de escrita"
            contentWidth: 140
        }
    }

    Component {
        id: headerComponent

        Item {
            width: 606
            height: 100

            property alias header: header

            Header {
                id: header

                userEmail: "usuario@veldana.example"
                actions: [configAction]
                current: configAction
            }
        }
    }

    Action {
        id: configAction

        text: "Configurações"
    }

    SignalSpy {
        id: clickedSpy

        signalName: "clicked"
    }

    TestCase {
        name: "SmallComponents"
        when: windowShown

        function verifyColor(actual, expected, what) {
            verify(Qt.colorEqual(actual, expected), what + ": " + actual + " instead of " + expected);
        }

        function test_text_defaults() {
            const text = createTemporaryObject(textComponent, window);
            verifyColor(text.color, Colors.GRAYSCALE_500, "colour");
            compare(text.font.family, Fonts.PROXIMA_NOVA_SOFT);
            compare(text.font.pixelSize, 12);
            compare(text.fontSize, 12);
            compare(text.lineHeightMode, Text.FixedHeight);
            compare(text.lineHeight, 18);
            compare(text.verticalAlignment, Text.AlignVCenter);
            text.fontSize = 20;
            compare(text.font.pixelSize, 20);
        }

        function test_text_link_colour_data() {
            return [
                { tag: "at rest", disabled: false, hovered: false, colour: Colors.BRAND_SECONDARY_DEFAULT },
                { tag: "hovered", disabled: false, hovered: true, colour: Colors.BRAND_SECONDARY_DARK },
                { tag: "disabled", disabled: true, hovered: false, colour: Colors.GRAYSCALE_300 },
                { tag: "disabled and hovered", disabled: true, hovered: true, colour: Colors.GRAYSCALE_300 }
            ];
        }

        function test_text_link_colour(data) {
            const text = createTemporaryObject(textComponent, window, { linkDisabled: data.disabled });
            mouseMove(window, 5, 5);
            if (data.hovered)
                mouseMove(text, text.width - 5, text.height / 2);
            compare(text.isLinkHovered, data.hovered);
            verifyColor(text.linkColor, data.colour, "link colour");
            mouseMove(text, 3, text.height / 2);
            compare(text.isLinkHovered, false, "the plain words are not the link");
            verifyColor(text.linkColor, data.disabled ? Colors.GRAYSCALE_300 : Colors.BRAND_SECONDARY_DEFAULT, "after leaving");
        }

        function test_text_link_opens_its_address() {
            const text = createTemporaryObject(textComponent, window);
            OpenedUrls.clear();
            mouseClick(text, text.width - 5, text.height / 2);
            compare(OpenedUrls.urls, ["https://veldana.example/termos"]);
        }

        function test_icon_text_cuts_data() {
            const sixty = "C:/Users/contabilidade/Documentos/Notas fiscais/2024/janeiro";
            return [
                { tag: "60 characters whole", text: sixty, shown: sixty },
                { tag: "61 characters cut", text: sixty + "X", shown: sixty + "..." },
                { tag: "short", text: "C:/XML", shown: "C:/XML" }
            ];
        }

        function test_icon_text_cuts(data) {
            compare(data.text.length >= 60 || data.tag === "short", true);
            const iconText = createTemporaryObject(iconTextComponent, window, { text: data.text });
            compare(findChild(iconText, "label").text, data.shown);
        }

        function test_icon_text_layout_and_hover() {
            const iconText = createTemporaryObject(iconTextComponent, window, { text: "C:/XML" });
            const icon = findChild(iconText, "iconImage");
            const label = findChild(iconText, "label");
            compare(label.x, icon.width + 8);
            fuzzyCompare(label.y + label.height / 2, icon.y + icon.height / 2, 0.5);
            verifyColor(label.color, Colors.GRAYSCALE_500, "text");
            compare([label.font.pixelSize, label.lineHeight, label.font.bold], [14, 21, true]);
            iconText.font.bold = false;
            compare(label.font.bold, false);

            mouseMove(window, 5, 5);
            compare(iconText.isHovered, false);
            mouseMove(iconText, 2, iconText.height / 2);
            compare(iconText.isHovered, true);
            mouseMove(window, 5, 5);
            compare(iconText.isHovered, false);
        }

        function test_chip() {
            const chip = createTemporaryObject(chipComponent, window);
            compare([chip.width, chip.height, chip.radius], [50, 16, 12]);
            verifyColor(chip.color, Colors.BRAND_SECONDARY_DEFAULT, "fill");
            const label = chip.children[0];
            compare(label.text, "01/06");
            verifyColor(label.color, Colors.PURE_WHITE, "text");
            compare([label.font.pixelSize, label.lineHeight, label.font.bold], [10, 18, true]);
            fuzzyCompare(label.x + label.width / 2, 25, 0.5);
        }

        function test_alert() {
            const alert = createTemporaryObject(alertComponent, window);
            compare([alert.height, alert.radius], [40, 4]);
            verifyColor(alert.color, Colors.GRAYSCALE_100, "background");
            const icon = alert.children[0];
            const message = alert.children[1];
            compare(String(icon.source), "qrc:/images/alert-danger.svg");
            compare(icon.x, 10);
            compare(icon.y, 10);
            compare(message.x, 10 + 20 + 10);
            compare(message.x + message.width, 300 - 10);
            verifyColor(message.color, Colors.FEEDBACK_ERROR_DEFAULT, "message");
            compare([message.font.pixelSize, message.lineHeight, message.wrapMode], [12, 16, Text.WordWrap]);
        }

        function test_alert_grows_with_its_message_only_past_two_lines_data() {
            return [
                { tag: "one line", message: "E-mail ou senha incorretos", lines: 1, height: 40 },
                { tag: "two lines", message: "Ocorreu um erro desconhecido. Por favor, entre em contato conosco",
                  lines: 2, height: 40 },
                { tag: "three lines", message: "Erro na comunicação entre a interface de processamento. "
                                               + "Por favor, entre em contato conosco", lines: 3, height: 3 * 16 + 2 * 4 }
            ];
        }

        function test_alert_grows_with_its_message_only_past_two_lines(data) {
            const alert = createTemporaryObject(alertComponent, window, { message: data.message });
            const message = findChild(alert, "message");
            compare(message.lineCount, data.lines);
            compare(alert.height, data.height);
            const top = message.mapToItem(alert, 0, 0).y;
            verify(top >= 0 && top + message.height <= alert.height, "the message inside its box");
        }

        function test_card_data() {
            return [
                { tag: "default", type: undefined, fill: Colors.GRAYSCALE_100, border: 0 },
                { tag: "bordered", type: Card.Types.Bordered, fill: Colors.PURE_WHITE, border: 1 }
            ];
        }

        function test_card(data) {
            const holder = createTemporaryObject(cardComponent, window);
            const card = holder.card;
            if (data.type !== undefined)
                card.type = data.type;
            compare([card.width, card.height, card.radius], [606, 138, 8]);
            verifyColor(card.color, data.fill, "fill");
            const image = grabImage(card);
            verifyColor(image.pixel(303, 0), data.border ? Colors.GRAYSCALE_300 : data.fill, "top edge");
            verifyColor(image.pixel(303, 2), data.fill, "inside");
        }

        function test_spinner_sizes_data() {
            return [
                { tag: "default", size: Spinner.Sizes.Default, side: 16 },
                { tag: "small", size: Spinner.Sizes.Small, side: 14 }
            ];
        }

        function test_spinner_sizes(data) {
            const spinner = createTemporaryObject(spinnerComponent, window, { size: data.size });
            compare([spinner.width, spinner.height], [data.side, data.side]);
            compare(spinner.fillMode, Image.PreserveAspectFit);
        }

        function test_image_button_data() {
            return [
                { tag: "free", isBlocked: false, clicks: 1, cursor: Qt.PointingHandCursor },
                { tag: "blocked", isBlocked: true, clicks: 0, cursor: Qt.ArrowCursor }
            ];
        }

        function test_image_button(data) {
            const button = createTemporaryObject(imageButtonComponent, window, { isBlocked: data.isBlocked });
            clickedSpy.clear();
            clickedSpy.target = button;
            compare(button.fillMode, Image.PreserveAspectFit);
            compare(button.children[0].cursorShape, data.cursor);
            mouseClick(button);
            compare(clickedSpy.count, data.clicks);
        }

        function test_connection_status_data() {
            return [
                { tag: "online", isOnline: true, icon: "qrc:/images/alert-success.svg", text: "Status: <b>Online</b>" },
                { tag: "offline", isOnline: false, icon: "qrc:/images/alert-danger.svg", text: "Status: <b>Offline</b>" }
            ];
        }

        function test_connection_status(data) {
            const status = createTemporaryObject(connectionComponent, window, { isOnline: data.isOnline });
            const icon = findChild(status, "icon");
            const label = findChild(status, "label");
            compare(String(icon.source), data.icon);
            compare([icon.width, icon.height], [20, 20]);
            compare(label.text, data.text);
            compare(label.x, 20 + 6);
            fuzzyCompare(label.y + label.height / 2, icon.y + icon.height / 2, 0.5);
            verifyColor(label.color, Colors.GRAYSCALE_500, "label");
            compare([label.font.pixelSize, label.lineHeight], [14, 22]);
        }

        function test_connection_status_starts_online() {
            compare(createTemporaryObject(connectionComponent, window).isOnline, true);
        }

        function test_tool_tip() {
            const tip = createTemporaryObject(toolTipComponent, window, { x: 100, y: 100 });
            tip.visible = true;
            compare(tip.opacity, 0, "fades in from transparent");
            tryCompare(tip, "opacity", 1);
            compare([tip.topPadding, tip.bottomPadding, tip.leftPadding, tip.rightPadding], [3, 3, 8, 8]);
            compare(tip.width, 140 + 16);
            verifyColor(tip.background.color, Colors.GRAYSCALE_600, "background");
            compare(tip.background.radius, 4);
            verifyColor(tip.contentItem.color, Colors.PURE_WHITE, "text");
            compare(tip.contentItem.wrapMode, Text.WordWrap);
            compare(tip.contentItem.horizontalAlignment, Text.AlignHCenter);

            tip.visible = false;
            compare(tip.opacity, 1, "fades out from opaque");
            verify(tip.visible, "stays while it fades");
            tryCompare(tip, "visible", false);
        }

        function test_header() {
            const holder = createTemporaryObject(headerComponent, window);
            const header = holder.header;
            const logo = header.children[0];
            const menu = header.children[1];
            compare(header.width, 606);
            compare(header.height, 24);
            compare(String(logo.source), "qrc:/images/trevolin-logo.svg");
            compare([logo.x, logo.y, logo.width, logo.height], [0, 0, 160, 24]);
            compare(menu.menuText, "usuario@veldana.example");
            compare(menu.x + menu.width, 606);
            compare(menu.current, configAction);
            compare(menu.actions.length, 1);
        }
    }
}
