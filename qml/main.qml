import QtQuick 2.12
import QtQuick.Controls 2.12
import "services"
import "helpers/factory.js" as Factory
import "helpers/timer.js" as Timer
import "constants/times.js" as Times
import "lib/google-analytics.js" as GA

// The one window of the interface. It always shows exactly one screen;
// closing it only hides it, the tray brings it back.
ApplicationWindow {
    id: app

    // Unsaved folder choices, kept across the configuration screens. Written
    // key by key in place (which notifies nothing) and cleared by replacing
    // the whole object.
    property var temp: ({})

    // Period of the activity hit; tests shorten it.
    property int activityEventInterval: Times.APP_ACTIVITY_GA_EVENT_INTERVAL

    // Replaces the shown screen by a new instance of screen ("Splash",
    // "Auth", "Main", "Config", "ManageUpload") and destroys the old one with
    // its model, services and timers. A screen that cannot be built leaves
    // the current one in place, so the window is never left empty.
    function navigateTo(screen) {
        startSession();
        var presenter = Factory.createPresenter(screen);
        if (!presenter) {
            console.warn("Could not open the screen " + screen + "; the current screen stays");
            return;
        }
        var previous = stack.currentItem;
        stack.replace(previous, presenter);
        if (previous)
            previous.destroy();
    }

    // Sends the session's start hit, once. It waits for the first frame (the
    // first hit brings up the network stack, which the splash does not need)
    // unless a hit of the window or of a screen comes first, so the start
    // stays the first hit.
    function startSession() {
        if (priv.sessionStarted)
            return;
        priv.sessionStarted = true;
        GA.startSession();
    }

    visible: true
    width: 670
    height: 524
    minimumWidth: 670
    maximumWidth: 670
    minimumHeight: 524
    maximumHeight: 524
    title: "Trevolin® - Veldana"

    // Hiding before the close completes keeps the application from treating
    // this as its last window closing: the process lives on in the tray.
    onClosing: app.hide()

    // A missing font file only leaves its weight to the system's fallback.
    FontLoader { source: "qrc:/fonts/pns-regular-webfont.otf" }
    FontLoader { source: "qrc:/fonts/pns-medium-webfont.otf" }
    FontLoader { source: "qrc:/fonts/pns-semibold-webfont.otf" }
    FontLoader { source: "qrc:/fonts/pns-bold-webfont.otf" }

    StackView {
        id: stack
        objectName: "stack"
        anchors.fill: parent
        initialItem: Factory.createPresenter("Splash")
    }

    ClientService {
        id: clientService
    }

    QtObject {
        id: priv

        property bool sessionStarted: false
    }

    // The render thread swaps the frames; QML runs this handler on the GUI
    // thread. Only the first frame matters, so it lets go of the window then.
    Connections {
        id: firstFrame

        target: app
        function onFrameSwapped() {
            firstFrame.target = null;
            app.startSession();
        }
    }

    Component.onCompleted: {
        GA.setClientId(clientService.getMacAddress());
        Timer.setInterval(function () {
            app.startSession();
            GA.trackEvent(GA.EventCategories.ACTIVITY, GA.EventActions.APP_RUNNING);
        }, activityEventInterval, app);
    }

    Component.onDestruction: {
        // A window gone before its first frame still opens what it closes.
        startSession();
        GA.setClientId(clientService.getMacAddress());
        GA.endSession();
        // The stack shows its screen without owning it: left alone, the
        // screen would outlive the window, its timers and bindings running
        // in a context that is gone.
        if (stack.currentItem)
            stack.currentItem.destroy();
    }
}
