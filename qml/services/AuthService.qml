import QtQuick 2.12

// Login and logout through the bridge; each result split by outcome.
Item {
    id: root

    signal authenticateSuccess()
    signal authenticateError(string message)
    signal logoutSuccess()
    signal logoutError(string code)

    function authenticate(email, password) {
        QmlBridge.authenticate(email, password);
    }

    function logout() {
        QmlBridge.logout();
    }

    function isAuthenticated() {
        return QmlBridge.isAuthenticated;
    }

    Connections {
        target: QmlBridge

        function onAuthenticateSignal(success, message) {
            if (success)
                root.authenticateSuccess();
            else
                root.authenticateError(message);
        }

        function onLogoutSignal(success, code) {
            if (success)
                root.logoutSuccess();
            else
                root.logoutError(code);
        }
    }
}
