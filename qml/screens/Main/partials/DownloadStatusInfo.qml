import QtQuick 2.12
import "../../../components"
import "../../../constants/texts.js" as Texts
import "../../../constants/colors.js" as Colors
import "../../../helpers/text-helper.js" as TextHelper

// Counter of the download card: documents downloaded.
DsText {
    property int totalDownloaded: 0

    text: TextHelper.fillMarkup(Texts.Main.Download.STATUS_INFO, totalDownloaded)
    textFormat: Text.StyledText
    color: Colors.BRAND_PRIMARY_DEFAULT
    font.pixelSize: 14
    lineHeight: 22
}
