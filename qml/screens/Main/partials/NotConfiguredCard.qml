import QtQuick 2.12
import "../../../components"
import "../../../constants/texts.js" as Texts
import "../../../constants/colors.js" as Colors

// A direction's card while no folder is configured for it: its title, the
// reason and the link to the configuration screen.
Card {
    id: notConfiguredCard

    property string title
    property string description
    // Set by a tour step that lights this card: the link then does nothing.
    property bool isBlocked: false

    // The user follows the link to the configuration screen.
    signal configure()

    type: Card.Types.Bordered

    DsText {
        id: sectionTitle
        objectName: "sectionTitle"

        x: 16
        y: 16
        text: notConfiguredCard.title
        color: Colors.BRAND_TERTIARY_DEFAULT
        font.pixelSize: 20
        font.bold: true
        lineHeight: 24
    }

    DsText {
        objectName: "sectionDescription"

        anchors.top: sectionTitle.bottom
        anchors.topMargin: 2
        anchors.left: sectionTitle.left
        text: notConfiguredCard.description
        font.pixelSize: 12
        lineHeight: 18
    }

    DsLink {
        objectName: "configLink"

        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        label: Texts.General.CONFIG_LABEL
        isBlocked: notConfiguredCard.isBlocked
        onClick: notConfiguredCard.configure()
    }
}
