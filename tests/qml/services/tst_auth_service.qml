import QtQuick 2.12
import QtTest 1.12
import "qrc:/qml/services"

TestCase {
    id: testCase
    name: "AuthService"

    Component {
        id: serviceComponent
        AuthService {}
    }

    SignalSpy { id: authenticateSuccess; signalName: "authenticateSuccess" }
    SignalSpy { id: authenticateError; signalName: "authenticateError" }
    SignalSpy { id: logoutSuccess; signalName: "logoutSuccess" }
    SignalSpy { id: logoutError; signalName: "logoutError" }

    property var service

    function init() {
        // Every logout gets its answer: one an earlier test left waiting
        // gets it now, before this test's services exist.
        if (LogoutRequest.isPending)
            QmlBridge.logoutSignal(false, "UNKNOWN_SERVER_ERROR");
        BridgeCalls.reset();
        service = createTemporaryObject(serviceComponent, testCase);
        [authenticateSuccess, authenticateError, logoutSuccess, logoutError].forEach(function (spy) {
            spy.clear();
            spy.target = service;
        });
    }

    function test_calls_pass_arguments_unchanged() {
        service.authenticate(" ana@veldana.example ", " p@ss ");
        service.logout();
        compare(BridgeCalls.calls, [
            { name: "authenticate", args: [" ana@veldana.example ", " p@ss "] },
            { name: "logout", args: [] }
        ]);
    }

    function test_isAuthenticated_reads_the_bridge() {
        compare(service.isAuthenticated(), false);
        QmlBridge.isAuthenticated = true;
        compare(service.isAuthenticated(), true);
    }

    function test_authenticate_result_split_by_outcome() {
        QmlBridge.authenticateSignal(true, "");
        QmlBridge.authenticateSignal(false, "Usuário ou senha inválidos");
        compare(authenticateSuccess.count, 1);
        compare(authenticateError.count, 1);
        compare(authenticateError.signalArguments[0][0], "Usuário ou senha inválidos");
    }

    // Steps, in order: "first" or "second" asks for a logout (two instances,
    // as two screens alive at once, the first made first); "ok" and
    // "refused" are the bridge's answers; "login" is a successful login.
    // Then the logouts sent and what each instance relayed: a failure only
    // to those that asked, a success once, when no login came between the
    // question and its answer. That the screen shown then goes to the login,
    // whichever screen asked, is seen through the window (window/tst_answers).
    function test_logout_answers_data() {
        var error = "error UNKNOWN_SERVER_ERROR";
        return [
            { tag: "asked, logged out", steps: ["first", "ok"], calls: 1,
              relayed: { first: ["success"], second: [] } },
            { tag: "asked, refused", steps: ["first", "refused"], calls: 1,
              relayed: { first: [error], second: [] } },
            { tag: "the other asked, refused", steps: ["second", "refused"], calls: 1,
              relayed: { first: [], second: [error] } },
            { tag: "both asked, refused", steps: ["second", "first", "refused"], calls: 1,
              relayed: { first: [error], second: [error] } },
            { tag: "not asked", steps: ["ok", "refused"], calls: 0, relayed: { first: [], second: [] } },
            { tag: "asked twice, answered twice", steps: ["first", "first", "ok", "ok"], calls: 1,
              relayed: { first: ["success"], second: [] } },
            { tag: "a login between the question and its answer", steps: ["first", "login", "ok"], calls: 1,
              relayed: { first: [], second: [] } },
            { tag: "asked again after a refusal", steps: ["first", "refused", "first", "ok"], calls: 2,
              relayed: { first: [error, "success"], second: [] } }
        ];
    }

    function test_logout_answers(data) {
        var services = { first: service, second: createTemporaryObject(serviceComponent, testCase) };
        var relayed = { first: [], second: [] };
        Object.keys(services).forEach(function (name) {
            services[name].logoutSuccess.connect(function () { relayed[name].push("success"); });
            services[name].logoutError.connect(function (code) { relayed[name].push("error " + code); });
        });
        data.steps.forEach(function (step) {
            if (services[step]) {
                services[step].logout();
                compare(service.isLoggingOut(), true);
            } else if (step === "login") {
                QmlBridge.authenticateSignal(true, "");
            } else {
                QmlBridge.logoutSignal(step === "ok", step === "ok" ? "NO_ERROR" : "UNKNOWN_SERVER_ERROR");
                compare(service.isLoggingOut(), false);
            }
        });
        compare(BridgeCalls.callsOf("logout").length, data.calls);
        compare(JSON.stringify(relayed), JSON.stringify(data.relayed));
    }
}
