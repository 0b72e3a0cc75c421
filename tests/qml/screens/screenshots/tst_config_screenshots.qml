import QtQuick 2.12
import QtTest 1.12
import "../../support/text-bounds.js" as TextBounds

// Runs the real window for a logged-in user with nothing configured and saves
// what the configuration screen shows in its main states, each step of its
// tour included, into the build tree's artifacts directory, for a look by eye.
TestCase {
    id: testCase
    name: "ConfigScreenshots"
    when: windowShown

    property var window: null
    property url chosenUrl

    function screenName(item) {
        return String(item).replace(/_QMLTYPE_.*$|\(.*$/, "");
    }

    function stack() {
        return findChild(window.contentItem, "stack");
    }

    // The stack takes its screens as visual children only, so dialogs are
    // looked up from the shown screen.
    function shown(objectName) {
        return findChild(stack().currentItem, objectName);
    }

    function view() {
        return shown("configView");
    }

    function save(name) {
        grabImage(window.contentItem).save(ArtifactsDir + "/" + name + ".png");
        compare(TextBounds.faultsOf(window).join("\n"), "", name);
    }

    function waitForConfig() {
        tryVerify(function () { return screenName(stack().currentItem) === "ConfigPresenter"; }, 5000);
        tryVerify(function () { return !stack().busy; });
    }

    // A fresh configuration screen over the given saved state and scratch object.
    function reopen(temp) {
        window.temp = temp;
        window.navigateTo("Config");
        waitForConfig();
    }

    function openedModal(name) {
        var modal = shown(name);
        tryCompare(modal, "opened", true);
        return modal;
    }

    function closeModal(modal) {
        modal.close();
        tryCompare(modal, "visible", false);
    }

    function initTestCase() {
        BridgeCalls.reset();
        QmlBridge.isAuthenticated = true;
        QmlBridge.userEmail = "ana@veldana.example";
        QmlBridge.macAddress = "00:1A:2B:3C:6E:01";
        QmlBridge.uploadFolderPaths = "null";
        QmlBridge.downloadFolderPath = "";
        QmlBridge.isConfigTourViewed = false;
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

    function test_1_first_configuration_and_its_tour() {
        waitForConfig();
        var invitation = openedModal("tourNotificationModal");
        save("config-tour-invitation");

        invitation.primaryAction();
        tryCompare(invitation, "visible", false);
        var tour = shown("guidedTour");
        ["config-tour-step1", "config-tour-step2", "config-tour-step3"].forEach(function (name) {
            verify(tour.currentStepComponent !== null);
            save(name);
            tour.currentStepComponent.next();
        });
        compare(tour.currentStepComponent, null);
        save("config-empty");
    }

    function test_2_choices_not_saved_yet() {
        chosenUrl = "file:///C:/Users/ana/Documentos/Notas Fiscais/XML";
        view().acceptUploadFolder(chosenUrl);
        QmlBridge.validateUploadFolderSignal(true, "NO_ERROR", "C:/Users/ana/Documentos/Notas Fiscais/XML");
        chosenUrl = "file:///C:/Users/ana/Documentos/Notas Fiscais/XML";
        view().acceptDownloadFolder(chosenUrl);
        var refusal = openedModal("genericErrorModal");
        save("config-same-folder-refused");
        closeModal(refusal);

        chosenUrl = "file:///C:/Users/ana/Downloads/Veldana";
        view().acceptDownloadFolder(chosenUrl);
        QmlBridge.validateDownloadFolderSignal(true, "NO_ERROR", "C:/Users/ana/Downloads/Veldana");
        var settings = openedModal("changeDownloadConfigModal");
        save("config-web-download-settings");
        closeModal(settings);
        save("config-unsaved-changes");

        mouseClick(shown("btnSave"));
        tryCompare(shown("btnSave"), "isLoading", true);
        save("config-saving");

        QmlBridge.saveConfigsSignal(false, "UNKNOWN_SERVER_ERROR");
        var failure = openedModal("genericErrorModal");
        save("config-save-failed");
        closeModal(failure);
    }

    function test_3_saved_configuration() {
        QmlBridge.uploadFolderPaths = '[{"code":"","path":"C:/Users/ana/XML"},{"code":"","path":"D:/Fiscal/Entradas"},'
                + '{"code":"NO_READ_PERMISSION","path":"D:/Fiscal/Saidas"}]';
        QmlBridge.downloadFolderPath = "C:/Users/ana/Downloads/Veldana/Documentos recebidos do portal fiscal 2026";
        QmlBridge.isConfigTourViewed = true;
        reopen({});
        save("config-saved-several-uploads");

        reopen({ uploadFolders: [{ path: "C:/Users/ana/XML", code: "NO_VALID_FOLDER" }], unsavedChanges: true });
        var folderText = findChild(shown("uploadSectionLoader").item, "folderText");
        mouseMove(folderText, 4, folderText.height / 2);
        tryCompare(findChild(shown("uploadSectionLoader").item, "errorToolTip"), "opacity", 1);
        save("config-single-upload-in-error");

        mouseClick(shown("returnButtonLoader").item);
        openedModal("notSavedChangesAlertModal");
        save("config-return-with-unsaved-changes");
    }
}
