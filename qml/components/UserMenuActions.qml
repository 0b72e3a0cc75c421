import QtQuick 2.12
import QtQuick.Controls 2.12
import "../constants/addresses.js" as Address
import "../constants/texts.js" as Texts
import "../lib/google-analytics.js" as GA

// The entries of a screen's user menu, in their order. The screen sends the
// analytics events itself, with its own analytics state: an entry that sends
// one reports its action through `navigated` first, then does its work. The
// engine's addresses go through the shell's ExternalAddresses, which opens
// the details page only as a web page and the logs only as a folder.
QtObject {
    id: menuActions

    property string webDetailLink
    property string logsPath
    // The event of the entry "Tour": that of the screen's own tour.
    property string tourEvent

    signal navigated(string action)
    signal configChosen()
    signal tourChosen()
    signal logoutChosen()

    readonly property Action config: Action {
        text: Texts.General.Menu.CONFIG
        onTriggered: menuActions.configChosen()
    }
    readonly property Action accessPlatform: Action {
        text: Texts.General.Menu.ACCESS_PLATFORM
        onTriggered: {
            menuActions.navigated(GA.EventActions.CLICKED_ON_ACCESS_PLATFORM);
            ExternalAddresses.openWebPage(menuActions.webDetailLink);
        }
    }
    readonly property Action tour: Action {
        text: Texts.General.Menu.TOUR
        onTriggered: {
            menuActions.navigated(menuActions.tourEvent);
            menuActions.tourChosen();
        }
    }
    readonly property Action about: Action {
        text: Texts.General.Menu.ABOUT
        onTriggered: menuActions.navigateTo(GA.EventActions.CLICKED_ON_ABOUT, Address.ABOUT_URL)
    }
    readonly property Action logs: Action {
        text: Texts.General.Menu.LOGS
        onTriggered: {
            menuActions.navigated(GA.EventActions.CLICKED_ON_LOGS);
            ExternalAddresses.openFolder(menuActions.logsPath);
        }
    }
    readonly property Action copyLeft: Action {
        text: Texts.General.Menu.COPY_LEFT
        onTriggered: menuActions.navigateTo(GA.EventActions.CLICKED_COPY_LEFT, Address.COPY_LEFT_URL)
    }
    readonly property Action logout: Action {
        text: Texts.General.Menu.LOGOUT
        onTriggered: menuActions.logoutChosen()
    }

    readonly property var entries: [config, accessPlatform, tour, about, logs, copyLeft, logout]

    // For the system's own addresses.
    function navigateTo(action, url) {
        navigated(action);
        Qt.openUrlExternally(url);
    }
}
