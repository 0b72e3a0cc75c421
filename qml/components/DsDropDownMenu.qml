import QtQuick 2.12
import QtQuick.Controls 2.12
import "../constants/colors.js" as Colors

// The user menu: a header text with a chevron that opens a list of actions.
// It stands against its parent's right edge.
Item {
    id: dsDropDownMenu

    property list<Action> actions
    property alias menuText: header.text
    property Action current: null
    property Action alertAction: null
    property bool isBlocked: false
    // The room its user leaves it: a longer header text is elided.
    property real maximumWidth: Infinity

    anchors.right: parent ? parent.right : undefined
    width: header.width + 4 + chevron.width
    height: chevron.height

    DsText {
        id: header
        objectName: "header"

        anchors.verticalCenter: chevron.verticalCenter
        width: Math.max(0, Math.min(implicitWidth, dsDropDownMenu.maximumWidth - 4 - chevron.width))
        elide: Text.ElideRight
        color: Colors.BRAND_TERTIARY_DEFAULT
        font.pixelSize: 14
        font.bold: true
        lineHeight: 22
    }

    Image {
        id: chevron
        objectName: "chevron"

        anchors.left: header.right
        anchors.leftMargin: 4
        source: "qrc:/images/material-arrow-down.svg"
        sourceSize: Qt.size(24, 24)
        rotation: list.opened ? 180 : 0
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: {
            if (dsDropDownMenu.isBlocked)
                return;
            if (list.opened)
                list.close();
            else
                list.open();
        }
    }

    Popup {
        id: list
        objectName: "list"

        x: dsDropDownMenu.width - width
        y: chevron.height - 1
        width: Math.max(183, entries.widestEntry + 24)
        padding: 0
        focus: true
        // A press on the header belongs to the header, which toggles the list.
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent

        background: Item {
            // The frame's drop shadow, blurred when the program is built
            // (drop-shadow.png, see cmake/UiResources.cmake), since the
            // software scene graph draws no graphical effects. It reaches
            // the blur radius beyond the frame, 8 px lower; its corners keep
            // their size, the rest stretches with the frame.
            BorderImage {
                readonly property int blurRadius: 16
                readonly property int verticalOffset: 8
                // From the image's edge: the blur outside the frame, the
                // corner, the blur inside; past it the edges no longer change.
                readonly property int fixedBorder: 2 * blurRadius + frame.radius

                anchors.fill: frame
                anchors.leftMargin: -blurRadius
                anchors.rightMargin: -blurRadius
                anchors.topMargin: verticalOffset - blurRadius
                anchors.bottomMargin: -verticalOffset - blurRadius
                source: "qrc:/images/drop-shadow.png"
                border.left: fixedBorder
                border.right: fixedBorder
                border.top: fixedBorder
                border.bottom: fixedBorder
            }

            Rectangle {
                id: frame

                anchors.fill: parent
                color: Colors.PURE_WHITE
                radius: 4
                border.width: 1
                border.color: Colors.GRAYSCALE_300
            }
        }

        contentItem: Column {
            id: entries

            // Natural width of the widest entry: its text plus the inset.
            readonly property real widestEntry: {
                let widest = 0;
                for (let i = 0; i < entryRepeater.count; ++i) {
                    const item = entryRepeater.itemAt(i);
                    if (item)
                        widest = Math.max(widest, item.implicitWidth);
                }
                return widest;
            }

            Repeater {
                id: entryRepeater
                objectName: "entryRepeater"

                model: dsDropDownMenu.actions

                delegate: Item {
                    id: entry

                    readonly property Action action: modelData
                    readonly property bool isCurrent: action === dsDropDownMenu.current
                    readonly property bool isAlert: action === dsDropDownMenu.alertAction

                    width: entries.width
                    implicitWidth: 16 + entryText.implicitWidth
                    height: 39

                    Rectangle {
                        visible: index > 0
                        width: parent.width
                        height: 1
                        color: Colors.GRAYSCALE_300
                    }

                    DsText {
                        id: entryText
                        objectName: "entryText"

                        anchors.left: parent.left
                        anchors.leftMargin: 16
                        anchors.right: parent.right
                        anchors.rightMargin: 16
                        anchors.verticalCenter: parent.verticalCenter
                        text: entry.action.text
                        horizontalAlignment: Text.AlignLeft
                        elide: Text.ElideRight
                        font.pixelSize: 14
                        font.bold: entry.isCurrent
                        lineHeight: 21
                        color: {
                            if (entryPointer.containsMouse && entry.isAlert)
                                return Colors.FEEDBACK_ERROR_DEFAULT;
                            if (entry.isCurrent || entryPointer.containsMouse)
                                return Colors.BRAND_TERTIARY_DEFAULT;
                            return Colors.GRAYSCALE_500;
                        }
                    }

                    MouseArea {
                        id: entryPointer

                        anchors.fill: parent
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        onClicked: {
                            // Closed first: the action may leave the screen.
                            list.close();
                            entry.action.trigger();
                        }
                    }
                }
            }
        }
    }
}
