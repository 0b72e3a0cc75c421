import QtQuick 2.12
import ".."
import "../../helpers/factory.js" as Factory

// The button row of a DsModal; it reads its host's labels and emits its
// host's signals.
Item {
    implicitHeight: primaryButton.height

    Loader {
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        sourceComponent: dsModal.showSecondaryButton ? Factory.createComponentFragment("DsModalSecondaryButton") : Factory.createEmptyFragment()
    }

    DsButton {
        id: primaryButton

        anchors.right: parent.right
        type: DsButton.Types.Default
        text: dsModal.primaryActionLabel
        onClicked: dsModal.primaryAction()
    }
}
