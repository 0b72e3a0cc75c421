import QtQuick 2.12
import "../../../constants/texts.js" as Texts

// Upload card while no upload folder is configured.
NotConfiguredCard {
    objectName: "uploadNotConfigured"

    title: Texts.General.UPLOAD_SECTION_TITLE
    description: Texts.Main.UPLOAD_SECTION_NOT_CONFIGURED_DESCRIPTION
}
