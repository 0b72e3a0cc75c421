import QtQuick 2.12
import QtTest 1.12
import "qrc:/qml/constants/texts.js" as Texts
import "qrc:/qml/helpers/text-helper.js" as TextHelper

// Runs the real window with values that a real engine, client store or
// folder chooser can carry and that look like markup or are huge: every
// screen, modal and tour step that shows such a value shows the characters
// it holds, the engine's addresses open only for what they are meant to be,
// and the folder paths the configuration sends back are those the bridge
// holds, whatever their length.
TestCase {
    id: testCase
    name: "EngineValues"
    when: windowShown

    property var window: null
    // Frames the window has rendered.
    property int frames: 0

    // Each value with what it reads as inside one of the system's styled
    // texts: its markup characters as entities.
    // Each is short enough to be drawn whole (52 characters at most).
    readonly property var hostileValues: [
        { tag: "font colour", value: "<font color=\"red\">x</font>",
          escaped: "&lt;font color=&quot;red&quot;&gt;x&lt;/font&gt;" },
        { tag: "bold and a picture", value: "<b>x</b><img src=\"http://127.0.0.1:9/p\" width=\"90\">",
          escaped: "&lt;b&gt;x&lt;/b&gt;&lt;img src=&quot;http://127.0.0.1:9/p&quot; width=&quot;90&quot;&gt;" },
        { tag: "link to a program", value: "<a href=\"file:///bin/sh\">x</a>",
          escaped: "&lt;a href=&quot;file:///bin/sh&quot;&gt;x&lt;/a&gt;" },
        { tag: "underline", value: "<u>x</u>", escaped: "&lt;u&gt;x&lt;/u&gt;" },
        { tag: "entity", value: "&amp; &lt;", escaped: "&amp;amp; &amp;lt;" },
        { tag: "quotes", value: "\"aspas\" e 'apóstrofo'", escaped: "&quot;aspas&quot; e &apos;apóstrofo&apos;" },
        { tag: "line break", value: "a<br>b", escaped: "a&lt;br&gt;b" }
    ]

    // What the cards of the configuration tour say, step by step.
    readonly property var configTourCards: [
        "Primeiro, você pode escolher a pasta onde estão os arquivos XML/ZIP que serão enviados para o Veldana.",
        "Caso tenha o Download, selecione a pasta para configurar onde serão baixados os documentos do Veldana para seu computador.",
        "Depois da configuração, é só clicar em Salvar. Vamos lá?"
    ]

    // The hover text of a folder whose code the window has no text for.
    readonly property string unknownFolderError: "Erro ao acessar a pasta"

    // Bounds the waits for what a click or a frame brings only so that a
    // broken run ends; a healthy one needs a frame or two.
    readonly property int safetyNetMs: 30000

    // The longest path a user can meet: Windows' long-path limit.
    readonly property int longestLegitimatePath: 32767
    // Far beyond any path, still within what a reply may carry.
    readonly property int hostilePath: 5000000

    Connections {
        target: testCase.window

        function onFrameSwapped() {
            testCase.frames += 1;
        }
    }

    Component {
        id: plainReference

        Text {
            textFormat: Text.PlainText
        }
    }

    Component {
        id: styledReference

        Text {
            textFormat: Text.StyledText
        }
    }

    function stack() {
        return findChild(window.contentItem, "stack");
    }

    function shown(objectName) {
        return findChild(stack().currentItem, objectName);
    }

    function screenName(item) {
        return String(item).replace(/_QMLTYPE_.*$|\(.*$/, "");
    }

    function open(screen) {
        window.navigateTo(screen);
        tryVerify(function () { return screenName(stack().currentItem) === screen + "Presenter"; });
        tryVerify(function () { return !stack().busy; });
    }

    function publish(folders) {
        QmlBridge.uploadFolderPaths = JSON.stringify(folders);
    }

    function folder(path) {
        return { code: "", path: path };
    }

    function filled(length) {
        var unit = "C:\\Dados\\Notas fiscais\\";
        return unit.repeat(Math.ceil(length / unit.length)).slice(0, length);
    }

    // Points of the text where a link could be.
    function hasLink(text) {
        for (var y = 1; y < text.height; y += 4) {
            for (var x = 1; x < text.width; x += 2) {
                if (text.linkAt(x, y) !== "")
                    return true;
            }
        }
        return false;
    }

    // The text draws shownText as its literal characters: as wide and as
    // high as a plain text of them in the same font, and with no link.
    function verifyLiteral(text, shownText, what) {
        compare(text.text, shownText, what + ": text");
        var reference = createTemporaryObject(plainReference, window.contentItem,
                                              { text: shownText, font: text.font, lineHeightMode: text.lineHeightMode,
                                                lineHeight: text.lineHeight, width: text.width, wrapMode: text.wrapMode });
        fuzzyCompare(text.implicitWidth, reference.implicitWidth, 0.5, what + ": width");
        fuzzyCompare(text.implicitHeight, reference.implicitHeight, 0.5, what + ": height");
        verify(!hasLink(text), what + ": a link");
    }

    // The item is shown and a frame that paints it as it stands has been
    // rendered. (The offscreen platform of this area takes no pictures of
    // the window.)
    function verifyDrawn(item, what) {
        verify(item.visible && item.width > 0 && item.height > 0, what + ": shown");
        var before = frames;
        item.update();
        tryVerify(function () { return testCase.frames > before && !isPolishScheduled(item); },
                  safetyNetMs, what + ": drawn");
    }

    // A click on the user menu's header, given after what came before it,
    // opens the menu's list; the list is closed again.
    function verifyMenuAnswers(menu, what) {
        var list = findChild(menu, "list");
        mouseClick(findChild(menu, "header"));
        tryCompare(list, "opened", true, safetyNetMs, what + ": the user menu opens");
        list.close();
        tryCompare(list, "visible", false, safetyNetMs);
    }

    function folderLabel(loaderName) {
        return findChild(findChild(shown(loaderName).item, "folderText"), "label");
    }

    // The rows of the upload folder list that show path.
    function listRows(path) {
        var content = shown("uploadFoldersList").contentItem;
        var rows = [];
        for (var i = 0; i < content.children.length; ++i) {
            var label = findChild(content.children[i], "label");
            if (label !== null && label.text === path)
                rows.push(content.children[i]);
        }
        return rows;
    }

    function initTestCase() {
        BridgeCalls.reset();
        QmlBridge.isAuthenticated = true;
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

    function init() {
        QmlBridge.webDetailLink = "https://veldana.example/maquinas/42";
        QmlBridge.logsPath = "file:///" + ArtifactsDir;
        OpenedUrls.clear();
        window.temp = {};
    }

    // What the escape gives reads in a styled text as the value's own
    // characters, which a plain text shows.
    function test_escaped_value_reads_literally_in_a_styled_text_data() {
        return hostileValues;
    }

    function test_escaped_value_reads_literally_in_a_styled_text(data) {
        compare(TextHelper.escapeMarkup(data.value), data.escaped);
        var styled = createTemporaryObject(styledReference, window.contentItem, { text: data.escaped });
        var plain = createTemporaryObject(plainReference, window.contentItem, { text: data.value });
        fuzzyCompare(styled.implicitWidth, plain.implicitWidth, 0.5);
        fuzzyCompare(styled.implicitHeight, plain.implicitHeight, 0.5);
    }

    function test_main_screen_data() {
        return hostileValues;
    }

    function test_main_screen(data) {
        QmlBridge.hostName = data.value;
        QmlBridge.userEmail = data.value;
        publish([folder("C:/in")]);
        QmlBridge.downloadFolderPath = "C:/out";
        open("Main");
        verifyLiteral(shown("computerName"), data.value, "host name");
        verifyLiteral(findChild(shown("userMenu"), "header"), data.value, "user menu e-mail");

        // Through the tour, which frames both.
        shown("mainView").startTour();
        var tour = shown("guidedTour");
        tryVerify(function () { return tour.currentStepComponent !== null; });
        verifyLiteral(shown("computerName"), data.value, "host name in the tour");
        var card = findChild(tour.currentStepComponent, "descriptionText");
        verifyLiteral(card, "Este é o nome da máquina na qual este software está instalado.", "tour card");
        for (var step = 1; step < 6; ++step)
            tour.currentStepComponent.next();
        verifyLiteral(findChild(shown("userMenu"), "header"), data.value, "user menu e-mail in the tour");
        tour.currentStepComponent.next();
        compare(OpenedUrls.urls, []);
    }

    function test_configuration_screen_data() {
        return hostileValues;
    }

    function test_configuration_screen(data) {
        QmlBridge.userEmail = data.value;
        // Its code too is one the window has no text for.
        publish([{ code: data.value, path: data.value }]);
        QmlBridge.downloadFolderPath = data.value;
        open("Config");
        var header = shown("screenHeader");
        var verifyScreen = function (when) {
            verifyLiteral(findChild(header, "header"), data.value, "user menu e-mail" + when);
            verifyLiteral(folderLabel("uploadSectionLoader"), data.value, "upload folder" + when);
            verifyLiteral(folderLabel("downloadSectionLoader"), data.value, "download folder" + when);
        };
        verifyScreen("");
        var tip = findChild(shown("uploadSectionLoader").item, "errorToolTip");
        verifyLiteral(tip.contentItem, unknownFolderError, "upload folder's error");

        // A click where a link would be opens nothing.
        var upload = folderLabel("uploadSectionLoader");
        var download = folderLabel("downloadSectionLoader");
        mouseClick(upload, 3, upload.height / 2);
        mouseClick(download, 3, download.height / 2);
        compare(OpenedUrls.urls, []);

        // Through the tour, started from the menu: its steps frame both rows.
        findChild(header, "userMenu").actions[2].trigger();
        var tour = shown("guidedTour");
        configTourCards.forEach(function (description, step) {
            var when = " in tour step " + (step + 1);
            tryVerify(function () { return tour.currentStepComponent !== null && tour.stepIndex === step; });
            verifyLiteral(findChild(tour.currentStepComponent, "descriptionText"), description, "tour card" + when);
            verifyScreen(when);
            tour.currentStepComponent.next();
        });
        compare(tour.currentStepComponent, null);
        compare(OpenedUrls.urls, []);
    }

    function test_upload_folder_list_and_removal_question_data() {
        return hostileValues;
    }

    function test_upload_folder_list_and_removal_question(data) {
        // Its code too is one the window has no text for.
        window.temp = { uploadFolders: [{ code: data.value, path: data.value }, folder("C:/b")], unsavedChanges: true };
        QmlBridge.downloadFolderPath = "C:/out";
        open("ManageUpload");
        // The header counts the folder in error in the system's own words.
        var details = findChild(shown("manageUploadHeader"), "details");
        compare(details.text, "<strong>Atenção</strong>: verifique o erro da pasta abaixo. Se necessário, selecione uma nova pasta.");
        verify(!hasLink(details), "a link in the header");

        var rows = listRows(data.value);
        compare(rows.length, 1, "one row shows the path");
        var label = findChild(rows[0], "label");
        verifyLiteral(label, data.value, "folder row");
        verifyLiteral(findChild(rows[0], "errorToolTip").contentItem, unknownFolderError, "folder row's error");
        mouseClick(label, 3, label.height / 2);
        compare(OpenedUrls.urls, []);

        var view = shown("manageUploadView");
        view.openConfirmRemoval(folder(data.value));
        var modal = findChild(view, "removeConfirmationModal");
        tryCompare(modal, "opened", true);
        var body = findChild(modal, "bodyText");
        var question = TextHelper.fillStr(Texts.ManageUpload.Modals.RemoveUploadFolder.DESCRIPTION, data.escaped);
        compare(body.text, question);
        var reference = createTemporaryObject(styledReference, window.contentItem,
                                              { text: question, font: body.font, width: body.width,
                                                wrapMode: body.wrapMode, lineHeightMode: body.lineHeightMode,
                                                lineHeight: body.lineHeight });
        compare(body.lineCount, reference.lineCount);
        fuzzyCompare(body.implicitHeight, reference.implicitHeight, 0.5);
        verify(!hasLink(body), "a link in the question");
        modal.close();
        tryCompare(modal, "visible", false);
    }

    function test_login_alert_data() {
        return hostileValues;
    }

    function test_login_alert(data) {
        open("Auth");
        // The engine's reply to a failed login.
        QmlBridge.authenticateSignal(false, data.value);
        var alert = shown("formAlert");
        tryVerify(function () { return alert !== null && alert.message === data.value; });
        verifyLiteral(findChild(alert, "message"), data.value, "login alert");
        mouseClick(findChild(alert, "message"), 3, 5);
        compare(OpenedUrls.urls, []);
    }

    // The engine's result codes only choose among the system's texts: one
    // the window does not know, whatever it holds, reads as the context's
    // generic text.
    // The questions the screens ask the bridge, each answered below: a
    // screen takes only the answers to its own.
    function mainChecksDownload(folder) {
        stack().currentItem.model.validateDownloadFolder(folder);
    }

    function configChoosesUpload(folder) {
        shown("configView").acceptUploadFolder("file:///" + folder);
    }

    function configChoosesDownload(folder) {
        shown("configView").acceptDownloadFolder("file:///" + folder);
    }

    function listChoosesUpload(folder) {
        shown("manageUploadView").chooseFolder("file:///" + folder);
    }

    function test_engine_codes_in_modals_data() {
        var folderError = Texts.General.Modals.SelectFolderUnknownError;
        return [
            { tag: "download folder check, main screen", screen: "Main", signal: "validateDownloadFolderSignal",
              ask: mainChecksDownload, modal: "folderValidationErrorModal",
              texts: Texts.Main.Modals.DownloadUseFolderUnknownError },
            { tag: "upload folder choice, configuration", screen: "Config", signal: "validateUploadFolderSignal",
              ask: configChoosesUpload, modal: "genericErrorModal", texts: folderError },
            { tag: "download folder choice, configuration", screen: "Config", signal: "validateDownloadFolderSignal",
              ask: configChoosesDownload, modal: "genericErrorModal", texts: folderError },
            { tag: "saving, configuration", screen: "Config", signal: "saveConfigsSignal", saving: true,
              modal: "genericErrorModal", texts: Texts.Config.Modals.SaveConfigsInternalError },
            { tag: "upload folder choice, folder list", screen: "ManageUpload", signal: "validateUploadFolderSignal",
              ask: listChoosesUpload, modal: "errorModal", texts: folderError }
        ];
    }

    function test_engine_codes_in_modals(data) {
        window.temp = { uploadFolders: [folder("C:/in")], unsavedChanges: true };
        publish([folder("C:/in")]);
        QmlBridge.downloadFolderPath = "C:/out";
        open(data.screen);
        hostileValues.forEach(function (hostile) {
            if (data.saving) {
                shown("configView").setUnsavedChanges(true);
                mouseClick(shown("btnSave"));
                QmlBridge[data.signal](false, hostile.value);
            } else {
                data.ask("C:/escolhida");
                QmlBridge[data.signal](false, hostile.value, "C:/escolhida");
            }
            var modal = findChild(stack().currentItem, data.modal);
            tryCompare(modal, "opened", true);
            compare(modal.title, data.texts.TITLE, hostile.tag);
            compare(modal.text, data.texts.DESCRIPTION, hostile.tag);
            modal.close();
            tryCompare(modal, "visible", false);
        });
        compare(OpenedUrls.urls, []);
    }

    // Each way the window opens an address of the engine, with the address
    // it is meant for (and the one the desktop receives, where they differ)
    // and with ones it is not.
    function test_engine_addresses_data() {
        var web = "https://veldana.example/maquinas/42";
        // As the bridge writes it: "file:///" and the engine's path.
        var folder = "file:///" + ArtifactsDir;
        var refused = ["file:///bin/sh", folder + "/nada", folder + "#/nada", "javascript:alert(1)", ""];
        return [
            { tag: "menu, details", screen: "Main", entry: 1, property: "webDetailLink",
              meant: web, refused: refused.concat([folder]) },
            { tag: "menu, logs", screen: "Main", entry: 4, property: "logsPath",
              meant: folder, opened: "file://" + ArtifactsDir, refused: refused.concat([web]) },
            { tag: "configuration menu, details", screen: "Config", entry: 1, property: "webDetailLink",
              meant: web, refused: refused.concat([folder]) },
            { tag: "configuration menu, logs", screen: "Config", entry: 4, property: "logsPath",
              meant: folder, opened: "file://" + ArtifactsDir, refused: refused.concat([web]) },
            { tag: "details button", screen: "Main", button: "detailsButton", property: "webDetailLink",
              meant: web, refused: refused.concat([folder]) },
            { tag: "download settings on the web", screen: "Config", modal: "changeDownloadConfigModal",
              property: "webDetailLink", meant: web, refused: refused.concat([folder]) }
        ];
    }

    function test_engine_addresses(data) {
        QmlBridge.userEmail = "ana@veldana.example";
        publish([folder("C:/in")]);
        QmlBridge.downloadFolderPath = "C:/out";
        open(data.screen);
        var ask = function (address) {
            QmlBridge[data.property] = address;
            OpenedUrls.clear();
            if (data.entry !== undefined) {
                var menu = data.screen === "Main" ? shown("userMenu") : findChild(shown("screenHeader"), "userMenu");
                menu.actions[data.entry].trigger();
            } else if (data.button !== undefined) {
                shown(data.button).clicked();
            } else {
                shown(data.modal).secondaryAction();
            }
            return OpenedUrls.urls;
        };
        compare(ask(data.meant), [data.opened !== undefined ? data.opened : data.meant]);
        data.refused.forEach(function (address) {
            compare(ask(address), [], address);
        });
    }

    // What "Salvar" sends is what the bridge holds, whole: the screens cut
    // only what they draw.
    function test_saved_folders_are_those_the_bridge_holds() {
        var upload = filled(5000) + "\\ação";
        var download = filled(5001);
        BridgeCalls.reset();
        publish([folder(upload), { code: "NO_READ_PERMISSION", path: "C:/b" }]);
        QmlBridge.downloadFolderPath = download;
        open("Config");
        shown("configView").setUnsavedChanges(true);
        mouseClick(shown("btnSave"));
        compare(BridgeCalls.callsOf("saveConfigs"), [[[upload, "C:/b"], download]]);
    }

    // Drawn cut: the longest legitimate path and a hostile one show their
    // first 60 characters on every screen that draws them, painted as those
    // characters alone, and a click given after them is still taken.
    function test_long_paths_are_drawn_cut_data() {
        return [
            { tag: "longest legitimate", length: longestLegitimatePath },
            { tag: "hostile", length: hostilePath }
        ];
    }

    function test_long_paths_are_drawn_cut(data) {
        var path = filled(data.length);
        var cut = path.slice(0, 60) + "...";
        QmlBridge.userEmail = "ana@veldana.example";
        publish([folder(path)]);
        QmlBridge.downloadFolderPath = path;
        open("Config");
        ["uploadSectionLoader", "downloadSectionLoader"].forEach(function (loader) {
            var label = folderLabel(loader);
            verifyLiteral(label, cut, loader);
            verifyDrawn(label, loader);
        });
        verifyMenuAnswers(findChild(shown("screenHeader"), "userMenu"), "configuration");

        window.temp = { uploadFolders: [folder(path)], unsavedChanges: true };
        open("ManageUpload");
        var rows = listRows(cut);
        compare(rows.length, 1, "one row shows the path");
        var label = findChild(rows[0], "label");
        verifyLiteral(label, cut, "folder row");
        verifyDrawn(label, "folder row");
        // The row's trash button asks for the removal.
        mouseClick(findChild(rows[0], "trashButton"));
        var modal = findChild(shown("manageUploadView"), "removeConfirmationModal");
        tryCompare(modal, "opened", true, safetyNetMs, "the removal question opens");
        var body = findChild(modal, "bodyText");
        verify(body.text.indexOf(path.slice(0, 52) + "...</strong>") > 0);
        verifyDrawn(body, "removal question");
        modal.close();
        tryCompare(modal, "visible", false);

        open("Main");
        verifyMenuAnswers(shown("userMenu"), "main");
    }
}
