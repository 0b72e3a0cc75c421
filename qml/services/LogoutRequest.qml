pragma Singleton
import QtQuick 2.12

// The window's one logout. The engine takes seconds to answer one, and the
// screens, their logout questions and the session-lost modal all ask for
// it: a logout under way is never sent again, and its answer ends it even
// when the screen that asked is gone.
Item {
    id: root

    // From the call to the bridge until its answer.
    readonly property bool isPending: priv.isPending

    // The bridge answered the logout under way.
    signal answered(bool success, string code)

    // Asks the bridge for a logout, unless one is under way already.
    function send() {
        if (priv.isPending)
            return;
        priv.isPending = true;
        QmlBridge.logout();
    }

    QtObject {
        id: priv

        property bool isPending: false
    }

    Connections {
        target: QmlBridge

        function onLogoutSignal(success, code) {
            priv.isPending = false;
            root.answered(success, code);
        }
    }
}
