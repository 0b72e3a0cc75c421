import QtQuick 2.12
import QtTest 1.12
import "../../support/text-bounds.js" as TextBounds

// Runs the real window from its start and saves what the user sees at each
// step of a login into the build tree's artifacts directory, for a look by eye.
TestCase {
    id: testCase
    name: "LoginScreenshots"
    when: windowShown

    property var window: null

    function screenName(item) {
        return String(item).replace(/_QMLTYPE_.*$|\(.*$/, "");
    }

    function shown(objectName) {
        return findChild(window.contentItem, objectName);
    }

    // Grabbing renders the scene as it stands, the last change included.
    function save(name) {
        grabImage(window.contentItem).save(ArtifactsDir + "/" + name + ".png");
        compare(TextBounds.faultsOf(window).join("\n"), "", name);
    }

    function type(text) {
        for (var i = 0; i < text.length; ++i)
            keyClick(text[i]);
    }

    function typeInto(field, text) {
        mouseClick(field);
        type(text);
    }

    function initTestCase() {
        BridgeCalls.reset();
        var component = Qt.createComponent("qrc:/qml/main.qml");
        compare(component.status, Component.Ready, component.errorString());
        window = component.createObject(null);
        verify(window !== null);
        // Key events go to the active window, which must be this one.
        window.requestActivate();
        tryVerify(function () { return window.active; });
    }

    function cleanupTestCase() {
        window.destroy();
    }

    function test_splash_then_login_steps() {
        var stack = findChild(window.contentItem, "stack");
        compare(screenName(stack.currentItem), "SplashPresenter");
        var logo = shown("splashLogo");
        tryCompare(logo, "status", Image.Ready);
        save("splash");

        tryVerify(function () { return screenName(stack.currentItem) === "AuthPresenter"; }, 5000);
        tryVerify(function () { return !stack.busy; });
        save("login-empty");

        var email = findChild(shown("emailInput"), "field");
        var password = findChild(shown("passwordInput"), "field");
        typeInto(email, "ana maria@veldana.example");
        typeInto(password, "segredo");
        mouseClick(shown("loginButton"));
        compare(shown("loginForm").invalidEmailMsg, "O formato do e-mail é inválido");
        save("login-format-error");

        mouseClick(email);
        keyClick(Qt.Key_A, Qt.ControlModifier);
        type("ana@veldana.example");
        mouseClick(shown("loginButton"));
        compare(BridgeCalls.callsOf("authenticate").length, 1);
        save("login-loading");

        QmlBridge.authenticateSignal(false, "Usuário ou senha inválidos.");
        compare(shown("authView").errorMsg, "Usuário ou senha inválidos.");
        save("login-failed");
    }
}
