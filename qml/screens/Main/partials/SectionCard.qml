import QtQuick 2.12
import "../../../components"

// A direction's card on the main screen: its title and, under it, one line
// that says what the card is about.
Card {
    id: root

    property string title
    property string description

    CardTitle {
        id: sectionTitle
        objectName: "sectionTitle"

        x: 16
        y: 16
        text: root.title
    }

    DsText {
        objectName: "sectionDescription"

        anchors.top: sectionTitle.bottom
        anchors.topMargin: 2
        anchors.left: sectionTitle.left
        text: root.description
        font.pixelSize: 12
        lineHeight: 18
    }
}
