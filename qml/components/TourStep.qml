import QtQuick 2.12
import QtQuick.Window 2.12
import "../constants/z-axis.js" as Z

// One shown step of a tour: a dark veil over the whole window and the step's
// card. It is created under its target's parent, so that its placement can
// anchor the card to the target, and it is exactly as large as the card.
// While started, the target is blocked and stands above the veil, lit. A
// card that its placement would put past an edge of the window is moved back
// inside it, a margin away from that edge.
Item {
    id: tourStep
    objectName: "tourStep"

    property string title
    property string description
    property string chipInfo
    property string nextLabel
    property string prevLabel
    property bool showCloseAction: true
    property Item ref
    // Anchor lines and margins, applied to this item's anchors once created.
    property var position: ({})
    // Card width in pixels; undefined or null keeps the card's default.
    property var customWidth

    signal next()
    signal prev()
    signal close()

    visible: false
    z: Z.OVERLAY
    width: card.width
    height: card.height

    // Shows the step, blocks the target and raises it above the veil.
    function start() {
        visible = true;
        priv.fitCardInWindow();
        setTargetBlocked(true);
        if (ref)
            ref.z = Z.ABOVE_OVERLAY;
    }

    // Undoes start().
    function stop() {
        visible = false;
        setTargetBlocked(false);
        if (ref)
            ref.z = Z.DEFAULT;
    }

    // The target blocks itself when it has the flag; a loader is blocked
    // through the item it loaded; anything else is only raised.
    function blockableTarget() {
        if (!ref)
            return null;
        if (typeof ref.isBlocked === "boolean")
            return ref;
        if (priv.isLoader(ref) && ref.item && typeof ref.item.isBlocked === "boolean")
            return ref.item;
        return null;
    }

    function setTargetBlocked(blocked) {
        const target = blockableTarget();
        if (target)
            target.isBlocked = blocked;
    }

    QtObject {
        id: priv

        readonly property int windowMargin: 16

        // How far to move a span starting at start and size long that runs
        // past either end of room: back inside, a margin from that end. A
        // span that fits is not moved.
        function shiftInto(start, size, room) {
            if (start + size > room)
                return Math.max(windowMargin - start, room - windowMargin - size - start);
            if (start < 0)
                return windowMargin - start;
            return 0;
        }

        function fitCardInWindow() {
            var window = tourStep.Window.contentItem;
            if (!window || !tourStep.visible)
                return;
            var origin = tourStep.mapToItem(window, 0, 0);
            card.x = shiftInto(origin.x, card.width, window.width);
            card.y = shiftInto(origin.y, card.height, window.height);
        }

        function isLoader(item) {
            return "sourceComponent" in item && "item" in item && "active" in item;
        }

        function applyPosition() {
            for (const key in tourStep.position)
                tourStep.anchors[key] = tourStep.position[key];
        }
    }

    DsOverlay {
        objectName: "veil"

        type: DsOverlay.Types.Dark
    }

    TourCard {
        id: card
        objectName: "card"

        title: tourStep.title
        description: tourStep.description
        chipInfo: tourStep.chipInfo
        nextLabel: tourStep.nextLabel
        prevLabel: tourStep.prevLabel
        showCloseAction: tourStep.showCloseAction
        customWidth: tourStep.customWidth

        onWidthChanged: priv.fitCardInWindow()
        onHeightChanged: priv.fitCardInWindow()

        onPrev: {
            tourStep.stop();
            tourStep.prev();
        }
        onNext: {
            tourStep.stop();
            tourStep.next();
        }
        onClose: {
            tourStep.stop();
            tourStep.close();
        }
    }

    Component.onCompleted: priv.applyPosition()
}
