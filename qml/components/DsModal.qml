import QtQuick 2.12
import QtQuick.Controls 2.12
import "../constants/colors.js" as Colors
import "fragments"
import "../helpers/factory.js" as Factory

// A modal dialog centred in the window. Neither Escape nor a press outside
// closes it: its user closes it from the button handlers or when the
// condition it reports ends. Its text is styled: a user that puts a value
// into it escapes the value (TextHelper.fillMarkup).
Popup {
    id: dsModal

    property bool showSecondaryButton: false
    // The secondary action is under way: its button shows a spinner beside
    // its label and, with its veil, leaves nothing of the dialog to click.
    property bool isSecondaryActionLoading: false
    property bool showActions: true
    property string title
    property string text
    property string primaryActionLabel
    property string secondaryActionLabel
    property string titleColor: Colors.BRAND_TERTIARY_DEFAULT

    signal primaryAction()
    signal secondaryAction()

    anchors.centerIn: Overlay.overlay
    width: 418
    padding: 16
    modal: true
    focus: true
    closePolicy: Popup.NoAutoClose

    Overlay.modal: Rectangle {
        color: Colors.MODAL_OVERLAY
    }

    background: Rectangle {
        color: Colors.PURE_WHITE
        radius: 8
        border.width: 0
    }

    contentItem: Item {
        implicitHeight: actions.y + actions.height

        DsText {
            id: titleText
            objectName: "titleText"

            width: parent.width
            text: dsModal.title
            color: dsModal.titleColor
            font.pixelSize: 18
            font.bold: true
            lineHeight: 26
            wrapMode: Text.WordWrap
        }

        DsText {
            id: bodyText
            objectName: "bodyText"

            anchors.top: titleText.bottom
            anchors.topMargin: 20
            width: parent.width
            text: dsModal.text
            // The system's own texts, with any value in them escaped.
            textFormat: Text.StyledText
            font.pixelSize: 14
            lineHeight: 22
            // A path has no spaces to break at: it breaks anywhere instead.
            wrapMode: Text.Wrap
        }

        Loader {
            id: actions
            objectName: "actions"

            anchors.top: bodyText.bottom
            anchors.topMargin: dsModal.showActions ? 32 : 0
            width: parent.width
            sourceComponent: dsModal.showActions ? modalActions : Factory.createEmptyFragment()
        }
    }

    Component {
        id: modalActions

        DsModalActions {
            showSecondaryButton: dsModal.showSecondaryButton
            isSecondaryActionLoading: dsModal.isSecondaryActionLoading
            primaryActionLabel: dsModal.primaryActionLabel
            secondaryActionLabel: dsModal.secondaryActionLabel
            onPrimaryAction: dsModal.primaryAction()
            onSecondaryAction: dsModal.secondaryAction()
        }
    }
}
