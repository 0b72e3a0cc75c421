import QtQuick 2.12
import QtTest 1.12
import "../../support/text-bounds.js" as TextBounds

// Opens the upload folder list screen in the real window in its main states
// and saves what the user sees into the build tree's artifacts directory, for
// a look by eye.
TestCase {
    id: testCase
    name: "ManageUploadScreenshots"
    when: windowShown

    property var window: null

    function screenName(item) {
        return String(item).replace(/_QMLTYPE_.*$|\(.*$/, "");
    }

    function shown(objectName) {
        return findChild(window.contentItem, objectName);
    }

    // Popups are no visual children, and the screen has no parent object the
    // search could walk down from the window: look inside the screen's view.
    function inView(objectName) {
        return findChild(shown("manageUploadView"), objectName);
    }

    function save(name) {
        grabImage(window.contentItem).save(ArtifactsDir + "/" + name + ".png");
        compare(TextBounds.faultsOf(window).join("\n"), "", name);
    }

    // The screen as it opens from the configuration screen with this scratch
    // object and these folders published by the bridge.
    function openScreen(temp, folders) {
        QmlBridge.uploadFolderPaths = folders.length === 0 ? "null" : JSON.stringify(folders.map(function (f) {
            return { code: f[1], path: f[0] };
        }));
        window.temp = temp;
        window.navigateTo("ManageUpload");
        var stack = shown("stack");
        tryVerify(function () { return screenName(stack.currentItem) === "ManageUploadPresenter" && !stack.busy; });
        mouseMove(window.contentItem, 1, 1);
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
        QmlBridge.downloadFolderPath = "C:/Veldana/Baixados";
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

    function test_1_empty_list() {
        openScreen({ uploadFolders: [], unsavedChanges: true }, [["C:/Fiscal/Entradas", ""]]);
        compare(findChild(shown("manageUploadHeader"), "details").text,
                "Nenhuma pasta configurada para o Upload de Arquivos");
        save("manage-upload-empty");
    }

    function test_2_a_few_folders_one_faulty() {
        openScreen({}, [["C:/Fiscal/Entradas", ""],
                        ["C:/Fiscal/Saidas/Notas de servico emitidas em 2026 pela filial de Curitiba", "NO_READ_PERMISSION"],
                        ["D:\\Contabilidade\\XML", ""]]);
        var faulty = findChild(rowsOfList()[1], "iconText");
        mouseMove(faulty, 4, faulty.height / 2);
        var tip = findChild(rowsOfList()[1], "errorToolTip");
        tryCompare(tip, "opacity", 1);
        save("manage-upload-one-error");

        // An accepted folder joins the end of the list and enables "Confirmar".
        mouseMove(window.contentItem, 1, 1);
        tryCompare(tip, "visible", false);
        shown("manageUploadView").chooseFolder("file:///E:/Compras");
        QmlBridge.validateUploadFolderSignal(true, "NO_ERROR", "E:/Compras");
        compare(shown("confirmButton").enabled, true);
        save("manage-upload-added");

        mouseClick(findChild(rowsOfList()[1], "trashButton"));
        tryCompare(inView("removeConfirmationModal"), "opened", true);
        save("manage-upload-remove-confirmation");
        inView("removeConfirmationModal").secondaryAction();
        tryCompare(inView("removeConfirmationModal"), "visible", false);
    }

    function test_3_limit_reached() {
        var folders = [];
        for (var i = 1; i <= 15; ++i)
            folders.push(["C:/Fiscal/Filial " + i, i === 4 ? "NO_VALID_FOLDER" : ""]);
        openScreen({}, folders);
        var link = shown("addFolderLink");
        compare(link.isDisabled, true);
        var text = findChild(link, "linkText");
        mouseMove(text, text.width / 2, text.height / 2);
        tryCompare(inView("limitToolTip"), "opacity", 1);
        save("manage-upload-limit");
    }
}
