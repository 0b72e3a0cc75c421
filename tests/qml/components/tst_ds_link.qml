import QtQuick 2.12
import QtTest 1.12
import "qrc:/qml/components"
import "qrc:/qml/constants/colors.js" as Colors

// OpenedUrls (set by the runner) records what the desktop was asked to open.
Item {
    id: window

    width: 670
    height: 524

    Component {
        id: linkComponent

        DsLink {
            x: 100
            y: 100
            label: "Esqueceu a senha?"
        }
    }

    SignalSpy {
        id: clickSpy

        signalName: "click"
    }

    TestCase {
        name: "DsLink"
        when: windowShown

        function createLink(props) {
            const link = createTemporaryObject(linkComponent, window, props);
            verify(link);
            clickSpy.clear();
            clickSpy.target = link;
            OpenedUrls.clear();
            return link;
        }

        function test_clicks_data() {
            const page = "https://veldana.example/senha";
            return [
                { tag: "without address", href: "", state: {}, clicks: 1, opened: [] },
                { tag: "with address", href: page, state: {}, clicks: 0, opened: [page] },
                { tag: "loading", href: "", state: { isLoading: true }, clicks: 0, opened: [] },
                { tag: "loading with address", href: page, state: { isLoading: true }, clicks: 0, opened: [] },
                { tag: "blocked", href: "", state: { isBlocked: true }, clicks: 0, opened: [] },
                { tag: "blocked with address", href: page, state: { isBlocked: true }, clicks: 0, opened: [] },
                { tag: "disabled", href: "", state: { isDisabled: true }, clicks: 0, opened: [] },
                { tag: "disabled with address", href: page, state: { isDisabled: true }, clicks: 0, opened: [] }
            ];
        }

        function test_clicks(data) {
            const link = createLink(Object.assign({ href: data.href }, data.state));
            const text = findChild(link, "linkText");
            mouseClick(text, text.width / 2, text.height / 2);
            compare(clickSpy.count, data.clicks);
            compare(OpenedUrls.urls, data.opened);
        }

        function test_text_data() {
            return [
                { tag: "without address", href: "", anchor: "#" },
                { tag: "with address", href: "mailto:suporte@veldana.example", anchor: "mailto:suporte@veldana.example" }
            ];
        }

        function test_text(data) {
            const link = createLink({ href: data.href });
            const text = findChild(link, "linkText");
            compare(text.text, "<a href=\"" + data.anchor + "\">Esqueceu a senha?</a>");
            compare(text.font.pixelSize, 14);
            compare(link.fontSize, 14);
            compare(text.lineHeight, 22);
            compare(link.lineHeight, 22);
            verify(text.font.bold);
            compare(link.width, text.implicitWidth);
            compare(text.hoveredLink, "");
        }

        function test_link_colours_data() {
            return [
                { tag: "enabled", isDisabled: false, pointer: false, colour: Colors.BRAND_SECONDARY_DEFAULT, cursor: Qt.PointingHandCursor },
                { tag: "enabled hovered", isDisabled: false, pointer: true, colour: Colors.BRAND_SECONDARY_DARK, cursor: Qt.PointingHandCursor },
                { tag: "disabled", isDisabled: true, pointer: false, colour: Colors.GRAYSCALE_300, cursor: Qt.ArrowCursor },
                { tag: "disabled hovered", isDisabled: true, pointer: true, colour: Colors.GRAYSCALE_300, cursor: Qt.ArrowCursor }
            ];
        }

        // A disabled link still reports hovering, so its user can explain why
        // it is disabled.
        function test_link_colours(data) {
            const link = createLink({ isDisabled: data.isDisabled });
            const text = findChild(link, "linkText");
            mouseMove(window, 5, 5);
            if (data.pointer)
                mouseMove(text, text.width / 2, text.height / 2);
            compare(link.isHovered, data.pointer);
            verify(Qt.colorEqual(text.linkColor, data.colour), "link colour " + text.linkColor);
            compare(text.children[0].cursorShape, data.cursor);
        }

        function test_loading_puts_a_spinner_before_the_text() {
            const link = createLink({});
            const text = findChild(link, "linkText");
            const width = link.width;
            compare(text.x, 0);

            link.isLoading = true;
            const spinner = findChild(link, "spinnerSpot").item;
            compare(String(spinner.source), "qrc:/images/spinner-link.svg");
            compare(spinner.width, 16);
            compare(text.x, 16 + 8);
            compare(link.width, width + 24);
            compare(text.children[0].cursorShape, Qt.ArrowCursor);

            link.isLoading = false;
            compare(text.x, 0);
            compare(findChild(link, "spinnerSpot").item.width, 0);
        }
    }
}
