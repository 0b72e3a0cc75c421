import QtQuick 2.12
import "../../../components"
import "../../../constants/colors.js" as Colors

// Shown beside the title while the folder choice differs from what is saved.
Item {
    id: root

    implicitWidth: label.x + label.implicitWidth
    implicitHeight: 24

    Image {
        id: icon

        anchors.verticalCenter: parent.verticalCenter
        source: "qrc:/images/alert-danger.svg"
        fillMode: Image.PreserveAspectFit
    }

    DsText {
        id: label
        objectName: "unsavedChangesText"

        anchors.left: icon.right
        anchors.leftMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        text: "Alterações não salvas"
        color: Colors.GRAYSCALE_500
        font.pixelSize: 14
        lineHeight: 21
    }
}
