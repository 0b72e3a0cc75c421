import QtQuick 2.12
import QtTest 1.12
import "qrc:/qml/services"

TestCase {
    id: testCase
    name: "ClientService"

    Component {
        id: serviceComponent
        ClientService {}
    }

    property var log: []

    function init() {
        BridgeCalls.reset();
        log = [];
    }

    // A service whose three signals append [signal, args...] to `log`, so
    // that the order across signals is visible.
    function createLoggedService() {
        var service = createTemporaryObject(serviceComponent, testCase);
        service.updateConnectionStatus.connect(function (isOnline) {
            log.push(["connection", isOnline]);
        });
        service.updateUploadProcessingStatus.connect(function (status, sent, total, hasError) {
            log.push(["upload", status, sent, total, hasError]);
        });
        service.updateDownloadProcessingStatus.connect(function (status, downloaded) {
            log.push(["download", status, downloaded]);
        });
        return service;
    }

    function test_upload_status_relay_data() {
        return [
            { tag: "processing", status: "STATUS_PROCESSING", online: true, relayed: "STATUS_PROCESSING" },
            { tag: "finished", status: "STATUS_FINISHED", online: true, relayed: "STATUS_FINISHED" },
            { tag: "unknown error", status: "STATUS_ERROR_UNKNOWN", online: true, relayed: "STATUS_ERROR_UNKNOWN" },
            { tag: "connection error", status: "STATUS_ERROR_CONNECTION", online: false, relayed: "STATUS_ERROR_CONNECTION" },
            { tag: "default", status: "STATUS_DEFAULT", online: true, relayed: "STATUS_DEFAULT" },
            { tag: "outside the group", status: "STATUS_PAUSED", online: true, relayed: "" },
            { tag: "inherited name", status: "toString", online: true, relayed: "" },
            { tag: "empty", status: "", online: true, relayed: "" }
        ];
    }

    function test_upload_status_relay(data) {
        createLoggedService();
        QmlBridge.uploadStatusSignal(data.status, 7, 9, true);
        compare(log, [["connection", data.online], ["upload", data.relayed, 7, 9, true]]);
    }

    function test_download_status_relay_data() {
        return test_upload_status_relay_data();
    }

    function test_download_status_relay(data) {
        createLoggedService();
        QmlBridge.downloadStatusSignal(data.status, 42);
        compare(log, [["connection", data.online], ["download", data.relayed, 42]]);
    }

    function test_last_connection_report_of_a_tick_data() {
        return [
            { tag: "upload offline", upload: "STATUS_ERROR_CONNECTION", download: "STATUS_FINISHED", reports: [false, true] },
            { tag: "download offline", upload: "STATUS_PROCESSING", download: "STATUS_ERROR_CONNECTION", reports: [true, false] }
        ];
    }

    function test_last_connection_report_of_a_tick(data) {
        createLoggedService();
        QmlBridge.uploadStatusSignal(data.upload, 0, 0, false);
        QmlBridge.downloadStatusSignal(data.download, 0);
        var reports = log.filter(function (entry) { return entry[0] === "connection"; })
                         .map(function (entry) { return entry[1]; });
        compare(reports, data.reports);
    }

    function test_every_instance_relays() {
        var first = createLoggedService();
        var second = createLoggedService();
        verify(first !== second);
        QmlBridge.downloadStatusSignal("STATUS_FINISHED", 1);
        compare(log.length, 4);
    }

    function test_getters_read_the_bridge_at_call_time() {
        var service = createTemporaryObject(serviceComponent, testCase);
        QmlBridge.userEmail = "ana@veldana.example";
        QmlBridge.macAddress = "00:1A:2B:3C:4D:5E";
        QmlBridge.hostName = "DESKTOP-01";
        QmlBridge.logsPath = "file:///C:/logs";
        QmlBridge.webDetailLink = "https://veldana.example/machines/1";
        compare(service.getUserEmail(), "ana@veldana.example");
        compare(service.getMacAddress(), "00:1A:2B:3C:4D:5E");
        compare(service.getHostName(), "DESKTOP-01");
        compare(service.getLogsPath(), "file:///C:/logs");
        compare(service.getWebDetailLink(), "https://veldana.example/machines/1");
        QmlBridge.userEmail = "bia@veldana.example";
        compare(service.getUserEmail(), "bia@veldana.example");
    }

    function test_a_binding_on_a_getter_follows_the_bridge() {
        var holder = createTemporaryQmlObject(
                    "import QtQuick 2.12; import 'qrc:/qml/services'; Item {"
                    + " ClientService { id: service }"
                    + " property string email: service.getUserEmail() }", testCase);
        compare(holder.email, "");
        QmlBridge.userEmail = "ana@veldana.example";
        compare(holder.email, "ana@veldana.example");
    }

    function test_loaded_is_announced_when_the_initial_load_is_in() {
        var service = createTemporaryObject(serviceComponent, testCase);
        var announced = 0;
        service.loaded.connect(function () { announced += 1; });
        compare(service.isLoaded(), true, "the runner's bridge has its load in");
        BridgeCalls.setLoaded(false);
        compare(service.isLoaded(), false);
        compare(announced, 0, "nothing is announced while the load is not in");
        BridgeCalls.setLoaded(true);
        compare(service.isLoaded(), true);
        compare(announced, 1);
    }

    function test_show_window_signal_without_a_window_is_harmless() {
        createLoggedService();
        QmlBridge.showMainWindowSignal();
        compare(log, []);
    }
}
