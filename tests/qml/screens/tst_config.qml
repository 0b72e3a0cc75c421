import QtQuick 2.12
import QtTest 1.12
import "qrc:/qml/screens/Config"
import "qrc:/qml/constants/addresses.js" as Address
import "qrc:/qml/constants/texts.js" as Texts
import "../support/analytics-hits.js" as AnalyticsHits

// Stands in for the window: presenters reach it by this id. Each navigation
// records the scratch object as it stood at that moment.
Item {
    id: app
    width: 670
    height: 524

    property var temp: ({})
    property var navigations: []

    function navigateTo(screen) {
        navigations.push({ screen: screen, temp: JSON.stringify(temp) });
    }

    // A chooser hands over a url, not a text: what passes through this
    // property is what the view gets from the real dialog.
    property url chosenUrl

    Component {
        id: configComponent
        ConfigPresenter {
            anchors.fill: parent
            tourDelayMs: 10
        }
    }

    TestCase {
        id: testCase
        name: "ConfigScreen"
        when: windowShown

        // Each test gets a client id of its own, so that a hit still in
        // flight from an earlier test is never taken for one of this test.
        property int run: 0
        property string macAddress
        property var presenter

        readonly property string oneUpload: '[{"code":"","path":"C:/in"}]'
        readonly property string validateUnknown: "Atenção! Erro interno"

        function init() {
            BridgeCalls.reset();
            run += 1;
            macAddress = "00:1A:2B:3C:5D:" + run;
            QmlBridge.macAddress = macAddress;
            QmlBridge.userEmail = "ana@veldana.example";
            QmlBridge.webDetailLink = "https://veldana.example/maquinas/42";
            // "Ver Logs" opens only an existing folder; the bridge writes
            // "file:///" and the engine's path, and the desktop receives
            // that folder's address.
            QmlBridge.logsPath = "file:///" + ArtifactsDir;
            // No invitation in the way unless a test asks for it.
            QmlBridge.isConfigTourViewed = true;
            app.temp = {};
            app.navigations = [];
        }

        function open(bridge, temp) {
            bridge = bridge || {};
            QmlBridge.uploadFolderPaths = bridge.uploads !== undefined ? bridge.uploads : "null";
            QmlBridge.downloadFolderPath = bridge.download || "";
            if (bridge.tourViewed !== undefined)
                QmlBridge.isConfigTourViewed = bridge.tourViewed;
            app.temp = temp || {};
            presenter = createTemporaryObject(configComponent, app);
            verify(presenter !== null);
            tryCompare(testCase, "hitCount", 2);
            return presenter;
        }

        function view() { return findChild(presenter, "configView"); }
        function shown(name) { return findChild(presenter, name); }
        function uploadCard() { return shown("uploadSectionLoader").item; }
        function downloadCard() { return shown("downloadSectionLoader").item; }
        function rowOf(card) { return findChild(card, "bottomRow").item; }
        function modal(name) { return shown(name); }
        function btnSave() { return shown("btnSave"); }
        function returnButton() { return shown("returnButtonLoader").item; }
        function marker() { return shown("unsavedChangesLoader").item; }

        function rowText(card) {
            return findChild(rowOf(card), "folderText");
        }

        function chooseUpload(text) {
            app.chosenUrl = text;
            view().acceptUploadFolder(app.chosenUrl);
        }

        function chooseDownload(text) {
            app.chosenUrl = text;
            view().acceptDownloadFolder(app.chosenUrl);
        }

        function expectModal(name, title, text) {
            var shownModal = modal(name);
            tryCompare(shownModal, "opened", true);
            compare(shownModal.title, title);
            if (text !== undefined)
                compare(shownModal.text, text);
            shownModal.close();
            tryCompare(shownModal, "visible", false);
        }

        // The hits of this test, in order of arrival.
        function hits() {
            return AnalyticsHits.hits(HttpServer.requests, macAddress);
        }

        readonly property int hitCount: hits().length

        function events() {
            return hits().filter(function (params) {
                return params.t === "event";
            }).map(function (params) {
                var event = [params.ec, params.ea];
                if (params.el !== undefined)
                    event.push(params.el);
                return event;
            });
        }

        // Waits for the events of this test; hits travel on their own.
        function expectEvents(expected) {
            tryCompare(testCase, "hitCount", 2 + expected.length);
            compare(events(), expected);
        }

        function test_opening_sends_two_page_views() {
            open();
            var views = hits();
            compare(views.length, 2);
            views.forEach(function (params) {
                compare(params.t, "pageview");
                compare(params.dp, "Tela de Configuração");
            });
        }

        function test_selection_data() {
            var twoFolders = '[{"code":"","path":"C:/a"},{"code":"NO_VALID_FOLDER","path":"C:/b"}]';
            return [
                { tag: "nothing anywhere", bridge: {}, temp: {},
                  uploads: null, download: null, unsaved: false, configured: false },
                { tag: "saved only", bridge: { uploads: twoFolders, download: "D:/out" }, temp: {},
                  uploads: [{ code: "", path: "C:/a" }, { code: "NO_VALID_FOLDER", path: "C:/b" }],
                  download: "D:/out", unsaved: false, configured: true },
                { tag: "scratch over saved", bridge: { uploads: twoFolders, download: "D:/out" },
                  temp: { uploadFolders: [{ path: "E:/new", code: null }], downloadFolder: "F:/new",
                          unsavedChanges: true },
                  uploads: [{ path: "E:/new", code: null }], download: "F:/new", unsaved: true, configured: true },
                { tag: "an empty scratch list hides the saved list",
                  bridge: { uploads: twoFolders, download: "D:/out" },
                  temp: { uploadFolders: [], unsavedChanges: true },
                  uploads: null, download: "D:/out", unsaved: true, configured: true },
                { tag: "an empty scratch download folder falls back to the saved one",
                  bridge: { uploads: "null", download: "D:/out" },
                  temp: { downloadFolder: "" },
                  uploads: null, download: "D:/out", unsaved: false, configured: true },
                { tag: "scratch on a first configuration", bridge: { uploads: "" },
                  temp: { downloadFolder: "F:/new", unsavedChanges: true },
                  uploads: null, download: "F:/new", unsaved: true, configured: false }
            ];
        }

        function test_selection(data) {
            open(data.bridge, data.temp);
            var model = presenter.model;
            compare(model.getSelectedUploadFolders(), data.uploads);
            compare(model.getSelectedDownloadFolder(), data.download);
            compare(model.hasUnsavedChanges(), data.unsaved);
            compare(model.isConfigured(), data.configured);

            compare(view().uploadFolders, data.uploads);
            compare(view().downloadFolder, data.download || "");
            compare(view().hasUnsavedChanges, data.unsaved);
            compare(marker() !== null, data.unsaved, "the marker follows the unsaved flag");
            compare(btnSave().enabled, data.unsaved);
            compare(returnButton() !== null, data.configured, "\"Voltar\" only with a saved configuration");
            compare(rowOf(uploadCard()).objectName === "selectFolderButton", data.uploads === null);
            compare(rowOf(downloadCard()).objectName === "selectFolderButton", data.download === null);
        }

        function test_shown_values_follow_the_bridge_until_a_choice() {
            open();
            QmlBridge.uploadFolderPaths = oneUpload;
            QmlBridge.downloadFolderPath = "D:/out";
            compare(view().uploadFolders, [{ code: "", path: "C:/in" }]);
            compare(rowText(uploadCard()).text, "C:/in");
            compare(rowText(downloadCard()).text, "D:/out");
            verify(returnButton() !== null);

            chooseDownload("file:///E:/chosen");
            QmlBridge.validateDownloadFolderSignal(true, "NO_ERROR", "E:/chosen");
            modal("changeDownloadConfigModal").close();
            QmlBridge.downloadFolderPath = "G:/later";
            compare(view().downloadFolder, "E:/chosen", "a choice is no longer replaced by the bridge");
            QmlBridge.uploadFolderPaths = "null";
            QmlBridge.downloadFolderPath = "";
            compare(view().uploadFolders, null);
            compare(returnButton(), null, "nothing saved any more");
        }

        function test_choosing_sends_the_url_text_data() {
            return [
                { tag: "upload, plain", chooser: "upload", url: "file:///C:/dados",
                  slot: "validateUploadFolder", sent: "file:///C:/dados" },
                { tag: "download, plain", chooser: "download", url: "file:///C:/saida",
                  slot: "validateDownloadFolder", sent: "file:///C:/saida" },
                { tag: "a name with a blank, '#' and '%'", chooser: "upload", url: "file:///C:/a b%23c%25d",
                  slot: "validateUploadFolder", sent: "file:///C:/a b#c%d" },
                { tag: "a name outside ASCII", chooser: "download", url: "file:///C:/Documentos/Relat%C3%B3rios",
                  slot: "validateDownloadFolder", sent: "file:///C:/Documentos/Relatórios" },
                { tag: "a subfolder of the other folder", chooser: "upload", url: "file:///D:/out/sub",
                  slot: "validateUploadFolder", sent: "file:///D:/out/sub" },
                { tag: "a folder differing in case", chooser: "download", url: "file:///c:/IN",
                  slot: "validateDownloadFolder", sent: "file:///c:/IN" }
            ];
        }

        function test_choosing_sends_the_url_text(data) {
            open({ uploads: oneUpload, download: "D:/out" });
            if (data.chooser === "upload")
                chooseUpload(data.url);
            else
                chooseDownload(data.url);
            compare(BridgeCalls.calls, [{ name: data.slot, args: [data.sent] }]);
            compare(modal("genericErrorModal").opened, false);
        }

        function test_same_folder_is_refused_without_asking_data() {
            var uploadTaken = "Atenção! Pasta já selecionada para Upload";
            var downloadTaken = "Atenção! Pasta já selecionada para Download";
            var several = '[{"code":"","path":"C:/a"},{"code":"","path":"C:/dados"},{"code":"","path":"C:/c"}]';
            return [
                { tag: "upload = saved download", bridge: { download: "C:/dados" }, temp: {},
                  chooser: "upload", url: "file:///C:/dados", title: downloadTaken,
                  text: Texts.Config.Modals.SameAsDownloadFolderError.DESCRIPTION },
                { tag: "upload = chosen download", bridge: {},
                  temp: { downloadFolder: "C:/dados", unsavedChanges: true },
                  chooser: "upload", url: "file:///C:/dados", title: downloadTaken },
                { tag: "upload = download stored with backslashes", bridge: { download: "C:\\dados\\xml" }, temp: {},
                  chooser: "upload", url: "file:///C:/dados/xml", title: downloadTaken },
                { tag: "upload with backslashes = download", bridge: { download: "C:/dados/xml" }, temp: {},
                  chooser: "upload", url: "file:///C:\\dados\\xml", title: downloadTaken },
                { tag: "download = the one upload", bridge: { uploads: '[{"code":"","path":"C:/dados"}]' }, temp: {},
                  chooser: "download", url: "file:///C:/dados", title: uploadTaken,
                  text: Texts.Config.Modals.SameAsUploadFolderError.DESCRIPTION },
                { tag: "download = one of several uploads", bridge: { uploads: several }, temp: {},
                  chooser: "download", url: "file:///C:/dados", title: uploadTaken },
                { tag: "download = a scratch upload", bridge: {},
                  temp: { uploadFolders: [{ path: "C:/a b#c", code: null }], unsavedChanges: true },
                  chooser: "download", url: "file:///C:/a b%23c", title: uploadTaken }
            ];
        }

        function test_same_folder_is_refused_without_asking(data) {
            open(data.bridge, data.temp);
            var before = JSON.stringify(app.temp);
            if (data.chooser === "upload")
                chooseUpload(data.url);
            else
                chooseDownload(data.url);
            expectModal("genericErrorModal", data.title, data.text);
            compare(BridgeCalls.calls, []);
            compare(JSON.stringify(app.temp), before);
            wait(50);
            compare(events(), [], "a refusal sends nothing");
        }

        function test_accepted_upload_folder_becomes_the_unsaved_choice() {
            open({ download: "D:/out" });
            chooseUpload("file:///C:/dados");
            QmlBridge.validateUploadFolderSignal(true, "NO_ERROR", "C:/dados");

            compare(app.temp.uploadFolders, [{ path: "C:/dados", code: null }]);
            compare(app.temp.unsavedChanges, true);
            compare(app.temp.downloadFolder, undefined);
            compare(view().uploadFolders, [{ path: "C:/dados", code: null }]);
            compare(view().hasUnsavedChanges, true);
            verify(marker() !== null);
            compare(findChild(marker(), "unsavedChangesText").text, "Alterações não salvas");
            compare(btnSave().enabled, true);
            compare(rowText(uploadCard()).text, "C:/dados");
            compare(modal("changeDownloadConfigModal").opened, false);
            expectEvents([["Upload", "Pasta de upload selecionada com sucesso", "C:/dados"]]);
        }

        function test_accepted_download_folder_becomes_the_unsaved_choice() {
            open({ uploads: oneUpload });
            chooseDownload("file:///D:/saida");
            QmlBridge.validateDownloadFolderSignal(true, "NO_ERROR", "D:/saida");

            compare(app.temp.downloadFolder, "D:/saida");
            compare(app.temp.unsavedChanges, true);
            compare(app.temp.uploadFolders, undefined);
            compare(view().downloadFolder, "D:/saida");
            compare(rowText(downloadCard()).text, "D:/saida");
            verify(marker() !== null);
            compare(btnSave().enabled, true);
            expectEvents([["Download", "Pasta de download selecionada com sucesso", "D:/saida"]]);
            var settings = modal("changeDownloadConfigModal");
            tryCompare(settings, "opened", true);
            compare(settings.title, "Configurar opções de Download");
        }

        function test_web_download_settings_buttons() {
            open();
            chooseDownload("file:///D:/saida");
            QmlBridge.validateDownloadFolderSignal(true, "NO_ERROR", "D:/saida");
            var settings = modal("changeDownloadConfigModal");
            tryCompare(settings, "opened", true);
            OpenedUrls.clear();
            settings.primaryAction();
            tryCompare(settings, "visible", false);
            compare(OpenedUrls.urls, []);
            // Hits travel on connections of their own: one at a time keeps their order.
            expectEvents([["Download", "Pasta de download selecionada com sucesso", "D:/saida"]]);

            chooseDownload("file:///D:/outra");
            QmlBridge.validateDownloadFolderSignal(true, "NO_ERROR", "D:/outra");
            tryCompare(testCase, "hitCount", 4);
            tryCompare(settings, "opened", true);
            settings.secondaryAction();
            tryCompare(settings, "visible", false);
            compare(OpenedUrls.urls, ["https://veldana.example/maquinas/42"]);
            expectEvents([
                ["Download", "Pasta de download selecionada com sucesso", "D:/saida"],
                ["Download", "Pasta de download selecionada com sucesso", "D:/outra"],
                ["Download", "Clicou em Alterar Configurações de Download na Plataforma"]
            ]);
        }

        function test_refused_folder_keeps_the_choice_data() {
            var permission = "Atenção! Erro de permissão";
            return [
                { tag: "upload, no write permission", chooser: "upload", code: "NO_WRITE_PERMISSION",
                  title: permission, text: Texts.General.Modals.WritingPermissionError.DESCRIPTION },
                { tag: "upload, no read permission", chooser: "upload", code: "NO_READ_PERMISSION",
                  title: permission, text: Texts.General.Modals.ReadingPermissionError.DESCRIPTION },
                { tag: "download, missing folder", chooser: "download", code: "NO_VALID_FOLDER",
                  title: "Atenção! Erro ao acessar a pasta", text: Texts.General.Modals.UnexistentFolderError.DESCRIPTION },
                { tag: "download, engine unreachable", chooser: "download", code: "UNKNOWN_SERVER_ERROR",
                  title: validateUnknown, text: Texts.General.Modals.SelectFolderUnknownError.DESCRIPTION },
                { tag: "upload, an engine text of its own", chooser: "upload", code: "disk quota exceeded",
                  title: validateUnknown, text: Texts.General.Modals.SelectFolderUnknownError.DESCRIPTION },
                { tag: "download, a failure without a code", chooser: "download", code: "NO_ERROR",
                  title: validateUnknown, text: Texts.General.Modals.SelectFolderUnknownError.DESCRIPTION }
            ];
        }

        function test_refused_folder_keeps_the_choice(data) {
            var temp = { uploadFolders: [{ path: "C:/old", code: null }], downloadFolder: "D:/old", unsavedChanges: true };
            open({}, temp);
            var before = JSON.stringify(app.temp);
            if (data.chooser === "upload") {
                chooseUpload("file:///C:/nova");
                QmlBridge.validateUploadFolderSignal(false, data.code, "C:/nova");
            } else {
                chooseDownload("file:///C:/nova");
                QmlBridge.validateDownloadFolderSignal(false, data.code, "C:/nova");
            }
            expectModal("genericErrorModal", data.title, data.text);
            compare(JSON.stringify(app.temp), before);
            compare(view().uploadFolders, [{ path: "C:/old", code: null }]);
            compare(view().downloadFolder, "D:/old");
            compare(modal("changeDownloadConfigModal").opened, false);
            var category = data.chooser === "upload" ? "Upload" : "Download";
            var action = "Pasta de " + data.chooser + " selecionada com erro";
            expectEvents([[category, action, "C:/nova - " + data.text]]);
        }

        function test_saving_data() {
            return [
                { tag: "both folders", temp: { uploadFolders: [{ path: "C:/in", code: null }], downloadFolder: "D:/out", unsavedChanges: true },
                  sent: [["C:/in"], "D:/out"],
                  saved: { uploads: '[{"code":"","path":"C:/in"}]', download: "D:/out" },
                  label: 'Upload: ["C:/in"] - Download: D:/out' },
                { tag: "only a download folder", temp: { downloadFolder: "D:/out", unsavedChanges: true },
                  sent: [[], "D:/out"], saved: { uploads: "null", download: "D:/out" },
                  label: "Upload: [] - Download: D:/out" },
                { tag: "a confirmed empty list over saved ones",
                  bridge: { uploads: '[{"code":"","path":"C:/a"}]', download: "D:/out" },
                  temp: { uploadFolders: [], unsavedChanges: true },
                  sent: [[], "D:/out"], saved: { uploads: "null", download: "D:/out" },
                  label: "Upload: [] - Download: D:/out" },
                { tag: "several folders, codes kept out",
                  temp: { uploadFolders: [{ path: "C:/a", code: "NO_READ_PERMISSION" }, { path: "C:/\"b\"", code: null }],
                          unsavedChanges: true },
                  sent: [["C:/a", "C:/\"b\""], ""],
                  saved: { uploads: '[{"code":"","path":"C:/a"},{"code":"","path":"C:/\\"b\\""}]', download: "" },
                  label: 'Upload: ["C:/a","C:/\\"b\\""] - Download: ' }
            ];
        }

        function test_saving(data) {
            open(data.bridge, data.temp);
            mouseClick(btnSave());
            compare(BridgeCalls.callsOf("saveConfigs"), [data.sent]);
            compare(view().hasUnsavedChanges, true);
            compare(btnSave().isLoading, true);
            compare(findChild(btnSave(), "label").text, "Salvando...");
            compare(app.navigations, []);

            // The bridge stores what it sent before it reports the result.
            QmlBridge.uploadFolderPaths = data.saved.uploads;
            QmlBridge.downloadFolderPath = data.saved.download;
            QmlBridge.saveConfigsSignal(true, "NO_ERROR");
            compare(btnSave().isLoading, false);
            compare(app.navigations, [{ screen: "Main", temp: "{}" }]);
            expectEvents([["Configuração", "Configurações salvas com sucesso", data.label]]);
        }

        function test_failed_save_keeps_the_choice_data() {
            return [
                { tag: "engine unreachable", code: "UNKNOWN_SERVER_ERROR" },
                { tag: "an engine text of its own", code: "folder list rejected" },
                { tag: "a failure without a code", code: "NO_ERROR" }
            ];
        }

        function test_failed_save_keeps_the_choice(data) {
            var temp = { downloadFolder: "D:/out", unsavedChanges: true };
            open({}, temp);
            compare(returnButton(), null);
            mouseClick(btnSave());
            compare(btnSave().isLoading, true);
            // The bridge holds the values sent even when saving failed.
            QmlBridge.downloadFolderPath = "D:/out";
            QmlBridge.saveConfigsSignal(false, data.code);

            var description = Texts.Config.Modals.SaveConfigsInternalError.DESCRIPTION;
            expectModal("genericErrorModal", "Atenção! Erro interno", description);
            compare(btnSave().isLoading, false);
            compare(btnSave().enabled, true);
            verify(marker() !== null);
            compare(JSON.stringify(app.temp), JSON.stringify(temp));
            compare(app.navigations, []);
            verify(returnButton() !== null, "the values sent count as configured");
            expectEvents([["Configuração", "Configurações com erro", description]]);

            mouseClick(btnSave());
            compare(BridgeCalls.callsOf("saveConfigs").length, 2, "the screen stays usable");
        }

        function test_the_saving_veil_stops_the_screen() {
            open({ download: "D:/out" }, { uploadFolders: [{ path: "C:/in", code: null }], unsavedChanges: true });
            mouseClick(btnSave());
            mouseClick(returnButton());
            mouseClick(findChild(uploadCard(), "manageFoldersButton"));
            mouseClick(btnSave());
            compare(BridgeCalls.callsOf("saveConfigs").length, 1);
            compare(modal("notSavedChangesAlertModal").opened, false);
            compare(app.navigations, []);
        }

        function test_return_without_changes_goes_back_at_once() {
            open({ download: "D:/out" });
            compare(returnButton().text, "Voltar");
            mouseClick(returnButton());
            compare(modal("notSavedChangesAlertModal").opened, false);
            compare(app.navigations, [{ screen: "Main", temp: "{}" }]);
            expectEvents([["Navegação", "Voltou para tela principal"]]);
        }

        function test_return_with_changes_asks_first() {
            open({ download: "D:/out" });
            chooseUpload("file:///C:/novo");
            QmlBridge.validateUploadFolderSignal(true, "NO_ERROR", "C:/novo");
            expectEvents([["Upload", "Pasta de upload selecionada com sucesso", "C:/novo"]]);
            mouseClick(returnButton());
            var confirmation = modal("notSavedChangesAlertModal");
            tryCompare(confirmation, "opened", true);
            compare(confirmation.title, "Alteração não salva");
            compare(confirmation.primaryActionLabel, "Sim");
            compare(confirmation.secondaryActionLabel, "Fechar");

            confirmation.secondaryAction();
            tryCompare(confirmation, "visible", false);
            compare(app.navigations, []);
            compare(app.temp.uploadFolders, [{ path: "C:/novo", code: null }]);

            mouseClick(returnButton());
            tryCompare(confirmation, "opened", true);
            confirmation.primaryAction();
            tryCompare(confirmation, "visible", false);
            compare(app.navigations, [{ screen: "Main", temp: "{}" }]);
            expectEvents([["Upload", "Pasta de upload selecionada com sucesso", "C:/novo"],
                          ["Navegação", "Voltou para tela principal"]]);
        }

        function test_gear_leaves_for_the_folder_list_keeping_the_choice() {
            var temp = { uploadFolders: [{ path: "C:/a", code: null }, { path: "C:/b", code: null }], unsavedChanges: true };
            open({}, temp);
            mouseClick(findChild(uploadCard(), "manageFoldersButton"));
            compare(app.navigations, [{ screen: "ManageUpload", temp: JSON.stringify(temp) }]);
            expectEvents([["Navegação", "Clicou em Gerenciar pastas de Upload (multipastas)"]]);
        }

        function openMenuEntry(index) {
            var header = shown("screenHeader");
            mouseClick(findChild(header, "chevron"));
            var entry = findChild(header, "entryRepeater").itemAt(index);
            tryCompare(findChild(header, "list"), "opened", true);
            mouseClick(entry);
        }

        function test_menu_entries_data() {
            return [
                { tag: "Configurações", index: 0, events: [], urls: [] },
                { tag: "Ver detalhes no Veldana", index: 1,
                  events: [["Navegação", "Clicou para acessar plataforma"]],
                  urls: ["https://veldana.example/maquinas/42"] },
                { tag: "Sobre o Software", index: 3,
                  events: [["Navegação", "Clicou para ler informações do App"]], urls: [Address.ABOUT_URL] },
                { tag: "Ver Logs", index: 4,
                  events: [["Navegação", "Clicou para ver Logs"]], urls: ["file://" + ArtifactsDir] },
                { tag: "Copyleft", index: 5,
                  events: [["Navegação", "Clicou para ver Copy Left"]], urls: [Address.COPY_LEFT_URL] }
            ];
        }

        function test_menu_entries(data) {
            open();
            var header = shown("screenHeader");
            compare(findChild(header, "header").text, "ana@veldana.example");
            OpenedUrls.clear();
            openMenuEntry(data.index);
            compare(OpenedUrls.urls, data.urls);
            compare(app.navigations, []);
            if (data.events.length > 0)
                expectEvents(data.events);
            else
                wait(50);
            compare(events(), data.events);
        }

        function test_logout() {
            open({ download: "D:/out" }, { uploadFolders: [{ path: "C:/in", code: null }], unsavedChanges: true });
            openMenuEntry(6);
            var confirmation = modal("logoutModal");
            tryCompare(confirmation, "opened", true);
            compare(confirmation.title, "Você deseja sair?");
            confirmation.primaryAction();
            tryCompare(confirmation, "visible", false);
            compare(BridgeCalls.callsOf("logout"), []);

            openMenuEntry(6);
            tryCompare(confirmation, "opened", true);
            confirmation.secondaryAction();
            compare(BridgeCalls.callsOf("logout"), [[]]);
            compare(confirmation.opened, true, "the confirmation stays open until the result");

            // A refused logout writes nothing: the screen stays as it was,
            // saved folders, "Voltar" and the scratch choice included.
            QmlBridge.logoutSignal(false, "UNKNOWN_SERVER_ERROR");
            compare(app.navigations, []);
            compare(confirmation.opened, true);
            verify(returnButton() !== null);
            compare(rowText(downloadCard()).text, "D:/out");
            compare(rowText(uploadCard()).text, "C:/in");
            verify(app.temp.unsavedChanges);

            // The bridge empties its folders before it reports a logout.
            confirmation.secondaryAction();
            compare(BridgeCalls.callsOf("logout"), [[], []]);
            QmlBridge.downloadFolderPath = "";
            QmlBridge.uploadFolderPaths = "null";
            QmlBridge.logoutSignal(true, "NO_ERROR");
            compare(app.navigations, [{ screen: "Auth", temp: "{}" }]);
            expectEvents([["Autenticação", "Logout com sucesso"]]);
        }

        function test_upload_card_data() {
            var longPath = "C:/" + "abcdefghij".repeat(7);
            var attention = "<strong>Atenção</strong>: ";
            return [
                { tag: "one healthy folder", folders: [{ path: "C:/in", code: "" }],
                  description: Texts.Config.UPLOAD_SECTION_DESCRIPTION, icon: "material-folder.svg",
                  text: "C:/in", changeLink: true, tooltip: "" },
                { tag: "one missing folder", folders: [{ path: "C:/in", code: "NO_VALID_FOLDER" }],
                  description: attention + "verifique o erro da pasta abaixo. Se necessário, selecione uma nova pasta.",
                  icon: "alert-error.svg", text: "C:/in", changeLink: true, tooltip: "Pasta não existe mais" },
                { tag: "one unreadable folder", folders: [{ path: "C:/in", code: "NO_READ_PERMISSION" }],
                  description: attention + "verifique o erro da pasta abaixo. Se necessário, selecione uma nova pasta.",
                  icon: "alert-error.svg", text: "C:/in", changeLink: true, tooltip: "Sem permissão de leitura" },
                { tag: "one folder with a code without a text", folders: [{ path: "C:/in", code: "SOME_NEW_CODE" }],
                  description: attention + "verifique o erro da pasta abaixo. Se necessário, selecione uma nova pasta.",
                  icon: "alert-error.svg", text: "C:/in", changeLink: true, tooltip: "Erro ao acessar a pasta" },
                { tag: "two folders in error",
                  folders: [{ path: "C:/a", code: "NO_WRITE_PERMISSION" }, { path: "C:/b", code: "NO_VALID_FOLDER" }],
                  description: attention + "2 das 2 pastas estão com erro de configuração.",
                  icon: "alert-error.svg", text: "2 pastas configuradas", changeLink: false, tooltip: "" },
                { tag: "three folders, one in error",
                  folders: [{ path: "C:/a", code: "" }, { path: "C:/b", code: null }, { path: "C:/c", code: "NO_VALID_FOLDER" }],
                  description: attention + "verifique o erro da pasta abaixo. Se necessário, selecione uma nova pasta.",
                  icon: "alert-error.svg", text: "3 pastas configuradas", changeLink: false, tooltip: "" },
                { tag: "three healthy folders",
                  folders: [{ path: "C:/a", code: "" }, { path: "C:/b", code: null }, { path: "C:/c", code: "" }],
                  description: Texts.Config.UPLOAD_SECTION_DESCRIPTION, icon: "material-folder.svg",
                  text: "3 pastas configuradas", changeLink: false, tooltip: "" },
                { tag: "a path of 70 characters", folders: [{ path: longPath, code: null }],
                  description: Texts.Config.UPLOAD_SECTION_DESCRIPTION, icon: "material-folder.svg",
                  text: longPath.slice(0, 60) + "...", changeLink: true, tooltip: "" }
            ];
        }

        function test_upload_card(data) {
            open({}, { uploadFolders: data.folders, unsavedChanges: true });
            var card = uploadCard();
            compare(findChild(card, "sectionTitle").text, "Upload de Arquivos");
            compare(findChild(card, "sectionDescription").text, data.description);
            compare(findChild(card, "manageFoldersButton").visible, true);
            var row = rowOf(card);
            var folderText = findChild(row, "folderText");
            verify(String(folderText.icon).endsWith(data.icon), String(folderText.icon));
            compare(findChild(folderText, "label").text, data.text);
            compare(findChild(row, "changeFolderLink").visible, data.changeLink);

            var tooltip = findChild(row, "errorToolTip");
            mouseMove(folderText, 4, folderText.height / 2);
            if (data.tooltip !== "") {
                tryCompare(tooltip, "visible", true);
                compare(tooltip.text, data.tooltip);
                compare(tooltip.width, 140);
            } else {
                wait(50);
                compare(tooltip.visible, false);
            }
            mouseMove(card, card.width - 4, 4);
            tryCompare(tooltip, "visible", false);
        }

        function test_single_folder_tooltip_shows_over_the_whole_row_data() {
            return [
                { tag: "over the gap before the link", spot: function (row, link) { return [link.x - 8, row.height / 2]; } },
                { tag: "over the link", spot: function (row, link) { return [link.x + link.width / 2, row.height / 2]; } }
            ];
        }

        function test_single_folder_tooltip_shows_over_the_whole_row(data) {
            open({}, { uploadFolders: [{ path: "C:/in", code: "NO_VALID_FOLDER" }], unsavedChanges: true });
            var row = rowOf(uploadCard());
            var link = findChild(row, "changeFolderLink");
            var tooltip = findChild(row, "errorToolTip");
            var spot = data.spot(row, link);
            mouseMove(row, spot[0], spot[1]);
            tryCompare(tooltip, "visible", true);
            // The link keeps its own hover meanwhile.
            if (spot[0] > link.x)
                tryCompare(link, "isHovered", true);
            mouseMove(uploadCard(), uploadCard().width - 4, 4);
            tryCompare(tooltip, "visible", false);
        }

        function test_empty_cards_offer_the_choosers() {
            open();
            compare(findChild(uploadCard(), "manageFoldersButton").visible, false);
            compare(findChild(uploadCard(), "sectionDescription").text, Texts.Config.UPLOAD_SECTION_DESCRIPTION);
            compare(findChild(downloadCard(), "sectionTitle").text, "Download de Documentos");
            compare(findChild(downloadCard(), "sectionDescription").text, Texts.Config.DOWNLOAD_SECTION_DESCRIPTION);
            [uploadCard(), downloadCard()].forEach(function (card) {
                compare(rowOf(card).objectName, "selectFolderButton");
                compare(rowOf(card).text, "Selecionar pasta");
            });
            compare(btnSave().enabled, false);
            compare(btnSave().text, "Salvar");
        }

        // However wide the font draws a path of 60 characters, the link
        // stays inside the card: the path gives way.
        function test_a_wide_path_leaves_the_link_inside_the_card() {
            var widePath = "C:/" + "W".repeat(57);
            open({ download: widePath }, { uploadFolders: [{ path: widePath, code: null }], unsavedChanges: true });
            [uploadCard(), downloadCard()].forEach(function (card) {
                var row = rowOf(card);
                var label = findChild(rowText(card), "label");
                compare(label.text, widePath);
                verify(label.truncated, "the path is elided");
                var link = findChild(row, "changeFolderLink");
                var linkEnd = link.mapToItem(card, link.width, 0).x;
                verify(linkEnd <= card.width - 16, "link ends at " + linkEnd + " in a card of " + card.width);
            });

            // A short path is drawn whole, the link right after it.
            QmlBridge.downloadFolderPath = "D:/out";
            var shortLabel = findChild(rowText(downloadCard()), "label");
            verify(!shortLabel.truncated);
            compare(shortLabel.width, shortLabel.implicitWidth);
        }

        function test_download_card_with_a_folder() {
            var longPath = "D:/" + "0123456789".repeat(6) + "/fim";
            open({ download: longPath });
            var row = rowOf(downloadCard());
            compare(findChild(findChild(row, "folderText"), "label").text, longPath.slice(0, 60) + "...");
            verify(String(findChild(row, "folderText").icon).endsWith("material-folder.svg"));
            compare(findChild(row, "changeFolderLink").label, "Alterar pasta");
        }

        function test_tour_invitation_data() {
            return [
                { tag: "nothing configured, tour not viewed", bridge: { tourViewed: false }, invited: true },
                { tag: "nothing saved, a choice not saved", bridge: { tourViewed: false },
                  temp: { downloadFolder: "D:/out", unsavedChanges: true }, invited: true },
                { tag: "nothing configured, tour viewed", bridge: { tourViewed: true }, invited: false },
                { tag: "a download folder saved", bridge: { tourViewed: false, download: "D:/out" }, invited: false },
                { tag: "an upload folder saved", bridge: { tourViewed: false, uploads: oneUpload }, invited: false }
            ];
        }

        function test_tour_invitation(data) {
            open(data.bridge, data.temp);
            var invitation = modal("tourNotificationModal");
            if (data.invited) {
                tryCompare(invitation, "opened", true);
                compare(invitation.title, "Tour de Configuração");
                compare(invitation.primaryActionLabel, "Começar o Tour");
                compare(invitation.secondaryActionLabel, "Sair");
            } else {
                wait(100);
                compare(invitation.visible, false);
            }
            compare(BridgeCalls.calls, []);
        }

        function test_the_invitation_reads_the_bridge_when_the_delay_ends() {
            QmlBridge.isConfigTourViewed = false;
            QmlBridge.uploadFolderPaths = "null";
            QmlBridge.downloadFolderPath = "";
            presenter = createTemporaryObject(configComponent, app, { tourDelayMs: 100 });
            QmlBridge.downloadFolderPath = "D:/out";
            wait(200);
            compare(modal("tourNotificationModal").visible, false);
        }

        function test_declining_the_tour_marks_it_viewed() {
            open({ tourViewed: false });
            var invitation = modal("tourNotificationModal");
            tryCompare(invitation, "opened", true);
            invitation.secondaryAction();
            tryCompare(invitation, "visible", false);
            compare(BridgeCalls.callsOf("setConfigTourIsViewed"), [[]]);
            compare(shown("guidedTour").currentStepComponent, null);
            QmlBridge.isConfigTourViewed = true;

            openMenuEntry(2);
            verify(shown("guidedTour").currentStepComponent !== null);
            compare(BridgeCalls.callsOf("setConfigTourIsViewed").length, 1, "no second mark");
            expectEvents([["Navegação", "Clicou para iniciar Tour de Config"]]);
        }

        function step() {
            return shown("guidedTour").currentStepComponent;
        }

        function test_accepting_the_tour_walks_three_steps() {
            open({ tourViewed: false });
            var invitation = modal("tourNotificationModal");
            tryCompare(invitation, "opened", true);
            invitation.primaryAction();
            tryCompare(invitation, "visible", false);
            compare(BridgeCalls.callsOf("setConfigTourIsViewed"), [[]]);

            var expected = [
                { chip: "01/03", title: "Configurar Upload", prev: "", next: "Avançar", width: 239,
                  target: "uploadSectionLoader" },
                { chip: "02/03", title: "Configurar Download", prev: "Voltar", next: "Avançar", width: 239,
                  target: "downloadSectionLoader" },
                { chip: "03/03", title: "Finalizar Configuração", prev: "Voltar", next: "Finalizar", width: 244,
                  target: "btnSave" }
            ];
            expected.forEach(function (e, index) {
                var shownStep = step();
                verify(shownStep !== null, e.title);
                compare(shownStep.chipInfo, e.chip);
                compare(shownStep.title, e.title);
                compare(shownStep.prevLabel, e.prev);
                compare(shownStep.nextLabel, e.next);
                compare(shownStep.width, e.width);
                compare(shownStep.ref, shown(e.target));
                compare(shown("guidedTour").stepIndex, index);
                shownStep.next();
            });
            compare(step(), null);
            compare(BridgeCalls.callsOf("setConfigTourIsViewed").length, 1);
            wait(50);
            compare(events(), [], "the invitation's buttons send nothing");
        }

        function test_tour_steps_block_their_targets() {
            open({ download: "D:/out" }, { uploadFolders: [{ path: "C:/in", code: null }], unsavedChanges: true });
            shown("guidedTour").start();

            // Step 1: the upload card's link and gear do nothing.
            verify(uploadCard().isBlocked);
            var link = findChild(rowOf(uploadCard()), "changeFolderLink");
            compare(link.isBlocked, true);
            mouseClick(findChild(uploadCard(), "manageFoldersButton"));
            compare(app.navigations, []);
            step().next();
            verify(!uploadCard().isBlocked);
            compare(findChild(rowOf(uploadCard()), "changeFolderLink").isBlocked, false);

            // Step 2: the download card.
            verify(downloadCard().isBlocked);
            compare(findChild(rowOf(downloadCard()), "changeFolderLink").isBlocked, true);
            step().next();
            verify(!downloadCard().isBlocked);

            // Step 3: "Salvar", lit above the veil yet inert.
            compare(btnSave().isBlocked, true);
            mouseClick(btnSave());
            compare(BridgeCalls.callsOf("saveConfigs"), []);
            step().close();
            compare(step(), null);
            compare(btnSave().isBlocked, false);
            mouseClick(btnSave());
            compare(BridgeCalls.callsOf("saveConfigs").length, 1);
        }

        function test_blocked_select_buttons_do_not_react() {
            open();
            shown("guidedTour").start();
            compare(rowOf(uploadCard()).isBlocked, true);
            step().next();
            compare(rowOf(uploadCard()).isBlocked, false);
            compare(rowOf(downloadCard()).isBlocked, true);
            step().close();
            compare(rowOf(downloadCard()).isBlocked, false);
        }
    }
}
