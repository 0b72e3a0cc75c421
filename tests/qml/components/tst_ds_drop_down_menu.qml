import QtQuick 2.12
import QtQuick.Controls 2.12
import QtTest 1.12
import "qrc:/qml/components"
import "qrc:/qml/constants/colors.js" as Colors

Item {
    id: window

    width: 670
    height: 524

    property var triggered: []

    Action {
        id: configAction

        text: "Configurações"
        onTriggered: window.triggered.push("config")
    }

    Action {
        id: logsAction

        text: "Logs"
        onTriggered: window.triggered.push("logs")
    }

    Action {
        id: logoutAction

        text: "Sair"
        onTriggered: window.triggered.push("logout")
    }

    Action {
        id: wideAction

        text: "Uma entrada de menu bem mais larga que a lista"
    }

    // The menu stands against the right edge of its holder.
    Item {
        id: holder

        x: 32
        y: 32
        width: 606
        height: 24

        DsDropDownMenu {
            id: menu

            menuText: "usuario@veldana.example"
            actions: [configAction, logsAction, logoutAction]
            current: configAction
            alertAction: logoutAction
        }
    }

    TestCase {
        name: "DsDropDownMenu"
        when: windowShown

        function list() {
            return findChild(menu, "list");
        }

        function entry(index) {
            return findChild(menu, "entryRepeater").itemAt(index);
        }

        function openList() {
            mouseClick(menu);
            tryCompare(list(), "opened", true);
            tryVerify(() => !isPolishScheduled(list().contentItem), 5000, "entries laid out");
        }

        function init() {
            menu.isBlocked = false;
            menu.actions = [configAction, logsAction, logoutAction];
            window.triggered = [];
        }

        function cleanup() {
            list().close();
            tryCompare(list(), "visible", false);
        }

        function test_header() {
            const header = findChild(menu, "header");
            const chevron = findChild(menu, "chevron");
            compare(menu.x + menu.width, holder.width);
            compare(menu.height, 24);
            compare(menu.width, header.implicitWidth + 4 + 24);
            compare(chevron.x, header.width + 4);
            compare(header.y + header.height / 2, chevron.height / 2);
            verify(Qt.colorEqual(header.color, Colors.BRAND_TERTIARY_DEFAULT));
            compare([header.font.pixelSize, header.lineHeight, header.font.bold], [14, 22, true]);
            compare(String(chevron.source), "qrc:/images/material-arrow-down.svg");
        }

        function test_header_toggles_the_list() {
            const chevron = findChild(menu, "chevron");
            compare(list().visible, false);
            compare(chevron.rotation, 0);
            openList();
            compare(chevron.rotation, 180);
            mouseClick(menu);
            tryCompare(list(), "visible", false);
            compare(chevron.rotation, 0);
        }

        function test_blocked_header_does_nothing() {
            menu.isBlocked = true;
            mouseClick(menu);
            compare(list().visible, false);
        }

        function test_list_closes_data() {
            return [
                { tag: "escape", key: Qt.Key_Escape },
                { tag: "press outside", x: 100, y: 400 }
            ];
        }

        function test_list_closes(data) {
            openList();
            if (data.key !== undefined)
                keyClick(data.key);
            else
                mouseClick(window, data.x, data.y);
            tryCompare(list(), "visible", false);
            compare(window.triggered, []);
        }

        function test_list_placement() {
            openList();
            const topRight = list().contentItem.mapToItem(menu, list().width, 0);
            compare(topRight.x, menu.width);
            compare(topRight.y, 24 - 1);
        }

        function test_width_data() {
            return [
                { tag: "narrow entries", actions: [configAction, logsAction, logoutAction], widest: -1 },
                { tag: "a wide entry", actions: [configAction, wideAction, logoutAction], widest: 1 }
            ];
        }

        // At least 183 px; a wider entry (its text and 16 px inset) gets 24 px more.
        function test_width(data) {
            menu.actions = data.actions;
            openList();
            if (data.widest < 0) {
                compare(list().width, 183);
            } else {
                const wide = entry(data.widest);
                verify(wide.implicitWidth + 24 > 183);
                compare(wide.implicitWidth, 16 + findChild(wide, "entryText").implicitWidth);
                compare(list().width, wide.implicitWidth + 24);
            }
        }

        function test_entries() {
            openList();
            for (let i = 0; i < 3; ++i) {
                const item = entry(i);
                const text = findChild(item, "entryText");
                compare(item.height, 39);
                compare(item.width, list().width);
                compare(text.x, 16);
                compare([text.font.pixelSize, text.lineHeight], [14, 21]);
                compare(text.elide, Text.ElideRight);
                compare(text.font.bold, i === 0, "only the current entry is bold");
                compare(item.children[0].visible, i > 0, "a line above every entry but the first");
            }
            compare(findChild(entry(0), "entryText").text, "Configurações");
            compare(findChild(entry(2), "entryText").text, "Sair");
        }

        // First rule that holds: highlighted alert entry, then current or highlighted, then rest.
        function test_entry_colours_data() {
            return [
                { tag: "current at rest", index: 0, hover: -1, colour: Colors.BRAND_TERTIARY_DEFAULT },
                { tag: "plain at rest", index: 1, hover: -1, colour: Colors.GRAYSCALE_500 },
                { tag: "alert at rest", index: 2, hover: -1, colour: Colors.GRAYSCALE_500 },
                { tag: "current highlighted", index: 0, hover: 0, colour: Colors.BRAND_TERTIARY_DEFAULT },
                { tag: "plain highlighted", index: 1, hover: 1, colour: Colors.BRAND_TERTIARY_DEFAULT },
                { tag: "alert highlighted", index: 2, hover: 2, colour: Colors.FEEDBACK_ERROR_DEFAULT },
                { tag: "plain while another is highlighted", index: 1, hover: 2, colour: Colors.GRAYSCALE_500 }
            ];
        }

        function test_entry_colours(data) {
            openList();
            mouseMove(window, 5, 500);
            if (data.hover >= 0)
                mouseMove(entry(data.hover), 50, 20);
            const text = findChild(entry(data.index), "entryText");
            verify(Qt.colorEqual(text.color, data.colour), "colour " + text.color);
        }

        function test_entry_click_triggers_and_closes() {
            openList();
            mouseClick(entry(1), 50, 20);
            compare(window.triggered, ["logs"]);
            tryCompare(list(), "visible", false);
        }

        function test_list_frame() {
            openList();
            const frame = list().background.children[1];
            verify(Qt.colorEqual(frame.color, Colors.PURE_WHITE));
            compare(frame.radius, 4);
            compare(frame.border.width, 1);
            verify(Qt.colorEqual(frame.border.color, Colors.GRAYSCALE_300));
        }

        // The shadow as drawn on the white page, measured outward from the
        // frame's edge: the grey level (0-255) the menu's drop shadow always
        // drew there (8 px lower, no horizontal offset, blur radius 16, 25
        // samples, DROP_SHADOW), within two levels of anti-aliasing. "below"
        // and the sides are taken at the middle of the edge, "corner" on the
        // diagonal from the bottom left corner.
        function test_list_shadow_data() {
            return [
                { tag: "below, touching", side: "below", distance: 0, level: 230 },
                { tag: "below, 4 px", side: "below", distance: 4, level: 235 },
                { tag: "below, 8 px", side: "below", distance: 8, level: 242 },
                { tag: "below, 12 px", side: "below", distance: 12, level: 248 },
                { tag: "below, 16 px", side: "below", distance: 16, level: 252 },
                { tag: "below, beyond", side: "below", distance: 26, level: 255 },
                { tag: "below a wide list", side: "below", distance: 0, level: 230, wide: true },
                { tag: "left, touching", side: "left", distance: 0, level: 242 },
                { tag: "left, 4 px", side: "left", distance: 4, level: 247 },
                { tag: "left, 8 px", side: "left", distance: 8, level: 252 },
                { tag: "left, beyond", side: "left", distance: 18, level: 255 },
                { tag: "right, touching", side: "right", distance: 0, level: 242 },
                { tag: "right, 8 px", side: "right", distance: 8, level: 252 },
                { tag: "corner, touching", side: "corner", distance: 0, level: 243 },
                { tag: "corner, 4 px", side: "corner", distance: 4, level: 251 },
                { tag: "corner, beyond", side: "corner", distance: 14, level: 255 }
            ];
        }

        function test_list_shadow(data) {
            if (data.wide)
                menu.actions = [configAction, wideAction, logoutAction];
            openList();
            mouseMove(window, 5, 500);
            const frame = list().background.children[1];
            const topLeft = frame.mapToItem(window, 0, 0);
            const left = Math.round(topLeft.x);
            const top = Math.round(topLeft.y);
            const right = left + frame.width;
            const bottom = top + frame.height;
            const middleX = Math.round(left + frame.width / 2);
            const middleY = Math.round(top + frame.height / 2);
            const d = data.distance;
            const at = {
                below: [middleX, bottom + d],
                left: [left - 1 - d, middleY],
                right: [right + d, middleY],
                corner: [left - 1 - d, bottom + d]
            }[data.side];
            const pixel = grabImage(window).pixel(at[0], at[1]);
            const levels = [pixel.r, pixel.g, pixel.b].map(channel => Math.round(channel * 255));
            for (const level of levels)
                verify(Math.abs(level - data.level) <= 2, "drawn " + levels + " at " + at);
        }
    }
}
