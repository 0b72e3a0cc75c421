import QtQuick 2.12
import "../.."
import "../../lib/google-analytics.js" as GA

Presenter {
    id: root

    property AuthModel model: AuthModel {}

    // The bridge stores the refreshed account before it reports the
    // result, so the label is the e-mail the login left, not the typed one.
    function trackLogin(action) {
        GA.trackEvent(GA.EventCategories.AUTHENTICATION, action, model.getEmail());
    }

    AuthView {
        id: view
        objectName: "authView"
        anchors.fill: parent
        onLogin: {
            view.toggleLoading();
            root.model.login(email, password);
        }
    }

    Connections {
        target: root.model

        function onLoginSuccess() {
            root.trackLogin(GA.EventActions.SUCCESS_LOGIN);
            view.toggleLoading();
            view.clearForm();
            app.navigateTo(root.model.isConfigured() ? "Main" : "Splash");
        }

        function onLoginError(msg) {
            root.trackLogin(GA.EventActions.ERROR_LOGIN);
            view.toggleLoading();
            view.setLoginErrorMsg(msg);
        }
    }

    Component.onCompleted: {
        GA.setClientId(model.getMacAddress());
        GA.trackScreen(GA.ScreenNames.AUTH);
    }
}
