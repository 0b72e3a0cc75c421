import QtQuick 2.12
import "../constants/colors.js" as Colors

// The frame of a section: filled grey, or white with a border.
Rectangle {
    id: card

    enum Types {
        Default,
        Bordered
    }

    property int type

    width: parent ? parent.width : 0
    height: 138
    radius: 8
    color: type === Card.Types.Bordered ? Colors.PURE_WHITE : Colors.GRAYSCALE_100
    border.width: type === Card.Types.Bordered ? 1 : 0
    border.color: Colors.GRAYSCALE_300
}
