import QtQuick 2.12
import "../../../components"
import "../../../constants/texts.js" as Texts

// A direction's card while no folder is configured for it: its title, the
// reason and the link to the configuration screen.
SectionCard {
    id: notConfiguredCard

    // Set by a tour step that lights this card: the link then does nothing.
    property bool isBlocked: false

    // The user follows the link to the configuration screen.
    signal configure()

    type: Card.Types.Bordered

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
