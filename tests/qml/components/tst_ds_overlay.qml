import QtQuick 2.12
import QtTest 1.12
import "qrc:/qml/components"
import "qrc:/qml/constants/colors.js" as Colors

Item {
    id: window

    width: 670
    height: 524

    Rectangle {
        anchors.fill: parent
        color: "#000000"

        MouseArea {
            id: screenBeneath

            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.AllButtons
        }
    }

    // A small item in the bottom right corner holds the veil.
    Item {
        id: corner

        x: 640
        y: 500
        width: 20
        height: 20

        DsOverlay {
            id: overlay
        }
    }

    SignalSpy {
        id: beneathSpy

        target: screenBeneath
        signalName: "pressed"
    }

    TestCase {
        name: "DsOverlay"
        when: windowShown

        function init() {
            overlay.visible = true;
            overlay.type = DsOverlay.Types.Light;
            // A move to a point no test uses, so that every test's own move is
            // a real one and hover is delivered anew.
            mouseMove(window, 669, 0);
            beneathSpy.clear();
        }

        function test_covers_the_window() {
            const topLeft = overlay.mapToItem(window, 0, 0);
            const bottomRight = overlay.mapToItem(window, overlay.width, overlay.height);
            verify(topLeft.x <= 0 && topLeft.y <= 0, "top left " + topLeft);
            verify(bottomRight.x >= window.width && bottomRight.y >= window.height, "bottom right " + bottomRight);
        }

        function test_swallows_clicks_data() {
            return [
                { tag: "top left", x: 1, y: 1, button: Qt.LeftButton },
                { tag: "centre", x: 335, y: 262, button: Qt.LeftButton },
                { tag: "on its holder", x: 650, y: 510, button: Qt.LeftButton },
                { tag: "right button", x: 100, y: 400, button: Qt.RightButton },
                { tag: "middle button", x: 600, y: 20, button: Qt.MiddleButton }
            ];
        }

        function test_swallows_clicks(data) {
            mouseMove(window, data.x, data.y);
            verify(!screenBeneath.containsMouse, "hover reached the screen beneath");
            mouseClick(window, data.x, data.y, data.button);
            compare(beneathSpy.count, 0);
        }

        function test_hidden_veil_lets_clicks_through() {
            overlay.visible = false;
            mouseMove(window, 335, 262);
            verify(screenBeneath.containsMouse);
            mouseClick(window, 335, 262);
            compare(beneathSpy.count, 1);
        }

        function test_looks_data() {
            return [
                { tag: "light", type: DsOverlay.Types.Light, colour: Colors.PURE_WHITE, opacity: 0.5, drawn: Qt.rgba(0.5, 0.5, 0.5, 1) },
                { tag: "dark", type: DsOverlay.Types.Dark, colour: Colors.MODAL_OVERLAY, opacity: 1, drawn: Qt.rgba(0, 0, 0, 1) }
            ];
        }

        function test_looks(data) {
            overlay.type = data.type;
            verify(Qt.colorEqual(overlay.color, data.colour));
            compare(overlay.opacity, data.opacity);
            const drawn = grabImage(window).pixel(300, 200);
            verify(Math.abs(drawn.r - data.drawn.r) < 0.02 && drawn.r === drawn.g && drawn.g === drawn.b, "drawn " + drawn);
        }
    }
}
