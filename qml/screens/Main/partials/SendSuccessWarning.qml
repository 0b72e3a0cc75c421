import QtQuick 2.12
import "../../../components"
import "../../../constants/texts.js" as Texts
import "../../../constants/colors.js" as Colors

// Shown in the counter's place when an upload finished with documents that
// could not be sent: the details page tells which.
Column {
    DsText {
        objectName: "warningTitle"

        text: Texts.Main.SUCCESS_SENDING_WARNING_TITLE
        color: Colors.EXTRA_ORANGE_DEFAULT
        lineHeight: 16
    }

    DsText {
        objectName: "warningDescription"

        text: Texts.Main.SUCCESS_SENDING_WARNING_DESCRIPTION
        textFormat: Text.StyledText
        lineHeight: 16
    }
}
