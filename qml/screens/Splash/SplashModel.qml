import QtQuick 2.12
import "../.."
import "../../services"

// Reads what the routing needs straight from the services at the moment of
// the call, so the presenter sees the bridge as it is when the delay ends.
Model {
    id: root

    function isAuthenticated() {
        return authService.isAuthenticated();
    }

    function isConfigured() {
        return configService.isConfigured();
    }

    AuthService {
        id: authService
    }

    ConfigService {
        id: configService
    }
}
