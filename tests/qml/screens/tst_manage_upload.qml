import QtQuick 2.12
import QtTest 1.12
import "qrc:/qml/screens/ManageUpload"
import "../support/analytics-hits.js" as AnalyticsHits

// Stands in for the window: presenters reach it by this id, and its scratch
// object is the one the screen reads and writes.
Item {
    id: app
    width: 670
    height: 524

    property var temp: ({})
    property var navigations: []

    function navigateTo(screen) {
        navigations.push(screen);
    }

    Component {
        id: presenterComponent
        ManageUploadPresenter {
            anchors.fill: parent
        }
    }

    SignalSpy {
        id: addFolderSpy
        signalName: "addFolder"
    }

    TestCase {
        id: testCase
        name: "ManageUploadScreen"
        when: windowShown

        // Each test gets a client id of its own, so that a hit still in
        // flight from an earlier test is never taken for one of this test.
        property int run: 0
        property string macAddress
        property var presenter

        readonly property string sameAsDownloadTitle: "Atenção! Pasta já selecionada para Download"
        readonly property string alreadySelectedTitle: "Atenção! Pasta já selecionada para Upload"

        function init() {
            BridgeCalls.reset();
            run += 1;
            macAddress = "00:1A:2B:3C:5D:" + run;
            QmlBridge.macAddress = macAddress;
            app.temp = {};
            app.navigations = [];
        }

        // folders: list of [path, code] pairs published by the bridge.
        function publish(folders) {
            QmlBridge.uploadFolderPaths = folders.length === 0 ? "null" : JSON.stringify(folders.map(function (f) {
                return { code: f[1], path: f[0] };
            }));
        }

        function open() {
            presenter = createTemporaryObject(presenterComponent, app);
            verify(presenter !== null);
            tryCompare(testCase, "hitCount", 1);
            return presenter;
        }

        function openWith(folders) {
            publish(folders);
            return open();
        }

        function view() { return findChild(presenter, "manageUploadView"); }
        function header() { return findChild(presenter, "manageUploadHeader"); }
        function priv() { return findChild(view(), "priv"); }
        function list() { return findChild(presenter, "uploadFoldersList"); }
        function addLink() { return findChild(presenter, "addFolderLink"); }
        function confirmButton() { return findChild(presenter, "confirmButton"); }
        function closeButton() { return findChild(presenter, "closeButton"); }
        function modal(name) { return findChild(view(), name); }
        function paths() { return view().uploadFolders.map(function (f) { return f.path; }); }

        function rows() {
            var result = [];
            var content = list().contentItem;
            for (var i = 0; i < content.children.length; ++i) {
                var child = content.children[i];
                if (child.hasOwnProperty("hasDivider"))
                    result.push(child);
            }
            return result.sort(function (a, b) { return a.y - b.y; });
        }

        function clickModalButton(modalName, which) {
            var shown = modal(modalName);
            tryCompare(shown, "opened", true);
            var row = findChild(shown, "actions").item;
            mouseClick(which === "primary" ? row.children[1] : row.children[0].item);
        }

        function validateCalls() {
            return BridgeCalls.callsOf("validateUploadFolder");
        }

        // The hits of this test, in order of arrival.
        function hits() {
            return AnalyticsHits.hits(HttpServer.requests, macAddress);
        }

        readonly property int hitCount: hits().length

        function manyFolders(count) {
            var folders = [];
            for (var i = 0; i < count; ++i)
                folders.push(["C:/pasta" + i, ""]);
            return folders;
        }

        // --- opening and selection ---

        function test_opening_sends_the_page_view_with_the_mac_address() {
            open();
            var params = hits()[0];
            compare(params.t, "pageview");
            compare(params.dp, "Tela de Gerenciamento de Upload");
        }

        function test_selection_rules_data() {
            return [
                { tag: "bridge values without scratch", temp: {},
                  paths: ["C:/salva"], download: "C:/baixados" },
                { tag: "scratch list over the bridge",
                  temp: { uploadFolders: [{ path: "C:/nova", code: null }], unsavedChanges: true },
                  paths: ["C:/nova"], download: "C:/baixados" },
                { tag: "an empty scratch list counts as present",
                  temp: { uploadFolders: [], unsavedChanges: true }, paths: [], download: "C:/baixados" },
                { tag: "scratch download folder over the bridge",
                  temp: { downloadFolder: "D:/outra", unsavedChanges: true },
                  paths: ["C:/salva"], download: "D:/outra" },
                { tag: "an empty scratch download folder does not count",
                  temp: { downloadFolder: "" }, paths: ["C:/salva"], download: "C:/baixados" }
            ];
        }

        function test_selection_rules(data) {
            QmlBridge.downloadFolderPath = "C:/baixados";
            app.temp = data.temp;
            openWith([["C:/salva", ""]]);
            compare(paths(), data.paths);
            compare(view().downloadFolder, data.download);
            compare(confirmButton().enabled, false);
        }

        function test_bridge_list_and_download_folder_are_followed_until_the_list_is_edited() {
            openWith([["C:/a", ""]]);
            publish([["C:/a", ""], ["C:/b", "NO_READ_PERMISSION"]]);
            compare(paths(), ["C:/a", "C:/b"]);
            compare(header().numOfFolderErrors, 1);
            QmlBridge.downloadFolderPath = "C:/baixados";
            compare(view().downloadFolder, "C:/baixados");

            view().chooseFolder("file:///C:/c");
            QmlBridge.validateUploadFolderSignal(true, "NO_ERROR", "C:/c");
            publish([["C:/z", ""]]);
            compare(paths(), ["C:/a", "C:/b", "C:/c"]);
        }

        // --- header ---

        function test_details_line_data() {
            return [
                { tag: "no folder", folders: [],
                  text: "Nenhuma pasta configurada para o Upload de Arquivos" },
                { tag: "one healthy folder", folders: [["C:/a", ""]],
                  text: "1 pasta raiz configurada para o Upload de Arquivos" },
                { tag: "two healthy folders", folders: [["C:/a", ""], ["C:/b", ""]],
                  text: "2 pastas raiz configuradas para o Upload de Arquivos" },
                { tag: "one folder in error among two", folders: [["C:/a", "NO_VALID_FOLDER"], ["C:/b", ""]],
                  text: "<strong>Atenção</strong>: verifique o erro da pasta abaixo. Se necessário, selecione uma nova pasta." },
                { tag: "three folders in error",
                  folders: [["C:/a", "NO_VALID_FOLDER"], ["C:/b", "NO_READ_PERMISSION"], ["C:/c", "OTHER"], ["C:/d", ""]],
                  text: "<strong>Atenção:</strong> verifique o erro das 3 pastas destacadas. Se necessário, selecione novas pastas." }
            ];
        }

        function test_details_line(data) {
            openWith(data.folders);
            compare(findChild(header(), "details").text, data.text);
        }

        function test_folder_limit_disables_the_link_and_explains_why() {
            openWith(manyFolders(15));
            addFolderSpy.target = header();
            addFolderSpy.clear();
            var link = addLink();
            var tip = findChild(header(), "limitToolTip");
            compare(link.isDisabled, true);
            var text = findChild(link, "linkText");
            mouseMove(text, text.width / 2, text.height / 2);
            tryCompare(tip, "visible", true);
            compare(tip.text, "Limite máximo de 15 pastas atingido");
            compare(tip.contentWidth, 100);
            mouseClick(text);
            compare(addFolderSpy.count, 0);

            mouseMove(view(), 1, 1);
            tryCompare(tip, "visible", false);
            mouseClick(findChild(rows()[0], "trashButton"));
            clickModalButton("removeConfirmationModal", "primary");
            compare(paths().length, 14);
            compare(link.isDisabled, false);
            mouseMove(text, text.width / 2, text.height / 2);
            compare(tip.visible, false);
            mouseClick(text);
            compare(addFolderSpy.count, 1);
        }

        // --- rows ---

        function test_rows_show_health_path_and_tooltip_data() {
            var longPath = "C:/" + "p".repeat(60);
            return [
                { tag: "healthy", code: "", path: "C:/a", icon: "qrc:/images/material-folder.svg",
                  shown: "C:/a", tip: null },
                { tag: "null code", code: null, path: "C:/a", icon: "qrc:/images/material-folder.svg",
                  shown: "C:/a", tip: null },
                { tag: "no write permission", code: "NO_WRITE_PERMISSION", path: "C:/a",
                  icon: "qrc:/images/alert-error.svg", shown: "C:/a", tip: "Sem permissão de escrita" },
                { tag: "no read permission", code: "NO_READ_PERMISSION", path: "C:/a",
                  icon: "qrc:/images/alert-error.svg", shown: "C:/a", tip: "Sem permissão de leitura" },
                { tag: "gone", code: "NO_VALID_FOLDER", path: "C:/a",
                  icon: "qrc:/images/alert-error.svg", shown: "C:/a", tip: "Pasta não existe mais" },
                { tag: "a code of its own", code: "DISK_ERROR", path: "C:/a",
                  icon: "qrc:/images/alert-error.svg", shown: "C:/a", tip: "Erro ao acessar a pasta" },
                { tag: "long path", code: "", path: longPath, icon: "qrc:/images/material-folder.svg",
                  shown: longPath.slice(0, 60) + "...", tip: null }
            ];
        }

        function test_rows_show_health_path_and_tooltip(data) {
            openWith([[data.path, data.code], ["C:/fim", ""]]);
            var row = rows()[0];
            var iconText = findChild(row, "iconText");
            compare(String(iconText.icon), data.icon);
            compare(findChild(iconText, "label").text, data.shown);
            compare(findChild(iconText, "label").font.bold, false);
            var tip = findChild(row, "errorToolTip");
            mouseMove(iconText, 4, iconText.height / 2);
            if (data.tip === null) {
                wait(50);
                compare(tip.visible, false);
            } else {
                tryCompare(tip, "visible", true);
                compare(tip.text, data.tip);
                compare(tip.contentWidth, 140);
            }
            mouseMove(view(), 1, 1);
        }

        function test_every_row_but_the_last_has_a_divider() {
            openWith([["C:/a", ""], ["C:/b", ""], ["C:/c", ""]]);
            compare(rows().map(function (row) { return row.hasDivider; }), [true, true, false]);
            compare(rows()[0].width, list().width - 12);
        }

        // --- adding ---

        function test_same_folder_refusals_send_nothing_data() {
            return [
                { tag: "the download folder as a file URL", chosen: "file:///C:/dados",
                  title: sameAsDownloadTitle },
                { tag: "the download folder with backslashes", chosen: "file:///C:\\dados",
                  title: sameAsDownloadTitle },
                { tag: "a listed folder as a file URL", chosen: "file:///C:/x/y", title: alreadySelectedTitle },
                { tag: "a listed folder stored with backslashes", chosen: "file:///C:/w/v",
                  title: alreadySelectedTitle },
                { tag: "a listed folder as a plain path", chosen: "C:/x/y", title: alreadySelectedTitle }
            ];
        }

        function test_same_folder_refusals_send_nothing(data) {
            QmlBridge.downloadFolderPath = "C:/dados";
            openWith([["C:/x/y", ""], ["C:\\w\\v", "NO_READ_PERMISSION"]]);
            view().chooseFolder(data.chosen);
            var errorModal = modal("errorModal");
            tryCompare(errorModal, "opened", true);
            compare(errorModal.title, data.title);
            compare(validateCalls(), []);
            compare(paths(), ["C:/x/y", "C:\\w\\v"]);
            clickModalButton("errorModal", "primary");
            tryCompare(errorModal, "visible", false);
            compare(confirmButton().enabled, false);
            wait(50);
            compare(hitCount, 1, "a refusal sends no hit");
        }

        function test_chosen_folder_reaches_the_bridge_as_named() {
            openWith([["C:/a", ""]]);
            view().chooseFolder("file:///C:/a b%23c%25d");
            compare(validateCalls(), [["file:///C:/a b#c%d"]]);
        }

        function test_accepted_folder_is_appended_with_the_folder_icon() {
            QmlBridge.downloadFolderPath = "C:/dados";
            openWith([["C:/a", "NO_VALID_FOLDER"]]);
            var original = view().uploadFolders;
            view().chooseFolder("file:///C:/nova");
            compare(validateCalls(), [["file:///C:/nova"]]);
            compare(confirmButton().enabled, false, "nothing changes before the answer");

            QmlBridge.validateUploadFolderSignal(true, "NO_ERROR", "C:/nova");
            compare(view().uploadFolders, [{ path: "C:/a", code: "NO_VALID_FOLDER" }, { path: "C:/nova", code: null }]);
            compare(original.length, 1, "the starting list is left as it was");
            compare(confirmButton().enabled, true);
            var last = rows()[1];
            compare(String(findChild(last, "iconText").icon), "qrc:/images/material-folder.svg");
            compare(modal("errorModal").visible, false);
        }

        function test_answers_append_in_the_order_they_arrive() {
            openWith([]);
            view().chooseFolder("file:///C:/um");
            view().chooseFolder("file:///C:/dois");
            compare(validateCalls().length, 2);
            QmlBridge.validateUploadFolderSignal(true, "NO_ERROR", "C:/dois");
            QmlBridge.validateUploadFolderSignal(true, "NO_ERROR", "C:/um");
            compare(paths(), ["C:/dois", "C:/um"]);
        }

        // --- scrolling ---

        function test_scroll_bar_shows_while_the_rows_are_higher_than_the_list_data() {
            return [
                { tag: "rows that fit", count: 3, shown: false },
                { tag: "more rows than the list shows", count: 15, shown: true }
            ];
        }

        function test_scroll_bar_shows_while_the_rows_are_higher_than_the_list(data) {
            openWith(manyFolders(data.count));
            var bar = findChild(list(), "scrollBar");
            compare(list().contentHeight > list().height, data.shown);
            if (data.shown)
                tryVerify(function () { return bar.visible && bar.contentItem.opacity > 0; });
            else
                verify(!bar.visible || bar.contentItem.opacity === 0);
        }

        // --- the limit of 15 and no folder twice ---

        function test_whether_a_folder_may_join_the_list_data() {
            var fourteen = manyFolders(14).map(function (f) { return { path: f[0], code: f[1] }; });
            return [
                { tag: "room left", folders: fourteen, folder: "C:/nova", result: true },
                { tag: "the list full", folders: fourteen.concat([{ path: "C:/cheia", code: "" }]), folder: "C:/nova", result: false },
                { tag: "the same path", folders: [{ path: "C:/a", code: "" }], folder: "C:/a", result: false },
                { tag: "the chooser's URL of a listed path", folders: [{ path: "C:/a", code: "" }], folder: "file:///C:/a", result: false },
                { tag: "backslashes against slashes", folders: [{ path: "C:\\a\\b", code: "" }], folder: "C:/a/b", result: false },
                { tag: "an empty list", folders: [], folder: "C:/a", result: true }
            ];
        }

        function test_whether_a_folder_may_join_the_list(data) {
            openWith([]);
            compare(presenter.model.canAddUploadFolder(data.folders, data.folder), data.result);
        }

        function test_answers_that_come_back_past_the_limit_add_nothing() {
            openWith(manyFolders(14));
            view().chooseFolder("file:///C:/um");
            view().chooseFolder("file:///C:/dois");
            compare(validateCalls().length, 2, "at 14 each choice is sent");
            QmlBridge.validateUploadFolderSignal(true, "NO_ERROR", "C:/um");
            QmlBridge.validateUploadFolderSignal(true, "NO_ERROR", "C:/dois");
            compare(view().uploadFolders.length, 15);
            compare(paths()[14], "C:/um");
        }

        function test_a_choice_made_once_the_list_is_full_is_not_sent() {
            openWith(manyFolders(14));
            view().chooseFolder("file:///C:/um");
            QmlBridge.validateUploadFolderSignal(true, "NO_ERROR", "C:/um");
            view().chooseFolder("file:///C:/dois");
            compare(validateCalls(), [["file:///C:/um"]]);
            compare(view().uploadFolders.length, 15);
        }

        function test_a_folder_chosen_twice_before_its_answer_is_added_once() {
            openWith([["C:/a", ""]]);
            view().chooseFolder("file:///C:/nova");
            view().chooseFolder("file:///C:/nova");
            QmlBridge.validateUploadFolderSignal(true, "NO_ERROR", "C:/nova");
            QmlBridge.validateUploadFolderSignal(true, "NO_ERROR", "C:/nova");
            compare(paths(), ["C:/a", "C:/nova"]);
        }

        function test_refused_folder_shows_the_code_texts_data() {
            return [
                { tag: "no write permission", code: "NO_WRITE_PERMISSION", title: "Atenção! Erro de permissão" },
                { tag: "no read permission", code: "NO_READ_PERMISSION", title: "Atenção! Erro de permissão" },
                { tag: "gone", code: "NO_VALID_FOLDER", title: "Atenção! Erro ao acessar a pasta" },
                { tag: "engine unreachable", code: "UNKNOWN_SERVER_ERROR", title: "Atenção! Erro interno" },
                { tag: "a code of its own", code: "disk on fire", title: "Atenção! Erro interno" },
                { tag: "failure without a code", code: "NO_ERROR", title: "Atenção! Erro interno" }
            ];
        }

        function test_refused_folder_shows_the_code_texts(data) {
            openWith([["C:/a", ""]]);
            view().chooseFolder("file:///C:/ruim");
            QmlBridge.validateUploadFolderSignal(false, data.code, "C:/ruim");
            var errorModal = modal("errorModal");
            tryCompare(errorModal, "opened", true);
            compare(errorModal.title, data.title);
            verify(errorModal.text.length > 20, errorModal.text);
            compare(paths(), ["C:/a"]);
            compare(confirmButton().enabled, false);
            clickModalButton("errorModal", "primary");
            tryCompare(errorModal, "visible", false);
        }

        // --- removing ---

        function test_removal_modal_names_the_path_cut_at_52_data() {
            var exact = "C:/" + "r".repeat(49);
            var longer = exact + "s";
            return [
                { tag: "52 characters", path: exact, shown: exact },
                { tag: "53 characters", path: longer, shown: exact + "..." }
            ];
        }

        function test_removal_modal_names_the_path_cut_at_52(data) {
            openWith([[data.path, ""]]);
            mouseClick(findChild(rows()[0], "trashButton"));
            var removal = modal("removeConfirmationModal");
            tryCompare(removal, "opened", true);
            compare(removal.title, "Remover pasta");
            compare(removal.text, "O envio dos arquivos desta pasta será interrompido:<br><strong>" + data.shown
                    + "</strong><br>Deseja remover a pasta mesmo assim?");
            compare(priv().folderToRemove.path, data.path);
            clickModalButton("removeConfirmationModal", "secondary");
            tryCompare(removal, "visible", false);
            compare(priv().folderToRemove, null);
            compare(paths(), [data.path]);
            compare(confirmButton().enabled, false);
        }

        function test_removal_takes_every_record_of_a_repeated_path() {
            app.temp = { uploadFolders: [{ path: "C:/a", code: "" }, { path: "C:/b", code: "" },
                                         { path: "C:/a", code: "NO_READ_PERMISSION" }],
                         unsavedChanges: true };
            var scratchList = app.temp.uploadFolders;
            open();
            mouseClick(findChild(rows()[2], "trashButton"));
            clickModalButton("removeConfirmationModal", "primary");
            tryCompare(modal("removeConfirmationModal"), "visible", false);
            compare(view().uploadFolders, [{ path: "C:/b", code: "" }]);
            compare(scratchList.length, 3, "the scratch list is never edited in place");
            compare(priv().folderToRemove, null);
            compare(confirmButton().enabled, true);
        }

        // --- confirming and closing ---

        function test_confirming_an_emptied_list_stores_it_as_unsaved() {
            app.temp = { downloadFolder: "D:/baixar", unsavedChanges: true };
            openWith([["C:/a", "NO_VALID_FOLDER"]]);
            mouseClick(findChild(rows()[0], "trashButton"));
            clickModalButton("removeConfirmationModal", "primary");
            tryCompare(modal("removeConfirmationModal"), "visible", false);
            mouseClick(confirmButton());
            compare(app.temp, { downloadFolder: "D:/baixar", unsavedChanges: true, uploadFolders: [] });
            compare(app.navigations, ["Config"]);
            tryCompare(testCase, "hitCount", 2);
            var params = hits()[1];
            compare([params.t, params.ec, params.ea, params.el, params.dp],
                    ["event", "Upload", "Confirmou seleção de pastas de upload",
                     "0 pasta(s) de upload selecionada(s)", "Tela de Gerenciamento de Upload"]);
        }

        function test_confirming_stores_records_with_their_codes() {
            openWith([["C:/a", "NO_VALID_FOLDER"]]);
            view().chooseFolder("file:///C:/b");
            QmlBridge.validateUploadFolderSignal(true, "NO_ERROR", "C:/b");
            mouseClick(confirmButton());
            compare(app.temp.uploadFolders, [{ path: "C:/a", code: "NO_VALID_FOLDER" }, { path: "C:/b", code: null }]);
            compare(app.temp.unsavedChanges, true);
            tryCompare(testCase, "hitCount", 2);
            compare(hits()[1].el, "2 pasta(s) de upload selecionada(s)");
        }

        function test_closing_without_a_change_returns_at_once() {
            var scratch = { uploadFolders: [{ path: "C:/a", code: "" }], unsavedChanges: true };
            app.temp = scratch;
            open();
            mouseClick(closeButton());
            compare(modal("uploadConfigChangedAlertModal").visible, false);
            compare(app.navigations, ["Config"]);
            compare(app.temp, { uploadFolders: [{ path: "C:/a", code: "" }], unsavedChanges: true });
            tryCompare(testCase, "hitCount", 2);
            var params = hits()[1];
            compare([params.t, params.ec, params.ea, params.dp],
                    ["event", "Navegação", "Fechou Configuração de pastas de Upload (Sem salvar)",
                     "Tela de Gerenciamento de Upload"]);
            verify(!params.hasOwnProperty("el"));
        }

        function test_closing_after_a_change_asks_first_even_when_the_list_is_back() {
            openWith([["C:/a", ""]]);
            view().chooseFolder("file:///C:/b");
            QmlBridge.validateUploadFolderSignal(true, "NO_ERROR", "C:/b");
            mouseClick(findChild(rows()[1], "trashButton"));
            clickModalButton("removeConfirmationModal", "primary");
            tryCompare(modal("removeConfirmationModal"), "visible", false);
            compare(paths(), ["C:/a"]);
            compare(confirmButton().enabled, true);

            var alert = modal("uploadConfigChangedAlertModal");
            mouseClick(closeButton());
            tryCompare(alert, "opened", true);
            compare(alert.title, "Alteração na configuração de Upload");
            compare(alert.text, "Ao fechar, você irá perder qualquer alteração feita nesta tela. Deseja fechar mesmo assim?");
            clickModalButton("uploadConfigChangedAlertModal", "secondary");
            tryCompare(alert, "visible", false);
            compare(app.navigations, []);

            mouseClick(closeButton());
            clickModalButton("uploadConfigChangedAlertModal", "primary");
            tryCompare(alert, "visible", false);
            compare(app.navigations, ["Config"]);
            compare(app.temp, {});
            tryCompare(testCase, "hitCount", 2);
            compare(hits()[1].ea, "Fechou Configuração de pastas de Upload (Sem salvar)");
        }
    }
}
