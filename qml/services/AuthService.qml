import QtQuick 2.12

// Login and logout through the bridge; each result split by outcome. A
// refused logout is relayed only by the instances that asked for it and
// still wait: the screen that asked handles it, any other does nothing. A
// logout that ends its session is relayed once, by the first instance that
// hears it, whichever screen asked: the session's screen shown then leaves.
Item {
    id: root

    signal authenticateSuccess()
    signal authenticateError(string message)
    signal logoutSuccess()
    signal logoutError(string code)

    function authenticate(email, password) {
        QmlBridge.authenticate(email, password);
    }

    // While a logout is under way, whoever asked for it, this waits for its
    // answer instead of sending another one.
    function logout() {
        priv.awaitsLogout = true;
        LogoutRequest.send();
    }

    function isLoggingOut() {
        return LogoutRequest.isPending;
    }

    function isAuthenticated() {
        return QmlBridge.isAuthenticated;
    }

    QtObject {
        id: priv

        property bool awaitsLogout: false
    }

    Connections {
        target: QmlBridge

        function onAuthenticateSignal(success, message) {
            if (success)
                root.authenticateSuccess();
            else
                root.authenticateError(message);
        }
    }

    Connections {
        target: LogoutRequest

        function onAnswered(success, code) {
            if (!priv.awaitsLogout)
                return;
            priv.awaitsLogout = false;
            if (!success)
                root.logoutError(code);
        }

        function onSessionEnded() {
            if (LogoutRequest.takeSessionEnd())
                root.logoutSuccess();
        }
    }
}
