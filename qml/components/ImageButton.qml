import QtQuick 2.12

// A clickable image; a blocked one ignores clicks.
Image {
    id: imageButton

    property bool isBlocked: false

    signal clicked()

    fillMode: Image.PreserveAspectFit

    MouseArea {
        anchors.fill: parent
        cursorShape: imageButton.isBlocked ? Qt.ArrowCursor : Qt.PointingHandCursor
        onClicked: {
            if (!imageButton.isBlocked)
                imageButton.clicked();
        }
    }
}
