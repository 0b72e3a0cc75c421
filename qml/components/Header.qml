import QtQuick 2.12
import QtQuick.Controls 2.12

// The top row of a screen: the compact logo and the user menu.
Item {
    id: screenHeader

    property string userEmail
    property list<Action> actions
    property Action current: null
    property Action alertAction: null

    width: parent ? parent.width : 0
    implicitHeight: Math.max(logo.height, menu.height)

    QtObject {
        id: priv

        // Keeps a long e-mail clear of the logo.
        readonly property int gap: 24
    }

    Image {
        id: logo

        width: 160
        height: 24
        source: "qrc:/images/trevolin-logo.svg"
        sourceSize: Qt.size(160, 24)
        fillMode: Image.PreserveAspectFit
    }

    DsDropDownMenu {
        id: menu
        objectName: "userMenu"

        maximumWidth: screenHeader.width - logo.width - priv.gap
        menuText: screenHeader.userEmail
        actions: screenHeader.actions
        current: screenHeader.current
        alertAction: screenHeader.alertAction
    }
}
