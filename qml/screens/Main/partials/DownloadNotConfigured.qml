import QtQuick 2.12
import "../../../constants/texts.js" as Texts

// Download card while no download folder is configured.
NotConfiguredCard {
    objectName: "downloadNotConfigured"

    title: Texts.General.DOWNLOAD_SECTION_TITLE
    description: Texts.Main.DOWNLOAD_SECTION_NOT_CONFIGURED_DESCRIPTION
}
