import QtQuick 2.12
import "../.."
import "../../helpers/timer.js" as Timer
import "../../constants/times.js" as Times

Presenter {
    id: root

    // Tests shorten the wait; the window always uses the default.
    property int routeDelayMs: Times.SPLASH_SCREEN_DELAY
    property SplashModel model: SplashModel {}

    // The bridge is read only now, after the delay and the start-up record:
    // a login that ran while the splash was shown must decide where the
    // user lands.
    function route() {
        if (!model.isAuthenticated())
            app.navigateTo("Auth");
        else if (!model.isConfigured())
            app.navigateTo("Config");
        else
            app.navigateTo("Main");
    }

    // Routes once, when both the delay has passed and the start-up record
    // (or its fallback) is in, whichever comes last: a slow engine keeps
    // the splash up until its answer decides where the user lands.
    function routeWhenReady() {
        if (priv.routed || !priv.delayPassed || !model.isLoaded())
            return;
        priv.routed = true;
        route();
    }

    QtObject {
        id: priv

        property bool delayPassed: false
        property bool routed: false
    }

    Connections {
        target: root.model
        function onLoaded() {
            root.routeWhenReady();
        }
    }

    SplashView {
        id: view
        anchors.fill: parent
    }

    Component.onCompleted: Timer.setTimeout(function () {
        priv.delayPassed = true;
        routeWhenReady();
    }, routeDelayMs, root)
}
