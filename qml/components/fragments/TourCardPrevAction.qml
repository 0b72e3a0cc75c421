import QtQuick 2.12
import ".."

// The back button of a tour card; it emits its host card's prev().
DsButton {
    size: DsButton.Sizes.Small
    type: DsButton.Types.Inline
    text: tourCard.prevLabel
    onClicked: tourCard.prev()
}
