import QtQuick 2.12
import "../constants/colors.js" as Colors

// The title of a card: 20 px bold in the brand's tertiary colour.
DsText {
    color: Colors.BRAND_TERTIARY_DEFAULT
    font.pixelSize: 20
    font.bold: true
    lineHeight: 24
}
