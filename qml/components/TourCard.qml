import QtQuick 2.12
import "../constants/colors.js" as Colors
import "fragments"
import "../helpers/factory.js" as Factory

// The white card of a tour step: counter chip, title, text and the buttons
// that move through the tour or leave it.
Rectangle {
    id: tourCard

    property string title
    property string description
    property string chipInfo
    property string prevLabel
    property string nextLabel
    property bool showCloseAction: false
    // Pixels; undefined or null keeps the default width.
    property var customWidth

    signal prev()
    signal next()
    signal close()

    QtObject {
        id: priv

        readonly property int defaultWidth: 239
        readonly property int inset: 16
    }

    Component {
        id: closeActionButton

        TourCardCloseAction {
            onClicked: tourCard.close()
        }
    }

    Component {
        id: prevActionButton

        TourCardPrevAction {
            text: tourCard.prevLabel
            onClicked: tourCard.prev()
        }
    }

    width: customWidth !== undefined && customWidth !== null ? customWidth : priv.defaultWidth
    height: contents.height + 2 * priv.inset
    color: Colors.PURE_WHITE
    radius: 8

    Item {
        id: contents

        x: priv.inset
        y: priv.inset
        width: parent.width - 2 * priv.inset
        height: actions.y + actions.height

        DsChip {
            id: chip
            objectName: "chip"

            text: tourCard.chipInfo
        }

        Loader {
            id: closeAction
            objectName: "closeAction"

            anchors.right: parent.right
            anchors.verticalCenter: chip.verticalCenter
            sourceComponent: tourCard.showCloseAction ? closeActionButton : Factory.createEmptyFragment()
        }

        CardTitle {
            id: titleText
            objectName: "titleText"

            anchors.top: chip.bottom
            anchors.topMargin: 16
            width: parent.width
            text: tourCard.title
            wrapMode: Text.WordWrap
        }

        DsText {
            id: descriptionText
            objectName: "descriptionText"

            anchors.top: titleText.bottom
            anchors.topMargin: 8
            width: parent.width
            text: tourCard.description
            wrapMode: Text.WordWrap
        }

        Item {
            id: actions
            objectName: "actions"

            anchors.top: descriptionText.bottom
            anchors.topMargin: 16
            width: parent.width
            height: nextButton.height

            Loader {
                id: prevAction
                objectName: "prevAction"

                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: tourCard.prevLabel !== "" ? prevActionButton : Factory.createEmptyFragment()
            }

            DsButton {
                id: nextButton
                objectName: "nextButton"

                anchors.right: parent.right
                size: DsButton.Sizes.Small
                type: DsButton.Types.Default
                text: tourCard.nextLabel
                onClicked: tourCard.next()
            }
        }
    }
}
