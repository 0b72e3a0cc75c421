import QtQuick 2.12
import QtQuick.Window 2.12
import QtTest 1.12
import "qrc:/qml/helpers/timer.js" as Timer
import "qrc:/qml/constants/temp.js" as Temp
import "qrc:/qml/lib/analytics-settings.js" as Settings

TestCase {
    id: testCase
    name: "Window"
    when: windowShown

    property var window: null
    property var stack: null

    function init() {
        BridgeCalls.reset();
        QmlBridge.macAddress = "00:1A:2B:3C:4D:5E";
        HttpServer.clear();
        window = openWindow({});
    }

    function cleanup() {
        closeWindow();
    }

    // Destroys the window and waits for its session-end hit, so that no hit
    // of this window reaches the next test.
    function closeWindow() {
        if (!window)
            return;
        var before = HttpServer.count;
        window.destroy();
        window = null;
        tryVerify(function () {
            return HttpServer.requests.slice(before).some(function (request) {
                return request.query.indexOf("&sc=end") >= 0;
            });
        });
    }

    function openWindow(properties) {
        var component = Qt.createComponent("qrc:/qml/main.qml");
        compare(component.status, Component.Ready, component.errorString());
        var created = component.createObject(null, properties);
        verify(created !== null);
        stack = findChild(created.contentItem, "stack");
        verify(stack !== null);
        return created;
    }

    function screenName(item) {
        return String(item).replace(/_QMLTYPE_.*$|\(.*$/, "");
    }

    function queries() {
        return HttpServer.requests.map(function (request) { return request.query; });
    }

    function test_window_properties() {
        compare(window.title, "Trevolin® - Veldana");
        compare([window.width, window.height], [670, 524]);
        compare([window.minimumWidth, window.maximumWidth], [670, 670]);
        compare([window.minimumHeight, window.maximumHeight], [524, 524]);
        verify(window.visible);
        compare(Object.keys(window.temp), []);
    }

    function test_starts_with_the_splash_screen() {
        compare(stack.depth, 1);
        compare(screenName(stack.currentItem), "SplashPresenter");
    }

    function test_navigation_keeps_one_screen_data() {
        return [
            { tag: "Auth", screen: "Auth" },
            { tag: "Main", screen: "Main" },
            { tag: "Config", screen: "Config" },
            { tag: "ManageUpload", screen: "ManageUpload" },
            { tag: "Splash again", screen: "Splash" }
        ];
    }

    function test_navigation_keeps_one_screen(data) {
        window.navigateTo(data.screen);
        compare(stack.depth, 1);
        compare(screenName(stack.currentItem), data.screen + "Presenter");
    }

    function test_navigating_to_the_shown_screen_builds_a_new_one() {
        window.navigateTo("Main");
        var first = stack.currentItem;
        window.navigateTo("Main");
        verify(stack.currentItem !== first);
        compare(stack.depth, 1);
    }

    function test_the_old_screen_and_its_timers_go() {
        var splash = stack.currentItem;
        var destroyed = false;
        splash.Component.destruction.connect(function () { destroyed = true; });
        var fired = [];
        Timer.setTimeout(function () { fired.push("once"); }, 50, splash);
        Timer.setInterval(function () { fired.push("repeating"); }, 20, splash);
        window.navigateTo("Auth");
        tryVerify(function () { return destroyed; });
        wait(150);
        compare(fired, []);
    }

    function test_a_screen_that_cannot_be_built_leaves_the_current_one() {
        window.navigateTo("Main");
        var main = stack.currentItem;
        window.navigateTo("NoSuchScreen");
        wait(0);
        compare(stack.depth, 1);
        verify(stack.currentItem === main);
        compare(screenName(stack.currentItem), "MainPresenter");
        verify(main.visible);
    }

    function test_temp_is_written_in_place_and_cleared_by_replacing() {
        var reader = createTemporaryQmlObject(
                    "import QtQuick 2.12; QtObject { property var w; property var folders: w ? w.temp['uploadFolders'] : undefined }",
                    testCase);
        reader.w = window;
        compare(reader.folders, undefined);

        window.temp[Temp.UPLOAD_FOLDERS] = [{ path: "C:/up", code: "" }];
        window.temp[Temp.UNSAVED_CHANGES] = true;
        compare(reader.folders, undefined);

        window.temp = {};
        compare(reader.folders, undefined);
        window.temp = { uploadFolders: [{ path: "C:/new", code: "" }] };
        compare(reader.folders, [{ path: "C:/new", code: "" }]);
    }

    function test_temp_survives_navigation() {
        window.temp[Temp.DOWNLOAD_FOLDER] = "C:/down";
        window.navigateTo("Config");
        window.navigateTo("ManageUpload");
        window.navigateTo("Config");
        compare(window.temp[Temp.DOWNLOAD_FOLDER], "C:/down");
    }

    function test_closing_hides_and_keeps_the_screen() {
        window.navigateTo("Config");
        var config = stack.currentItem;
        // Hidden while the close is still being handled: that is what keeps
        // the application from counting it as its last window closing.
        var accepted, visibleWhileClosing;
        window.closing.connect(function (close) {
            accepted = close.accepted;
            visibleWhileClosing = window.visible;
        });
        window.close();
        compare(accepted, true);
        compare(visibleWhileClosing, false);
        verify(!window.visible);
        verify(stack.currentItem === config);
    }

    function test_show_signal_brings_a_hidden_window_back() {
        window.navigateTo("Main");
        var main = stack.currentItem;
        window.close();
        verify(!window.visible);
        QmlBridge.showMainWindowSignal();
        verify(window.visible);
        compare(window.visibility, Window.Windowed);
        verify(stack.currentItem === main);
    }

    function test_show_signal_restores_a_minimised_window() {
        window.showMinimized();
        tryCompare(window, "visibility", Window.Minimized);
        QmlBridge.showMainWindowSignal();
        tryCompare(window, "visibility", Window.Windowed);
    }

    function test_session_hits() {
        tryCompare(HttpServer, "count", 1);
        var head = "v=1&tid=" + encodeURIComponent(Settings.TRACKING_ID);
        compare(queries(), [head + "&cid=00%3A1A%3A2B%3A3C%3A4D%3A5E&sc=start&t=pageview"]);

        QmlBridge.macAddress = "AA:BB";
        closeWindow();
        compare(queries(), [head + "&cid=00%3A1A%3A2B%3A3C%3A4D%3A5E&sc=start&t=pageview",
                            head + "&cid=AA%3ABB&sc=end&t=pageview"]);
    }

    // What a hit is, for tests where the order of arrival is not the order
    // of sending (requests may go out on parallel connections).
    function kindOf(query) {
        if (query.indexOf("&sc=start") >= 0)
            return "start";
        if (query.indexOf("&sc=end") >= 0)
            return "end";
        if (query.indexOf("&ec=Atividade") >= 0)
            return "activity";
        return query.indexOf("&dp=") >= 0 ? "screen" : query;
    }

    // The start hit waits for the window's first frame, yet stays the one
    // first hit: a screen's hit, an activity hit or the end sends it when no
    // frame came yet (here the window never draws: it is hidden).
    function test_the_session_starts_once_before_any_other_hit_data() {
        return [
            { tag: "at the first frame", visible: true, act: function () {}, kinds: ["start"] },
            { tag: "before a screen's hit", visible: false, act: function () { window.navigateTo("Auth"); },
              kinds: ["screen", "start"] },
            { tag: "before an activity hit", visible: false, activityEventInterval: 30, act: function () {},
              kinds: ["activity", "start"] },
            { tag: "before the end", visible: false, act: function () { closeWindow(); }, kinds: ["end", "start"] }
        ];
    }

    function test_the_session_starts_once_before_any_other_hit(data) {
        closeWindow();
        HttpServer.clear();
        var properties = { visible: data.visible };
        if (data.activityEventInterval)
            properties.activityEventInterval = data.activityEventInterval;
        window = openWindow(properties);
        data.act();
        tryVerify(function () {
            var kinds = queries().map(kindOf);
            return data.kinds.every(function (kind) { return kinds.indexOf(kind) >= 0; });
        }, 5000, data.kinds.join(", ") + " expected");
        var kinds = queries().map(kindOf);
        compare(kinds.filter(function (kind) { return kind === "start"; }).length, 1, kinds.join(", "));
    }

    function test_activity_hits_repeat_without_a_page() {
        closeWindow();
        HttpServer.clear();
        window = openWindow({ activityEventInterval: 30 });
        tryVerify(function () { return HttpServer.count >= 3; });
        var activity = "v=1&tid=" + encodeURIComponent(Settings.TRACKING_ID) + "&cid=00%3A1A%3A2B%3A3C%3A4D%3A5E"
                + "&an=" + encodeURIComponent(Settings.APPLICATION_NAME) + "&t=event&ec=Atividade&ea=App%20em%20atividade";
        var hits = queries();
        verify(hits.indexOf(activity) >= 0, hits.join("\n"));
        compare(hits.filter(function (query) { return query !== activity; }).length, 1);
    }
}
