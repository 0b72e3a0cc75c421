import QtQuick 2.12
import "../constants/colors.js" as Colors
import "../constants/fonts.js" as Fonts

// The base of every text of the interface. It shows the characters it is
// given: a value from the engine, the client store, a folder chooser or the
// user is never read as markup. Only a user showing one of the system's own
// texts sets `textFormat: Text.StyledText`; its links follow the palette and
// open in the desktop's default handler.
Text {
    id: dsText

    property bool linkDisabled: false
    property bool isLinkHovered: false
    property alias fontSize: dsText.font.pixelSize

    textFormat: Text.PlainText
    color: Colors.GRAYSCALE_500
    font.family: Fonts.PROXIMA_NOVA_SOFT
    font.pixelSize: 12
    lineHeightMode: Text.FixedHeight
    lineHeight: 18
    verticalAlignment: Text.AlignVCenter
    linkColor: {
        if (linkDisabled)
            return Colors.GRAYSCALE_300;
        return isLinkHovered ? Colors.BRAND_SECONDARY_DARK : Colors.BRAND_SECONDARY_DEFAULT;
    }

    onLinkHovered: isLinkHovered = link !== ""
    onLinkActivated: Qt.openUrlExternally(link)
}
