import QtQuick 2.12
import ".."

// The secondary button of a DsModal's button row.
DsButton {
    type: DsButton.Types.Inline
}
