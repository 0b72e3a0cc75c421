import QtQuick 2.12
import ".."

// The back button of a tour card.
DsButton {
    size: DsButton.Sizes.Small
    type: DsButton.Types.Inline
}
