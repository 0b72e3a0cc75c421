import QtQuick 2.12
import "../../../components"
import "../../../constants/texts.js" as Texts
import "../../../constants/colors.js" as Colors
import "../../../helpers/text-helper.js" as TextHelper

// Counter of the upload card: documents sent today out of those found.
DsText {
    property int totalSent: 0
    property int total: 0

    text: TextHelper.fillMarkup(Texts.Main.Upload.STATUS_INFO, totalSent, total)
    textFormat: Text.StyledText
    color: Colors.BRAND_PRIMARY_DEFAULT
    font.pixelSize: 14
    lineHeight: 22
}
