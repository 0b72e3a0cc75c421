pragma Singleton
import QtQuick 2.12

// The window's one logout. The engine takes seconds to answer one, and the
// screens, their logout questions and the session-lost modal all ask for
// it: a logout under way is never sent again, and its answer ends it even
// when the screen that asked is gone.
//
// A successful answer ends the session the logout was sent in, on whichever
// of its screens shows by then; a login reported before the answer began
// another session, which a late answer must not end.
Item {
    id: root

    // From the call to the bridge until its answer.
    readonly property bool isPending: priv.isPending

    // The bridge answered the logout under way.
    signal answered(bool success, string code)
    // The logout under way succeeded and no login came between its sending
    // and its answer. Follows answered.
    signal sessionEnded()

    // Asks the bridge for a logout, unless one is under way already.
    function send() {
        if (priv.isPending)
            return;
        priv.isPending = true;
        priv.loggedInSince = false;
        QmlBridge.logout();
    }

    // True for the first caller after sessionEnded, false for every other:
    // the screens alive when it comes (one may be on its way out, destroyed
    // only later) leave the session once between them.
    function takeSessionEnd() {
        if (priv.sessionEndTaken)
            return false;
        priv.sessionEndTaken = true;
        return true;
    }

    QtObject {
        id: priv

        property bool isPending: false
        property bool loggedInSince: false
        property bool sessionEndTaken: true
    }

    Connections {
        target: QmlBridge

        function onAuthenticateSignal(success, message) {
            if (success)
                priv.loggedInSince = true;
        }

        function onLogoutSignal(success, code) {
            var endsSession = success && priv.isPending && !priv.loggedInSince;
            priv.isPending = false;
            root.answered(success, code);
            if (!endsSession)
                return;
            priv.sessionEndTaken = false;
            root.sessionEnded();
            priv.sessionEndTaken = true;
        }
    }
}
