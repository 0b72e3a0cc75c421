import QtQuick 2.12
import "../.."
import "../../services"

// Reads what the routing needs straight from the services at the moment of
// the call, so the presenter sees the bridge as it is when it routes.
Model {
    id: root

    // The start-up record is in: the routing may read the bridge.
    signal loaded()

    function isLoaded() {
        return clientService.isLoaded();
    }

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

    ClientService {
        id: clientService
        onLoaded: root.loaded()
    }
}
