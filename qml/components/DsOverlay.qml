import QtQuick 2.12
import "../constants/colors.js" as Colors

// A veil over the whole window. It reaches 1000 px beyond its parent in every
// direction, so it covers the 670 x 524 window wherever that parent lies.
Rectangle {
    id: dsOverlay

    enum Types {
        Light,
        Dark
    }

    property int type: DsOverlay.Types.Light

    x: -1000
    y: -1000
    width: 2000
    height: 2000
    color: type === DsOverlay.Types.Dark ? Colors.MODAL_OVERLAY : Colors.PURE_WHITE
    opacity: type === DsOverlay.Types.Dark ? 1 : 0.5

    // Takes every click and hover so that nothing beneath the veil reacts.
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
    }
}
