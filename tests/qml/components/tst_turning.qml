import QtQuick 2.12
import QtQuick.Window 2.12
import QtTest 1.12
import "qrc:/qml/components"

// The turning images (Spinner, the loading link's spinner, the arrows of the
// status pill) step, turn together, and stand still while nobody can see them.
Item {
    id: root

    width: 670
    height: 524

    readonly property int stepDegrees: 20

    Component {
        id: spinnerComponent

        Spinner {
            source: "qrc:/images/spinner.svg"
        }
    }

    Component {
        id: linkComponent

        DsLink {
            label: "Esqueceu a senha?"
            isLoading: true
        }
    }

    Component {
        id: defaultPillComponent

        SyncProgress {
            defaultLabel: "Buscando arquivos"
        }
    }

    Component {
        id: loadingPillComponent

        SyncProgress {
            loadingLabel: "Enviando arquivos"
            status: SyncProgress.Status.Loading
        }
    }

    // A window of its own, so that a test can hide or minimise it.
    Component {
        id: windowComponent

        Window {
            width: 200
            height: 100
            visible: true
        }
    }

    TestCase {
        name: "Turning"
        when: windowShown

        function turningIn(item) {
            if (item.stepsPerTurn !== undefined && item.visible)
                return item;
            for (let i = 0; i < item.children.length; ++i) {
                const found = turningIn(item.children[i]);
                if (found)
                    return found;
            }
            return null;
        }

        // The host in a window of its own, and the image that turns in it.
        function shown(component) {
            const window = createTemporaryObject(windowComponent, root);
            const host = component.createObject(window.contentItem);
            tryVerify(() => turningIn(host), 5000, "a turning image");
            const image = turningIn(host);
            tryVerify(() => window.visibility !== Window.Hidden, 5000, "window shown");
            return { window: window, host: host, image: image };
        }

        // Every angle image takes while count steps go by.
        function anglesOf(image, count) {
            const angles = [];
            const record = () => angles.push(image.rotation);
            image.rotationChanged.connect(record);
            tryVerify(() => angles.length >= count, 5000, count + " steps");
            image.rotationChanged.disconnect(record);
            return angles;
        }

        function stillFor(image, ms) {
            const before = image.rotation;
            wait(ms);
            return image.rotation === before;
        }

        function test_steps_data() {
            return [
                { tag: "spinner", component: spinnerComponent },
                { tag: "link spinner", component: linkComponent },
                { tag: "pill default", component: defaultPillComponent },
                { tag: "pill loading", component: loadingPillComponent }
            ];
        }

        // It takes a few discrete angles, forward, never the in-between
        // angles of a frame-by-frame turn.
        function test_steps(data) {
            const image = shown(data.component).image;
            let previous = image.rotation;
            for (const angle of anglesOf(image, 6)) {
                verify(angle >= 0 && angle < 360, "angle " + angle);
                compare(angle % root.stepDegrees, 0, "angle " + angle + " on a step");
                const forward = (angle - previous + 360) % 360;
                verify(forward > 0 && forward % root.stepDegrees === 0, "moved forward by steps: " + forward);
                previous = angle;
            }
        }

        // Two images that began at different moments show the same angle,
        // so the window draws one frame for both.
        function test_turn_together() {
            const first = shown(spinnerComponent);
            wait(first.image.stepMs / 2);
            const second = spinnerComponent.createObject(first.window.contentItem, { x: 50 });
            for (let i = 0; i < 4; ++i) {
                anglesOf(first.image, 1);
                tryCompare(second, "rotation", first.image.rotation, first.image.stepMs / 2);
            }
        }

        function test_still_while_unseen_data() {
            const rows = [];
            const ways = [
                { way: "item hidden", hide: seen => seen.host.visible = false, show: seen => seen.host.visible = true },
                { way: "window hidden", hide: seen => seen.window.hide(), show: seen => seen.window.show() },
                { way: "window minimised", hide: seen => seen.window.showMinimized(), show: seen => seen.window.showNormal() }
            ];
            for (const way of ways) {
                for (const host of [{ name: "spinner", component: spinnerComponent }, { name: "pill", component: loadingPillComponent }])
                    rows.push({ tag: host.name + ", " + way.way, component: host.component, hide: way.hide, show: way.show });
            }
            return rows;
        }

        function test_still_while_unseen(data) {
            const seen = shown(data.component);
            anglesOf(seen.image, 1);

            data.hide(seen);
            verify(!seen.image.isTurning);
            verify(stillFor(seen.image, 4 * seen.image.stepMs), "still while unseen");

            data.show(seen);
            tryVerify(() => seen.image.isTurning, 5000, "seen again");
            anglesOf(seen.image, 2);
        }
    }
}
