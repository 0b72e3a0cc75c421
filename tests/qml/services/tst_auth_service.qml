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

    function test_logout_result_split_by_outcome() {
        QmlBridge.logoutSignal(true, "NO_ERROR");
        QmlBridge.logoutSignal(false, "UNKNOWN_SERVER_ERROR");
        compare(logoutSuccess.count, 1);
        compare(logoutError.count, 1);
        compare(logoutError.signalArguments[0][0], "UNKNOWN_SERVER_ERROR");
    }
}
