import QtQuick 2.12
import "../constants/colors.js" as Colors

// A frame around an element that a tour step lights. The element is the one
// child declared inside the wrapper; the wrapper takes its size. Beneath the
// element lies a white box 8 px larger all round: invisible on the white page,
// it shows as a frame once a step raises the wrapper above its dark veil.
// `isBlocked` only carries the step's wish: the element binds its own
// blocking property to it.
Item {
    id: tourStepWrapper

    property bool isBlocked: false
    property alias tourRef: highlight

    default property alias content: holder.data

    QtObject {
        id: priv

        readonly property Item element: holder.children.length > 0 ? holder.children[0] : null
        readonly property int frameMargin: 8
    }

    width: priv.element ? priv.element.width : 0
    height: priv.element ? priv.element.height : 0
    implicitWidth: width
    implicitHeight: height

    Rectangle {
        id: highlight
        objectName: "tourRef"

        anchors.centerIn: parent
        // Follows the element: an e-mail or host name that arrives late, or
        // is elided to the room left, keeps its frame around it.
        width: parent.width + 2 * priv.frameMargin
        height: parent.height + 2 * priv.frameMargin
        color: Colors.PURE_WHITE
        radius: 8
    }

    Item {
        id: holder

        anchors.fill: parent
    }
}
