import QtQuick 2.12
import "../.."
import "../../helpers/timer.js" as Timer
import "../../constants/times.js" as Times

Presenter {
    id: root

    // Tests shorten the wait; the window always uses the default.
    property int routeDelayMs: Times.SPLASH_SCREEN_DELAY
    property SplashModel model: SplashModel {}

    // The bridge is read only now, after the delay: a login that ran
    // while the splash was shown must decide where the user lands.
    function route() {
        if (!model.isAuthenticated())
            app.navigateTo("Auth");
        else if (!model.isConfigured())
            app.navigateTo("Config");
        else
            app.navigateTo("Main");
    }

    SplashView {
        id: view
        anchors.fill: parent
    }

    Component.onCompleted: Timer.setTimeout(route, routeDelayMs, root)
}
