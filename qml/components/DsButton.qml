import QtQuick 2.12
import QtQuick.Controls 2.12
import "../constants/colors.js" as Colors
import "../constants/fonts.js" as Fonts
import "../constants/z-axis.js" as Z

// A push button in one of three looks and two sizes. It reports pointer clicks
// only: keys never press it, and it ignores clicks while loading or blocked.
Item {
    id: dsButton

    enum Types {
        Default,
        Special,
        Inline
    }

    enum Sizes {
        Default,
        Small
    }

    property int type: DsButton.Types.Default
    property int size: DsButton.Sizes.Default
    property bool isHovered: false
    property bool isLoading: false
    property bool isBlocked: false
    property string loadingText: ""
    property alias fontSize: label.font.pixelSize
    property alias text: button.text
    property alias enabled: button.enabled

    signal clicked()

    QtObject {
        id: priv

        readonly property bool isSmall: dsButton.size === DsButton.Sizes.Small
        readonly property bool isInline: dsButton.type === DsButton.Types.Inline
        readonly property bool tracksHover: !dsButton.isLoading && !dsButton.isBlocked

        // The pointer area keeps its hover state when it stops tracking
        // hovering, so both changes decide.
        onTracksHoverChanged: updateHovered()

        function updateHovered() {
            dsButton.isHovered = pointer.containsMouse && tracksHover;
        }
    }

    width: button.width
    height: button.height
    implicitWidth: button.implicitWidth
    implicitHeight: button.implicitHeight

    // While loading, the veil keeps everything stacked beneath the button from
    // reacting; the button itself stays visible above it.
    DsOverlay {
        visible: dsButton.isLoading
        z: Z.OVERLAY
        type: DsOverlay.Types.Light
    }

    Button {
        id: button
        objectName: "button"

        z: dsButton.isLoading ? Z.ABOVE_OVERLAY : Z.DEFAULT
        topPadding: priv.isSmall ? 2 : 5
        bottomPadding: topPadding
        rightPadding: priv.isSmall ? 8 : 16
        leftPadding: {
            if (priv.isSmall)
                return 8;
            return dsButton.isLoading ? 14 : 16;
        }

        contentItem: Row {
            spacing: priv.isSmall ? 4 : 8

            Loader {
                id: spinnerLoader
                objectName: "spinnerLoader"

                anchors.verticalCenter: parent.verticalCenter
                active: dsButton.isLoading
                visible: active
                sourceComponent: Spinner {
                    size: priv.isSmall ? Spinner.Sizes.Small : Spinner.Sizes.Default
                    source: priv.isInline ? "qrc:/images/spinner-inline.svg" : "qrc:/images/spinner.svg"
                }
            }

            DsText {
                id: label
                objectName: "label"

                text: dsButton.isLoading ? dsButton.loadingText : button.text
                color: {
                    if (!button.enabled || !priv.isInline)
                        return Colors.PURE_WHITE;
                    return dsButton.isHovered ? Colors.GRAYSCALE_500 : Colors.GRAYSCALE_400;
                }
                font.pixelSize: priv.isSmall ? 12 : 14
                font.bold: true
                lineHeight: priv.isSmall ? 18 : 22
            }
        }

        background: Rectangle {
            radius: 4
            color: dsButton.backgroundColor()
            border.width: priv.isInline ? 1 : 0
            border.color: dsButton.isHovered ? Colors.GRAYSCALE_500 : Colors.GRAYSCALE_400
        }

        MouseArea {
            id: pointer
            objectName: "pointer"

            anchors.fill: parent
            enabled: button.enabled
            hoverEnabled: priv.tracksHover
            cursorShape: button.enabled && !dsButton.isLoading ? Qt.PointingHandCursor : Qt.ArrowCursor

            onContainsMouseChanged: priv.updateHovered()
            onClicked: {
                if (!dsButton.isLoading && !dsButton.isBlocked)
                    dsButton.clicked();
            }
        }
    }

    function backgroundColor() {
        if (!button.enabled)
            return Colors.GRAYSCALE_300;
        const hovered = isHovered && !isLoading;
        switch (type) {
        case DsButton.Types.Special:
            return hovered ? Colors.FEEDBACK_SUCCESS_DARK : Colors.FEEDBACK_SUCCESS_DEFAULT;
        case DsButton.Types.Inline:
            return Colors.PURE_WHITE;
        default:
            return hovered ? Colors.BRAND_PRIMARY_DARK : Colors.BRAND_PRIMARY_DEFAULT;
        }
    }
}
