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

    Component.onCompleted: {
        GA.setClientId(clientService.getMacAddress());
        GA.startSession();
        Timer.setInterval(function () {
            GA.trackEvent(GA.EventCategories.ACTIVITY, GA.EventActions.APP_RUNNING);
        }, activityEventInterval, app);
    }

    Component.onDestruction: {
        GA.setClientId(clientService.getMacAddress());
        GA.endSession();
        // The stack shows its screen without owning it: left alone, the
        // screen would outlive the window, its timers and bindings running
        // in a context that is gone.
        if (stack.currentItem)
            stack.currentItem.destroy();
    }
}
