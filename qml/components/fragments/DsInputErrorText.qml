import QtQuick 2.12
import ".."
import "../../constants/colors.js" as Colors

// The error line of a DsInput; it reads its host's message.
DsText {
    text: dsInput.errorMsg
    color: Colors.FEEDBACK_ERROR_DEFAULT
    font.pixelSize: 12
    lineHeight: 20
    wrapMode: Text.WordWrap
}
