import QtQuick 2.12
import "../../../components"
import "../../../constants/texts.js" as Texts
import "../../../constants/colors.js" as Colors

// Download card while no download folder is configured. Loaded into the view's
// download area; its link raises the hosting view's goToConfig.
Card {
    id: downloadNotConfigured
    objectName: "downloadNotConfigured"

    // Set by a tour step that lights this card: the link then does nothing.
    property bool isBlocked: false

    type: Card.Types.Bordered

    DsText {
        id: sectionTitle
        objectName: "sectionTitle"

        x: 16
        y: 16
        text: Texts.General.DOWNLOAD_SECTION_TITLE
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
        text: Texts.Main.DOWNLOAD_SECTION_NOT_CONFIGURED_DESCRIPTION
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
        isBlocked: downloadNotConfigured.isBlocked
        onClick: root.goToConfig()
    }
}
