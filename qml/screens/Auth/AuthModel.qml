import QtQuick 2.12
import "../.."
import "../../services"

Model {
    id: root

    // Fired for the login's outcome as the bridge reports it.
    signal loginSuccess()
    // Fired with the bridge's message verbatim, or with the local refusal of empty values.
    signal loginError(string msg)

    function login(email, password) {
        if (email.length === 0 || password.length === 0) {
            loginError("Insira um email e um password válido");
            return;
        }
        authService.authenticate(email, password);
    }

    function isConfigured() {
        return configService.isConfigured();
    }

    function getMacAddress() {
        return clientService.getMacAddress();
    }

    function getEmail() {
        return clientService.getUserEmail();
    }

    AuthService {
        id: authService
        onAuthenticateSuccess: root.loginSuccess()
        onAuthenticateError: root.loginError(message)
    }

    ConfigService {
        id: configService
    }

    ClientService {
        id: clientService
    }
}
