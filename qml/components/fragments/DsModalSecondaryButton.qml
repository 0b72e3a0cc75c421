import QtQuick 2.12
import ".."

DsButton {
    type: DsButton.Types.Inline
    text: dsModal.secondaryActionLabel
    onClicked: dsModal.secondaryAction()
}
