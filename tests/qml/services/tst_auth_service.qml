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

    // who: the instances that ask, in order ("this" or "other", a second
    // screen's); answers: the bridge's; then the logouts sent and what this
    // instance relayed.
    function test_logout_answers_data() {
        var ok = [true, "NO_ERROR"];
        var refused = [false, "UNKNOWN_SERVER_ERROR"];
        return [
            { tag: "asked, logged out", who: ["this"], answers: [ok], calls: 1, relayed: ["success"] },
            { tag: "asked, refused", who: ["this"], answers: [refused], calls: 1,
              relayed: ["error UNKNOWN_SERVER_ERROR"] },
            { tag: "not asked", who: [], answers: [ok, refused], calls: 0, relayed: [] },
            { tag: "asked twice before the answer", who: ["this", "this"], answers: [ok, ok], calls: 1,
              relayed: ["success"] },
            { tag: "asked by another screen", who: ["other"], answers: [ok], calls: 1, relayed: [] },
            { tag: "asked while another screen's is under way", who: ["other", "this"], answers: [ok], calls: 1,
              relayed: ["success"] },
            { tag: "asked again after a refusal", who: ["this"], answers: [refused], again: true, calls: 2,
              relayed: ["error UNKNOWN_SERVER_ERROR", "success"] }
        ];
    }

    function test_logout_answers(data) {
        var other = createTemporaryObject(serviceComponent, testCase);
        var relayed = [];
        service.logoutSuccess.connect(function () { relayed.push("success"); });
        service.logoutError.connect(function (code) { relayed.push("error " + code); });
        data.who.forEach(function (who) {
            (who === "this" ? service : other).logout();
        });
        compare(service.isLoggingOut(), data.who.length > 0);
        data.answers.forEach(function (answer) {
            QmlBridge.logoutSignal(answer[0], answer[1]);
        });
        compare(service.isLoggingOut(), false);
        if (data.again) {
            service.logout();
            QmlBridge.logoutSignal(true, "NO_ERROR");
        }
        compare(BridgeCalls.callsOf("logout").length, data.calls);
        compare(relayed, data.relayed);
    }
}
