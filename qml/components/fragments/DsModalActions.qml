import QtQuick 2.12
import ".."
import "../../helpers/factory.js" as Factory
import "../../constants/z-axis.js" as Z

// The button row of a DsModal: the secondary button at the left when asked
// for, the primary one at the right.
Item {
    id: modalActions

    property bool showSecondaryButton: false
    property bool isSecondaryActionLoading: false
    property string primaryActionLabel
    property string secondaryActionLabel

    signal primaryAction()
    signal secondaryAction()

    implicitHeight: primaryButton.height

    Component {
        id: secondaryButton

        DsModalSecondaryButton {
            text: modalActions.secondaryActionLabel
            loadingText: modalActions.secondaryActionLabel
            isLoading: modalActions.isSecondaryActionLoading
            onClicked: modalActions.secondaryAction()
        }
    }

    // Raised while busy, so that its veil covers the primary button too.
    Loader {
        z: modalActions.isSecondaryActionLoading ? Z.ABOVE_OVERLAY : Z.DEFAULT
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        sourceComponent: modalActions.showSecondaryButton ? secondaryButton : Factory.createEmptyFragment()
    }

    DsButton {
        id: primaryButton

        anchors.right: parent.right
        type: DsButton.Types.Default
        text: modalActions.primaryActionLabel
        onClicked: modalActions.primaryAction()
    }
}
