import QtQuick 2.12
import QtTest 1.12
import "../../support/text-bounds.js" as TextBounds

// Runs the real window, opens the main screen in each of its main states and
// walks its tour, saving what the user sees into the build tree's artifacts
// directory, for a look by eye.
TestCase {
    id: testCase
    name: "MainScreenshots"
    when: windowShown

    property var window: null

    readonly property string oneFolder: '[{"code":"","path":"C:/Notas/Entrada"}]'

    function screenName(item) {
        return String(item).replace(/_QMLTYPE_.*$|\(.*$/, "");
    }

    function stack() {
        return findChild(window.contentItem, "stack");
    }

    function shown(objectName) {
        return findChild(stack().currentItem, objectName);
    }

    // Grabbing renders the whole window as it stands, modals included.
    function save(name) {
        grabImage(window.contentItem).save(ArtifactsDir + "/" + name + ".png");
        compare(TextBounds.faultsOf(window).join("\n"), "", name);
    }

    function findItem(parent, test) {
        if (!parent)
            return null;
        if (test(parent))
            return parent;
        var kids = parent.children || [];
        for (var i = 0; i < kids.length; ++i) {
            var found = findItem(kids[i], test);
            if (found)
                return found;
        }
        return null;
    }

    function clickModalButton(modal, label) {
        var button = findItem(modal.contentItem, function (item) {
            return item.text === label && item.clicked !== undefined && item.isBlocked !== undefined;
        });
        verify(button !== null, label);
        mouseClick(button);
    }

    // A fresh main screen on the bridge as the account and folders say.
    function openMain(uploads, download, tourViewed) {
        QmlBridge.isAuthenticated = true;
        QmlBridge.isMainTourViewed = tourViewed;
        QmlBridge.uploadFolderPaths = uploads;
        QmlBridge.downloadFolderPath = download;
        window.navigateTo("Main");
        tryVerify(function () { return screenName(stack().currentItem) === "MainPresenter"; });
        tryVerify(function () { return !stack().busy; });
        tryCompare(shown("logo"), "status", Image.Ready);
    }

    function tick(upload, sent, total, hasDocumentError, download, downloaded) {
        QmlBridge.uploadStatusSignal(upload, sent, total, hasDocumentError);
        QmlBridge.downloadStatusSignal(download, downloaded);
    }

    function initTestCase() {
        BridgeCalls.reset();
        QmlBridge.hostName = "ESTACAO-FISCAL-01";
        QmlBridge.userEmail = "ana@veldana.example";
        QmlBridge.webDetailLink = "https://veldana.example/maquinas/42";
        QmlBridge.logsPath = "file:///C:/Trevolin/logs";
        var component = Qt.createComponent("qrc:/qml/main.qml");
        compare(component.status, Component.Ready, component.errorString());
        window = component.createObject(null);
        verify(window !== null);
        window.requestActivate();
        tryVerify(function () { return window.active; });
    }

    function cleanupTestCase() {
        window.destroy();
    }

    function test_main_states() {
        openMain(oneFolder, "C:/Notas/Saida", true);
        save("main-before-first-tick");

        tick("STATUS_PROCESSING", 12, 40, false, "STATUS_PROCESSING", 7);
        save("main-processing");

        tick("STATUS_FINISHED", 38, 40, true, "STATUS_FINISHED", 9);
        verify(shown("uploadSection").item.children.length > 0);
        save("main-finished-document-errors");

        tick("STATUS_ERROR_CONNECTION", 38, 40, false, "STATUS_ERROR_CONNECTION", 9);
        tryCompare(shown("connectionErrorModal"), "opened", true);
        save("main-offline");
        tick("STATUS_PROCESSING", 38, 41, false, "STATUS_PROCESSING", 9);
        tryCompare(shown("connectionErrorModal"), "visible", false);

        QmlBridge.isAuthenticated = false;
        tick("STATUS_ERROR_UNKNOWN", 0, 0, false, "STATUS_ERROR_UNKNOWN", 0);
        tryCompare(shown("authenticationErrorModal"), "opened", true);
        save("main-session-lost");

        openMain('[{"code":"NO_VALID_FOLDER","path":"C:/Notas/A"},{"code":"","path":"C:/Notas/B"},'
                 + '{"code":"NO_READ_PERMISSION","path":"C:/Notas/C"}]', "C:/Notas/Saida", true);
        tryCompare(shown("multiUploadFolderErrorModal"), "opened", true);
        save("main-upload-folders-error");

        openMain('[{"code":"NO_READ_PERMISSION","path":"C:/Notas/Entrada"}]', "C:/Notas/Saida", true);
        tryCompare(shown("singleUploadFolderErrorModal"), "opened", true);
        save("main-upload-folder-error");

        openMain(oneFolder, "C:/Notas/Saida", true);
        // What the screen's 30-minute check asks; the answer reaches it alone.
        stack().currentItem.model.validateDownloadFolder("C:/Notas/Saida");
        QmlBridge.validateDownloadFolderSignal(false, "NO_WRITE_PERMISSION", "C:/Notas/Saida");
        tryCompare(shown("folderValidationErrorModal"), "opened", true);
        save("main-download-folder-error");

        openMain("null", "", true);
        save("main-not-configured");

        openMain(oneFolder, "C:/Notas/Saida", true);
        findChild(shown("userMenu"), "list").open();
        tryCompare(findChild(shown("userMenu"), "list"), "opened", true);
        save("main-user-menu");
        findChild(shown("userMenu"), "list").close();

        // The question while its logout waits for the engine's answer.
        var question = shown("logoutModal");
        question.open();
        tryCompare(question, "opened", true);
        clickModalButton(question, "Sim, desejo");
        save("main-logout-under-way");
        QmlBridge.logoutSignal(false, "UNKNOWN_SERVER_ERROR");
        question.close();
        tryCompare(question, "visible", false);
    }

    function test_main_tour() {
        openMain(oneFolder, "C:/Notas/Saida", false);
        tick("STATUS_PROCESSING", 12, 40, false, "STATUS_FINISHED", 9);
        var invitation = shown("tourNotificationModal");
        tryCompare(invitation, "opened", true);
        save("main-tour-invitation");
        clickModalButton(invitation, "Começar o Tour");
        tryCompare(invitation, "visible", false);

        var tour = shown("guidedTour");
        for (var i = 1; i <= 6; ++i) {
            var step = tour.currentStepComponent;
            compare(step.chipInfo, "0" + i + "/06");
            save("main-tour-step-" + i);
            mouseClick(findChild(step, "nextButton"));
        }
        compare(tour.currentStepComponent, null);
    }
}
