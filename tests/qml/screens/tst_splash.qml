import QtQuick 2.12
import QtTest 1.12
import "qrc:/qml/screens/Splash"

// Stands in for the window: presenters reach it by this id.
Item {
    id: app
    width: 670
    height: 524

    property var navigations: []

    function navigateTo(screen) {
        navigations.push(screen);
    }

    Component {
        id: splashComponent
        SplashPresenter {
            anchors.fill: parent
        }
    }

    TestCase {
        name: "SplashRouting"
        when: windowShown

        readonly property int shortDelayMs: 20

        function init() {
            app.navigations = [];
            BridgeCalls.setLoaded(true);
            QmlBridge.isAuthenticated = false;
            QmlBridge.uploadFolderPaths = "null";
            QmlBridge.downloadFolderPath = "";
        }

        function setBridge(data) {
            QmlBridge.isAuthenticated = data.authenticated;
            QmlBridge.uploadFolderPaths = data.uploads;
            QmlBridge.downloadFolderPath = data.download;
        }

        function openSplash() {
            return createTemporaryObject(splashComponent, app, { routeDelayMs: shortDelayMs });
        }

        function test_waits_the_splash_delay_by_default() {
            var splash = createTemporaryObject(splashComponent, app);
            compare(splash.routeDelayMs, 1500);
            compare(app.navigations.length, 0);
        }

        function test_routes_once_by_the_bridge_state_data() {
            return [
                { tag: "logged out, folders known", authenticated: false,
                  uploads: '[{"code":"","path":"C:/in"}]', download: "C:/out", screen: "Auth" },
                { tag: "logged out, nothing known", authenticated: false,
                  uploads: "null", download: "", screen: "Auth" },
                { tag: "logged in, only a download folder", authenticated: true,
                  uploads: "null", download: "C:/out", screen: "Main" },
                { tag: "logged in, only an upload folder", authenticated: true,
                  uploads: '[{"code":"","path":"C:/in"}]', download: "", screen: "Main" },
                { tag: "logged in, upload list null, no download", authenticated: true,
                  uploads: "null", download: "", screen: "Config" },
                { tag: "logged in, empty upload list, no download", authenticated: true,
                  uploads: "[]", download: "", screen: "Config" },
            ];
        }

        function test_routes_once_by_the_bridge_state(data) {
            setBridge(data);
            openSplash();
            compare(app.navigations.length, 0, "nothing happens at opening");
            tryVerify(function() { return app.navigations.length === 1; });
            compare(app.navigations[0], data.screen);
        }

        // The start-up record comes in before the delay ends: the splash
        // routes at the end of the delay, once.
        function test_loaded_before_the_delay_routes_when_it_ends() {
            BridgeCalls.setLoaded(false);
            openSplash();
            setBridge({ authenticated: true, uploads: "null", download: "C:/out" });
            BridgeCalls.setLoaded(true);
            compare(app.navigations.length, 0, "the delay still runs");
            tryVerify(function() { return app.navigations.length === 1; });
            compare(app.navigations, ["Main"]);
            wait(shortDelayMs * 5);
            compare(app.navigations.length, 1, "routed once");
        }

        // A slow engine: the delay passes with the record still out, and the
        // splash waits for it; the record then decides the route.
        function test_loaded_after_the_delay_routes_when_loaded_data() {
            return test_routes_once_by_the_bridge_state_data();
        }

        function test_loaded_after_the_delay_routes_when_loaded(data) {
            BridgeCalls.setLoaded(false);
            openSplash();
            wait(shortDelayMs * 10);
            compare(app.navigations.length, 0, "no route while the record is out");
            setBridge(data);
            BridgeCalls.setLoaded(true);
            tryVerify(function() { return app.navigations.length === 1; });
            compare(app.navigations, [data.screen]);
        }

        function test_reads_the_bridge_when_the_delay_ends_not_at_opening() {
            setBridge({ authenticated: false, uploads: "null", download: "" });
            openSplash();
            setBridge({ authenticated: true, uploads: "null", download: "C:/out" });
            tryVerify(function() { return app.navigations.length === 1; });
            compare(app.navigations[0], "Main");
        }
    }
}
