import QtQuick 2.12
import QtTest 1.12
import "../../support/long-values.js" as Long
import "../../support/text-bounds.js" as TextBounds

// Runs the real window with the longest values a user can meet (e-mail, host
// name, Windows paths with and without break points, a full upload list, the
// login's fallback message) and saves every screen and modal that shows them
// into the build tree's artifacts directory, each only after checking that
// every text it shows paints inside its boxes and the window.
TestCase {
    id: testCase
    name: "LongValuesScreenshots"
    when: windowShown

    property var window: null

    readonly property string fallbackMessage: "Erro na comunicação entre a interface de processamento. "
                                              + "Por favor, entre em contato conosco"

    function screenName(item) {
        return String(item).replace(/_QMLTYPE_.*$|\(.*$/, "");
    }

    function stack() {
        return findChild(window.contentItem, "stack");
    }

    function shown(objectName) {
        return findChild(stack().currentItem, objectName);
    }

    // The screenshot is kept also when a text is out of place: it shows where.
    function save(name) {
        grabImage(window.contentItem).save(ArtifactsDir + "/" + name + ".png");
        compare(TextBounds.faultsOf(window).join("\n"), "", name);
    }

    function open(screen) {
        window.navigateTo(screen);
        tryVerify(function () { return screenName(stack().currentItem) === screen + "Presenter"; });
        tryVerify(function () { return !stack().busy; });
        mouseMove(window.contentItem, 1, 1);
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

    function publish(folders) {
        QmlBridge.uploadFolderPaths = JSON.stringify(folders.map(function (f) {
            return { code: f.code, path: f.path };
        }));
    }

    function hoverTill(item, tip) {
        mouseMove(item, 4, item.height / 2);
        tryCompare(tip, "opacity", 1);
    }

    function rowsOfList() {
        var content = shown("uploadFoldersList").contentItem;
        var rows = [];
        for (var i = 0; i < content.children.length; ++i) {
            if (content.children[i].hasOwnProperty("hasDivider"))
                rows.push(content.children[i]);
        }
        return rows.sort(function (a, b) { return a.y - b.y; });
    }

    function initTestCase() {
        BridgeCalls.reset();
        QmlBridge.isAuthenticated = true;
        QmlBridge.userEmail = Long.EMAIL;
        QmlBridge.hostName = Long.HOST_NAME;
        QmlBridge.webDetailLink = "https://veldana.example/maquinas/42";
        QmlBridge.logsPath = "file:///C:/Trevolin/logs";
        QmlBridge.isMainTourViewed = true;
        QmlBridge.isConfigTourViewed = true;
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

    function test_long_values_are_what_they_claim() {
        compare(Long.EMAIL.length, 254);
        compare(Long.HOST_NAME.length, 63);
        compare(Long.BREAKABLE_PATH.length, 260);
        compare(Long.UNBREAKABLE_PATH.length, 260);
        compare(/[ ]/.test(Long.UNBREAKABLE_PATH), false);
    }

    function test_login_with_the_fallback_message() {
        open("Auth");
        shown("authView").setLoginErrorMsg(fallbackMessage);
        save("long-login-fallback-message");
    }

    function test_main_screen() {
        publish(Long.fifteenFolders());
        QmlBridge.downloadFolderPath = Long.UNBREAKABLE_PATH;
        open("Main");
        QmlBridge.uploadStatusSignal("STATUS_PROCESSING", 12, 40, false);
        QmlBridge.downloadStatusSignal("STATUS_PROCESSING", 7);
        save("long-main");

        // The e-mail and the host name stay clear of what stands beside them.
        var email = findChild(shown("userMenu"), "header");
        var logo = shown("logo");
        verify(email.mapToItem(null, 0, 0).x >= logo.mapToItem(null, logo.width, 0).x, "e-mail over the logo");
        var host = shown("computerName");
        var indicator = shown("connectionIndicator");
        verify(host.mapToItem(null, host.width, 0).x <= indicator.mapToItem(null, 0, 0).x, "host name under the status");

        var menu = findChild(shown("userMenu"), "list");
        menu.open();
        tryCompare(menu, "opened", true);
        save("long-main-user-menu");
        menu.close();
        tryCompare(menu, "visible", false);

        publish(Long.fifteenFolders(function (i) { return i % 3 === 0 ? "NO_READ_PERMISSION" : ""; }));
        open("Main");
        save("long-main-upload-folders-error");
        closeModal(openedModal("multiUploadFolderErrorModal"));

        // What the screen's 30-minute check asks; the answer reaches it alone.
        stack().currentItem.model.validateDownloadFolder(Long.UNBREAKABLE_PATH);
        QmlBridge.validateDownloadFolderSignal(false, "NO_WRITE_PERMISSION", Long.UNBREAKABLE_PATH);
        var folderError = openedModal("folderValidationErrorModal");
        save("long-main-download-folder-error");
        closeModal(folderError);
    }

    function test_main_tour() {
        publish([{ path: Long.UNBREAKABLE_PATH, code: "" }]);
        QmlBridge.downloadFolderPath = Long.BREAKABLE_PATH;
        QmlBridge.isMainTourViewed = false;
        open("Main");
        QmlBridge.uploadStatusSignal("STATUS_PROCESSING", 12, 40, false);
        QmlBridge.downloadStatusSignal("STATUS_FINISHED", 9);
        var invitation = openedModal("tourNotificationModal");
        invitation.primaryAction();
        tryCompare(invitation, "visible", false);
        var tour = shown("guidedTour");
        for (var i = 1; i <= 6; ++i) {
            // The lit frame surrounds the element the step points at.
            var wrapper = tour.currentStepComponent.ref;
            var frame = findChild(wrapper, "tourRef");
            if (frame !== null) {
                var inFrame = wrapper.mapToItem(frame, 0, 0);
                verify(inFrame.x >= 0 && inFrame.x + wrapper.width <= frame.width, "step " + i + ": element past its frame");
            }
            save("long-main-tour-step-" + i);
            tour.currentStepComponent.next();
        }
        QmlBridge.isMainTourViewed = true;
    }

    function test_configuration_screen() {
        window.temp = {};
        publish([{ path: Long.UNBREAKABLE_PATH, code: "SOME_NEW_CODE" }]);
        QmlBridge.downloadFolderPath = Long.BREAKABLE_PATH;
        open("Config");
        var row = shown("uploadSectionLoader").item;
        hoverTill(findChild(row, "folderText"), findChild(row, "errorToolTip"));
        save("long-config-single-upload-unknown-error");

        window.temp = { uploadFolders: Long.fifteenFolders(), unsavedChanges: true };
        open("Config");
        save("long-config-several-uploads");

        shown("configView").acceptDownloadFolder("file:///" + Long.UNBREAKABLE_PATH.replace(/\\/g, "/") + "_2");
        QmlBridge.validateDownloadFolderSignal(true, "NO_ERROR", Long.UNBREAKABLE_PATH + "_2");
        var settings = openedModal("changeDownloadConfigModal");
        save("long-config-web-download-settings");
        closeModal(settings);
    }

    // Taken from the user menu, the configuration tour walks a configured
    // screen, its long folders shown.
    function test_configuration_tour() {
        window.temp = {};
        publish([{ path: Long.UNBREAKABLE_PATH, code: "" }]);
        QmlBridge.downloadFolderPath = Long.BREAKABLE_PATH;
        open("Config");
        shown("configView").startTour();
        var tour = shown("guidedTour");
        for (var i = 1; i <= 3; ++i) {
            verify(tour.currentStepComponent !== null, "step " + i);
            save("long-config-tour-step-" + i);
            tour.currentStepComponent.next();
        }
        compare(tour.currentStepComponent, null);
    }

    function test_upload_folder_list() {
        var folders = Long.fifteenFolders(function (i) { return i === 2 ? "NO_VALID_FOLDER" : ""; });
        window.temp = { uploadFolders: folders, unsavedChanges: true };
        QmlBridge.downloadFolderPath = Long.BREAKABLE_PATH;
        open("ManageUpload");
        var list = shown("uploadFoldersList");
        // A list longer than its view shows its scroll bar without being touched.
        var bar = findChild(list, "scrollBar");
        verify(bar !== null && bar.visible);
        tryVerify(function () { return bar.contentItem.opacity > 0; });
        var faulty = rowsOfList()[1];
        hoverTill(findChild(faulty, "iconText"), findChild(faulty, "errorToolTip"));
        save("long-manage-upload");

        // Each path ends before its row's trash button.
        rowsOfList().forEach(function (row) {
            var path = findChild(findChild(row, "iconText"), "label");
            var trash = findChild(row, "trashButton");
            verify(path.mapToItem(row, path.width, 0).x <= trash.x, "path under the trash button");
        });

        mouseMove(window.contentItem, 1, 1);
        var view = shown("manageUploadView");
        view.openConfirmRemoval({ path: Long.UNBREAKABLE_PATH, code: "" });
        var removal = findChild(view, "removeConfirmationModal");
        tryCompare(removal, "opened", true);
        save("long-manage-upload-remove-confirmation");
        closeModal(removal);
    }

    // The modals that the other screenshot tests do not draw.
    function test_remaining_modals() {
        publish([{ path: Long.BREAKABLE_PATH, code: "" }]);
        QmlBridge.downloadFolderPath = Long.UNBREAKABLE_PATH;
        [["Main", "logoutModal"], ["Config", "logoutModal"]].forEach(function (screen) {
            window.temp = {};
            open(screen[0]);
            var modal = shown(screen[1]);
            modal.open();
            tryCompare(modal, "opened", true);
            save("long-" + screen[0].toLowerCase() + "-logout");
            closeModal(modal);
        });

        window.temp = {};
        open("ManageUpload");
        var view = shown("manageUploadView");
        view.chooseFolder("file:///" + Long.UNBREAKABLE_PATH.replace(/\\/g, "/"));
        var refusal = findChild(view, "errorModal");
        tryCompare(refusal, "opened", true);
        save("long-manage-upload-same-as-download");
        closeModal(refusal);

        view.appendToUploadFolderList({ path: Long.UNBREAKABLE_PATH + "_2", code: null });
        view.closeScreen();
        var alert = findChild(view, "uploadConfigChangedAlertModal");
        tryCompare(alert, "opened", true);
        save("long-manage-upload-close-with-changes");
        closeModal(alert);
    }
}
