import QtQuick 2.12
import "../helpers/factory.js" as Factory

// A text link. With an address it opens it; without one it reports the click.
// Loading, blocked and disabled links ignore clicks, yet still report hovering.
Item {
    id: dsLink

    property string href: ""
    property string label
    property bool isBlocked: false
    property bool isLoading: false
    property bool isDisabled: false
    property alias fontSize: linkText.fontSize
    property alias lineHeight: linkText.lineHeight
    property alias isHovered: linkText.isLinkHovered

    signal click()

    implicitWidth: linkText.x + linkText.implicitWidth
    implicitHeight: Math.max(linkText.implicitHeight, spinnerSpot.height)

    Loader {
        id: spinnerSpot
        objectName: "spinnerSpot"

        anchors.verticalCenter: linkText.verticalCenter
        sourceComponent: dsLink.isLoading ? Factory.createComponentFragment("LinkSpinner") : Factory.createEmptyFragment()
    }

    DsText {
        id: linkText
        objectName: "linkText"

        x: dsLink.isLoading ? spinnerSpot.width + 8 : 0
        anchors.verticalCenter: parent.verticalCenter
        text: "<a href=\"" + (dsLink.href !== "" ? dsLink.href : "#") + "\">" + dsLink.label + "</a>"
        textFormat: Text.StyledText
        font.pixelSize: 14
        font.bold: true
        lineHeight: 22
        linkDisabled: dsLink.isDisabled

        // Takes the clicks from the text; hovering still reaches the text,
        // which keeps its link hover state.
        MouseArea {
            anchors.fill: parent
            cursorShape: dsLink.isInert() ? Qt.ArrowCursor : Qt.PointingHandCursor
            onClicked: {
                if (dsLink.isInert())
                    return;
                if (dsLink.href !== "")
                    linkText.linkActivated(dsLink.href);
                else
                    dsLink.click();
            }
        }
    }

    function isInert() {
        return isLoading || isBlocked || isDisabled;
    }
}
