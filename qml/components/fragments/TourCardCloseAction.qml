import QtQuick 2.12
import ".."

// The close button of a tour card.
ImageButton {
    width: 10
    height: 10
    sourceSize.width: 10
    sourceSize.height: 10
    source: "qrc:/images/material-close.svg"
}
