import QtQuick 2.12
import QtQuick.Controls 2.12
import "../constants/colors.js" as Colors
import "../constants/fonts.js" as Fonts
import "fragments"
import "../helpers/factory.js" as Factory

// A labelled one-line text field with an optional error line below it.
Item {
    id: dsInput

    property string placeholder
    property string label
    property string errorMsg
    property bool isPassword: false
    property alias text: field.text

    // Emitted with the field's text whenever the field loses keyboard focus.
    signal blur(string value)

    implicitWidth: field.implicitWidth
    implicitHeight: errorLine.y + errorLine.height

    DsText {
        id: labelText

        anchors.left: parent.left
        anchors.right: parent.right
        text: dsInput.label
        font.pixelSize: 14
        font.bold: true
        lineHeight: 22
    }

    TextField {
        id: field
        objectName: "field"

        anchors.top: labelText.bottom
        anchors.topMargin: 4
        anchors.left: parent.left
        anchors.right: parent.right
        height: 32
        leftPadding: 16
        rightPadding: 16
        topPadding: 0
        bottomPadding: 0
        verticalAlignment: TextInput.AlignVCenter
        color: Colors.GRAYSCALE_500
        font.family: Fonts.PROXIMA_NOVA_SOFT
        font.pixelSize: 14
        placeholderText: dsInput.placeholder
        placeholderTextColor: Colors.GRAYSCALE_400
        selectionColor: Colors.BRAND_SECONDARY_DEFAULT
        selectedTextColor: Colors.PURE_WHITE
        selectByMouse: true
        echoMode: dsInput.isPassword ? TextInput.Password : TextInput.Normal
        passwordCharacter: "\u2022"

        background: Rectangle {
            color: Colors.PURE_WHITE
            radius: 4
            border.width: 1
            border.color: {
                if (dsInput.errorMsg !== "")
                    return Colors.FEEDBACK_ERROR_DEFAULT;
                return field.activeFocus ? Colors.BRAND_SECONDARY_DEFAULT : Colors.GRAYSCALE_300;
            }
        }

        onActiveFocusChanged: {
            if (!activeFocus)
                dsInput.blur(text);
        }
    }

    Loader {
        id: errorLine
        objectName: "errorLine"

        anchors.top: field.bottom
        anchors.topMargin: dsInput.errorMsg !== "" ? 4 : 0
        anchors.left: parent.left
        anchors.right: parent.right
        sourceComponent: dsInput.errorMsg !== "" ? errorText : Factory.createEmptyFragment()
    }

    Component {
        id: errorText

        DsInputErrorText {
            text: dsInput.errorMsg
        }
    }
}
