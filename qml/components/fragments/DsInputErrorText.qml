import QtQuick 2.12
import ".."
import "../../constants/colors.js" as Colors

// The error line of a DsInput.
DsText {
    color: Colors.FEEDBACK_ERROR_DEFAULT
    font.pixelSize: 12
    lineHeight: 20
    wrapMode: Text.WordWrap
}
