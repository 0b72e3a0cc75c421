import QtQuick 2.12
import QtTest 1.12
import "qrc:/qml/components"
import "qrc:/qml/constants/colors.js" as Colors

Item {
    id: window

    width: 670
    height: 524

    Component {
        id: pillComponent

        SyncProgress {
            x: 100
            y: 100
            defaultLabel: "Buscando arquivos"
            loadingLabel: "Enviando arquivos"
            successLabel: "Envio finalizado"
            errorLabel: "Envio interrompido"
        }
    }

    TestCase {
        name: "SyncProgress"
        when: windowShown

        function test_starts_in_the_default_look() {
            compare(createTemporaryObject(pillComponent, window).status, SyncProgress.Status.Default);
        }

        function test_looks_data() {
            const sync = "qrc:/images/white-alert-sync.svg";
            return [
                { tag: "default", status: SyncProgress.Status.Default, fill: Colors.BRAND_PRIMARY_DEFAULT, icon: sync, spot: 24, label: "Buscando arquivos", margin: 4, gap: 8, trailing: 19, turning: true },
                { tag: "loading", status: SyncProgress.Status.Loading, fill: Colors.BRAND_PRIMARY_DEFAULT, icon: sync, spot: 24, label: "Enviando arquivos", margin: 4, gap: 8, trailing: 16, turning: true },
                { tag: "success", status: SyncProgress.Status.Success, fill: Colors.FEEDBACK_SUCCESS_DEFAULT, icon: "qrc:/images/white-alert-success.svg", spot: 20, label: "Envio finalizado", margin: 6, gap: 10, trailing: 19, turning: false },
                { tag: "error", status: SyncProgress.Status.Error, fill: Colors.FEEDBACK_ERROR_DEFAULT, icon: "qrc:/images/white-alert-danger.svg", spot: 20, label: "Envio interrompido", margin: 6, gap: 10, trailing: 19, turning: false }
            ];
        }

        function test_looks(data) {
            const pill = createTemporaryObject(pillComponent, window, { status: data.status });
            const content = findChild(pill, "content");
            tryVerify(() => !isPolishScheduled(content), 5000, "content laid out");
            const spot = findChild(pill, "iconSpot");
            const label = content.children[1];
            const shown = Array.prototype.filter.call(spot.children, image => image.visible);

            compare(pill.height, 32);
            compare(pill.radius, 20);
            verify(Qt.colorEqual(pill.color, data.fill));
            verify(Qt.colorEqual(grabImage(pill).pixel(pill.width / 2, 2), data.fill), "drawn fill");

            compare(shown.length, 1);
            compare(String(shown[0].source), data.icon);
            compare([spot.width, spot.height], [data.spot, data.spot]);
            compare(spot.x, data.margin);
            compare(label.x, data.margin + data.spot + data.gap);
            compare(label.text, data.label);
            verify(Qt.colorEqual(label.color, Colors.PURE_WHITE));
            compare([label.font.pixelSize, label.lineHeight, label.font.bold], [14, 22, true]);
            compare(pill.width, data.margin + data.spot + data.gap + label.implicitWidth + data.trailing);

            const arrows = spot.children[0];
            compare(arrows.visible, data.turning);
        }
    }
}
