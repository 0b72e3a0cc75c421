import QtQuick 2.12
import QtTest 1.12
import "qrc:/qml/screens/Main"
import "qrc:/qml/components"
import "qrc:/qml/services"
import "../support/folder-questions.js" as Questions
import "../support/analytics-hits.js" as AnalyticsHits

// Stands in for the window: presenters reach it by this id.
Item {
    id: app
    width: 670
    height: 524

    property var navigations: []

    function navigateTo(screen) {
        navigations.push(screen);
    }

    Component {
        id: mainComponent
        MainPresenter {
            anchors.fill: parent
        }
    }

    TestCase {
        id: testCase
        name: "MainScreen"
        when: windowShown

        // Each test gets a client id of its own, so that a hit still in
        // flight from an earlier test is never taken for one of this test.
        property int run: 0
        property string macAddress
        property var presenter
        readonly property string oneFolder: '[{"code":"","path":"C:/in"}]'

        function init() {
            Questions.answerEveryQuestionLeft(FolderQuestions, QmlBridge);
            BridgeCalls.reset();
            run += 1;
            macAddress = "00:1A:2B:3C:4D:" + run;
            QmlBridge.macAddress = macAddress;
            QmlBridge.isAuthenticated = true;
            QmlBridge.isMainTourViewed = true;
            QmlBridge.hostName = "ESTACAO-01";
            QmlBridge.userEmail = "ana@veldana.example";
            QmlBridge.webDetailLink = "https://veldana.example/maquinas/42";
            // "Ver Logs" opens only an existing folder; the bridge writes
            // "file:///" and the engine's path, and the desktop receives
            // that folder's address.
            QmlBridge.logsPath = "file:///" + ArtifactsDir;
            QmlBridge.uploadFolderPaths = oneFolder;
            QmlBridge.downloadFolderPath = "C:/out";
            OpenedUrls.clear();
            app.navigations = [];
            presenter = null;
        }

        // Opens the screen on the bridge as it stands; the 30-minute checks
        // stay out of the way unless a test shortens them.
        function openMain(props) {
            var initial = { tourDelayMs: 10, folderCheckIntervalMs: 3600000 };
            for (var key in props)
                initial[key] = props[key];
            presenter = createTemporaryObject(mainComponent, app, initial);
            verify(presenter !== null);
            tryCompare(testCase, "hitCount", 2);
            return presenter;
        }

        function view() { return findChild(presenter, "mainView"); }
        function named(name) { return findChild(presenter, name); }
        function uploadCard() { return named("uploadSection").item; }
        function downloadCard() { return named("downloadSectionLoader").item; }

        function tick(upload, download) {
            QmlBridge.uploadStatusSignal(upload.status, upload.sent || 0, upload.total || 0, upload.error || false);
            QmlBridge.downloadStatusSignal(download.status, download.downloaded || 0);
        }

        // The hits of this test, in order of arrival.
        function hits() {
            return AnalyticsHits.hits(HttpServer.requests, macAddress);
        }

        readonly property int hitCount: hits().length

        function events() {
            return hits().filter(function (params) {
                return params.t === "event";
            });
        }

        // The first item under parent (itself included) for which test holds.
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

        function buttonIn(parent, label) {
            return findItem(parent, function (item) {
                return item.text === label && item.clicked !== undefined && item.isBlocked !== undefined;
            });
        }

        function clickModalButton(modal, label) {
            verify(modal.opened, modal.objectName + " is open");
            var button = buttonIn(modal.contentItem, label);
            verify(button !== null, "button " + label + " in " + modal.objectName);
            mouseClick(button);
        }

        // --- cards ---------------------------------------------------------

        function test_card_choice_data() {
            return [
                { tag: "both configured", uploads: oneFolder, download: "C:/out",
                  upload: "uploadSectionCard", downloadCard: "downloadSectionCard" },
                { tag: "upload list null", uploads: "null", download: "C:/out",
                  upload: "uploadNotConfigured", downloadCard: "downloadSectionCard" },
                { tag: "upload list empty", uploads: "[]", download: "C:/out",
                  upload: "uploadNotConfigured", downloadCard: "downloadSectionCard" },
                { tag: "no download folder", uploads: oneFolder, download: "",
                  upload: "uploadSectionCard", downloadCard: "downloadNotConfigured" },
                { tag: "nothing configured", uploads: "null", download: "",
                  upload: "uploadNotConfigured", downloadCard: "downloadNotConfigured" }
            ];
        }

        function test_card_choice(data) {
            QmlBridge.uploadFolderPaths = data.uploads;
            QmlBridge.downloadFolderPath = data.download;
            openMain();
            compare(uploadCard().objectName, data.upload);
            compare(downloadCard().objectName, data.downloadCard);
        }

        function test_cards_carry_their_own_title_and_description_data() {
            return [
                { tag: "configured", uploads: oneFolder, download: "C:/out",
                  uploadText: "Status de envio de seus arquivos para o Veldana.",
                  downloadText: "Status dos documentos baixados do Veldana para seu computador." },
                { tag: "not configured", uploads: "null", download: "",
                  uploadText: "Você ainda não configurou o módulo de upload de documentos.",
                  downloadText: "Você ainda não configurou o módulo de download de documentos." }
            ];
        }

        function test_cards_carry_their_own_title_and_description(data) {
            QmlBridge.uploadFolderPaths = data.uploads;
            QmlBridge.downloadFolderPath = data.download;
            openMain();
            compare(findChild(uploadCard(), "sectionTitle").text, "Upload de Arquivos");
            compare(findChild(uploadCard(), "sectionDescription").text, data.uploadText);
            compare(findChild(downloadCard(), "sectionTitle").text, "Download de Documentos");
            compare(findChild(downloadCard(), "sectionDescription").text, data.downloadText);
        }

        function test_upload_card_follows_the_list_and_download_card_stays() {
            openMain();
            compare(uploadCard().objectName, "uploadSectionCard");
            QmlBridge.uploadFolderPaths = "null";
            compare(uploadCard().objectName, "uploadNotConfigured");
            QmlBridge.uploadFolderPaths = '[{"code":"","path":"C:/a"},{"code":"","path":"C:/b"}]';
            compare(uploadCard().objectName, "uploadSectionCard");
            QmlBridge.downloadFolderPath = "";
            compare(downloadCard().objectName, "downloadSectionCard", "chosen once, at opening");
        }

        function test_not_configured_links_go_to_config() {
            QmlBridge.uploadFolderPaths = "null";
            QmlBridge.downloadFolderPath = "";
            openMain();
            mouseClick(findChild(uploadCard(), "configLink"));
            mouseClick(findChild(downloadCard(), "configLink"));
            compare(app.navigations, ["Config", "Config"]);
            compare(events().length, 0, "the cards' links send nothing");
        }

        function test_pill_follows_the_status_data() {
            return [
                { tag: "finished", status: "STATUS_FINISHED", pill: SyncProgress.Status.Success,
                  upload: "Envio finalizado", download: "Download finalizado", counter: false },
                { tag: "processing", status: "STATUS_PROCESSING", pill: SyncProgress.Status.Loading,
                  upload: "Enviando arquivos", download: "Baixando arquivos", counter: true },
                { tag: "unknown error", status: "STATUS_ERROR_UNKNOWN", pill: SyncProgress.Status.Error,
                  upload: "Envio interrompido", download: "Download interrompido", counter: true },
                { tag: "connection error", status: "STATUS_ERROR_CONNECTION", pill: SyncProgress.Status.Error,
                  upload: "Envio interrompido", download: "Download interrompido", counter: true },
                { tag: "default", status: "STATUS_DEFAULT", pill: SyncProgress.Status.Default,
                  upload: "Buscando arquivos", download: "Buscando documentos", counter: false },
                { tag: "empty", status: "", pill: SyncProgress.Status.Default,
                  upload: "Buscando arquivos", download: "Buscando documentos", counter: false },
                { tag: "unknown text", status: "STATUS_SOMETHING_NEW", pill: SyncProgress.Status.Default,
                  upload: "Buscando arquivos", download: "Buscando documentos", counter: false }
            ];
        }

        function pillLabel(card) {
            var pill = findChild(card, "syncProgress");
            return findItem(pill, function (item) {
                return item.text !== undefined && item.text !== "" && item.lineHeight === 22;
            }).text;
        }

        function test_pill_follows_the_status(data) {
            openMain();
            tick({ status: data.status, sent: 3, total: 7 }, { status: data.status, downloaded: 5 });
            var upload = uploadCard();
            var download = downloadCard();
            compare(findChild(upload, "syncProgress").status, data.pill);
            compare(findChild(download, "syncProgress").status, data.pill);
            compare(pillLabel(upload), data.upload);
            compare(pillLabel(download), data.download);
            compare(findChild(upload, "sendingStatusInfo").visible, data.counter);
            compare(findChild(download, "downloadStatusInfo").visible, data.counter);
            compare(findChild(upload, "sendSuccessWarning").visible, false);
        }

        function test_counters_carry_the_numbers_in_order() {
            openMain();
            tick({ status: "STATUS_PROCESSING", sent: 3, total: 7 }, { status: "STATUS_PROCESSING", downloaded: 12 });
            compare(findChild(uploadCard(), "sendingStatusInfo").text,
                    "Arquivos XML / ZIP enviados hoje: <strong>3</strong> de <strong>7</strong>");
            compare(findChild(downloadCard(), "downloadStatusInfo").text, "Baixando <strong>12</strong> documentos");
        }

        function test_warning_replaces_the_counter_data() {
            return [
                { tag: "finished with document errors", status: "STATUS_FINISHED", error: true,
                  warning: true, counter: false },
                { tag: "finished without", status: "STATUS_FINISHED", error: false, warning: false, counter: false },
                { tag: "processing with document errors", status: "STATUS_PROCESSING", error: true,
                  warning: false, counter: true }
            ];
        }

        function test_warning_replaces_the_counter(data) {
            openMain();
            tick({ status: data.status, sent: 5, total: 6, error: data.error }, { status: "STATUS_DEFAULT" });
            var warning = findChild(uploadCard(), "sendSuccessWarning");
            compare(warning.visible, data.warning);
            compare(findChild(uploadCard(), "sendingStatusInfo").visible, data.counter);
            compare(findChild(warning, "warningTitle").text, "Um ou mais arquivos não foram enviados.");
            compare(findChild(warning, "warningTitle").color, "#f37640");
        }

        function test_cards_show_the_default_look_until_the_first_tick_and_after_a_rebuild() {
            openMain();
            compare(findChild(uploadCard(), "syncProgress").status, SyncProgress.Status.Default);
            compare(findChild(uploadCard(), "sendingStatusInfo").visible, false);
            compare(findChild(downloadCard(), "downloadStatusInfo").visible, false);
            tick({ status: "STATUS_PROCESSING", sent: 1, total: 2 }, { status: "STATUS_DEFAULT" });
            var before = uploadCard();
            QmlBridge.uploadFolderPaths = '[{"code":"","path":"C:/in"},{"code":"","path":"C:/b"}]';
            verify(uploadCard() !== before, "a change of the list builds the card again");
            compare(findChild(uploadCard(), "syncProgress").status, SyncProgress.Status.Loading,
                    "a rebuilt card shows the latest values at once");
            compare(findChild(uploadCard(), "sendingStatusInfo").text,
                    "Arquivos XML / ZIP enviados hoje: <strong>1</strong> de <strong>2</strong>");
        }

        function test_machine_name_and_menu_header_follow_the_bridge() {
            openMain();
            compare(named("computerName").text, "ESTACAO-01");
            compare(named("userMenu").menuText, "ana@veldana.example");
            QmlBridge.hostName = "ESTACAO-02";
            QmlBridge.userEmail = "bia@veldana.example";
            compare(named("computerName").text, "ESTACAO-02");
            compare(named("userMenu").menuText, "bia@veldana.example");
        }

        // --- folder health -------------------------------------------------

        function test_folder_health_at_opening_data() {
            return [
                { tag: "one folder without read permission",
                  uploads: '[{"code":"NO_READ_PERMISSION","path":"C:/in"}]', single: true, multi: false },
                { tag: "two of three folders in error",
                  uploads: '[{"code":"NO_VALID_FOLDER","path":"C:/a"},{"code":"","path":"C:/b"},'
                           + '{"code":"NO_WRITE_PERMISSION","path":"C:/c"}]',
                  single: false, multi: true,
                  text: "Não é possível fazer o upload dos arquivos de <strong>2 das 3 pastas configuradas</strong>. "
                        + "Esse problema pode ocorrer devido à falta de permissão de leitura ou porque a pasta não existe mais." },
                { tag: "one of two", uploads: '[{"code":"","path":"C:/a"},{"code":"NO_VALID_FOLDER","path":"C:/b"}]',
                  single: false, multi: true,
                  text: "Não é possível fazer o upload dos arquivos de <strong>1 das 2 pastas configuradas</strong>. "
                        + "Esse problema pode ocorrer devido à falta de permissão de leitura ou porque a pasta não existe mais." },
                { tag: "all healthy", uploads: '[{"code":"","path":"C:/a"},{"code":"","path":"C:/b"}]',
                  single: false, multi: false },
                { tag: "no upload folder", uploads: "null", single: false, multi: false }
            ];
        }

        function test_folder_health_at_opening(data) {
            QmlBridge.uploadFolderPaths = data.uploads;
            openMain();
            var single = named("singleUploadFolderErrorModal");
            var multi = named("multiUploadFolderErrorModal");
            tryCompare(single, "opened", data.single);
            tryCompare(multi, "opened", data.multi);
            if (data.multi) {
                compare(multi.title, "Atenção! Erro na configuração de pastas");
                compare(multi.text, data.text);
            }
            if (data.single)
                compare(single.title, "Atenção! Erro na configuração da pasta");
        }

        SignalSpy {
            id: singleShown
            signalName: "aboutToShow"
        }

        SignalSpy {
            id: singleHidden
            signalName: "aboutToHide"
        }

        // A check publishes the list with the codes emptied, then with the
        // codes found: an open modal closes and opens again, a closed one opens.
        function test_a_folder_check_closes_and_reopens_the_modal() {
            var faulty = '[{"code":"NO_READ_PERMISSION","path":"C:/in"}]';
            var emptied = '[{"code":"","path":"C:/in"}]';
            QmlBridge.uploadFolderPaths = faulty;
            openMain();
            var single = named("singleUploadFolderErrorModal");
            tryCompare(single, "opened", true);
            singleShown.target = single;
            singleHidden.target = single;
            singleShown.clear();
            singleHidden.clear();

            QmlBridge.uploadFolderPaths = emptied;
            QmlBridge.uploadFolderPaths = faulty;
            compare(singleHidden.count, 1);
            compare(singleShown.count, 1);
            tryCompare(single, "opened", true);

            clickModalButton(single, "Fechar");
            tryCompare(single, "visible", false);
            QmlBridge.uploadFolderPaths = emptied;
            QmlBridge.uploadFolderPaths = faulty;
            tryCompare(single, "opened", true, 5000, "a modal the user closed opens again");
            compare(singleShown.count, 2);

            QmlBridge.uploadFolderPaths = emptied;
            tryCompare(single, "visible", false, 5000, "all healthy closes it");
            QmlBridge.uploadFolderPaths = "null";
            compare(singleShown.count, 2, "null leaves the modals as they are");
        }

        function test_null_keeps_an_open_folder_modal() {
            QmlBridge.uploadFolderPaths = '[{"code":"","path":"C:/a"},{"code":"NO_VALID_FOLDER","path":"C:/b"}]';
            openMain();
            var multi = named("multiUploadFolderErrorModal");
            tryCompare(multi, "opened", true);
            QmlBridge.uploadFolderPaths = "null";
            wait(50);
            compare(multi.opened, true);
            compare(uploadCard().objectName, "uploadNotConfigured");
        }

        function test_folder_modals_lead_to_the_folder_screens() {
            QmlBridge.uploadFolderPaths = '[{"code":"NO_READ_PERMISSION","path":"C:/in"}]';
            openMain();
            var single = named("singleUploadFolderErrorModal");
            tryCompare(single, "opened", true);
            clickModalButton(single, "Corrigir agora");
            compare(app.navigations, ["Config"]);

            QmlBridge.uploadFolderPaths = '[{"code":"NO_READ_PERMISSION","path":"C:/a"},{"code":"","path":"C:/b"}]';
            var multi = named("multiUploadFolderErrorModal");
            tryCompare(multi, "opened", true);
            clickModalButton(multi, "Corrigir agora");
            compare(app.navigations, ["Config", "ManageUpload"]);
            compare(events().length, 0, "the folder modals send nothing");
        }

        // --- status tick: session and connection -------------------------

        // Records what the model tells the presenter, in order.
        function recordModel() {
            var log = [];
            var model = presenter.model;
            model.updateConnectionStatus.connect(function (isOnline) {
                log.push(isOnline ? "online" : "offline");
            });
            model.updateUploadProcessingStatus.connect(function (status) {
                log.push("upload " + status);
            });
            model.updateDownloadProcessingStatus.connect(function (status) {
                log.push("download " + status);
            });
            model.checkAuth.connect(function (isAuthenticated) {
                log.push("auth " + isAuthenticated);
            });
            return log;
        }

        function test_each_status_is_followed_by_a_session_check_read_at_that_moment() {
            openMain();
            var log = recordModel();
            QmlBridge.uploadStatusSignal("STATUS_ERROR_CONNECTION", 0, 0, false);
            QmlBridge.isAuthenticated = false;
            QmlBridge.downloadStatusSignal("STATUS_PROCESSING", 1);
            compare(log, ["offline", "upload STATUS_ERROR_CONNECTION", "auth true",
                          "download STATUS_PROCESSING", "auth false"]);
        }

        function test_a_lost_session_opens_its_modal_and_sends_an_event_per_status() {
            openMain();
            var modal = named("authenticationErrorModal");
            tick({ status: "STATUS_PROCESSING" }, { status: "STATUS_PROCESSING" });
            wait(50);
            compare(modal.opened, false);
            compare(events().length, 0);

            QmlBridge.isAuthenticated = false;
            tick({ status: "STATUS_PROCESSING" }, { status: "STATUS_PROCESSING" });
            tryCompare(modal, "opened", true);
            compare(modal.title, "Atenção! Erro de permissão");
            tick({ status: "STATUS_PROCESSING" }, { status: "STATUS_PROCESSING" });
            tryCompare(testCase, "hitCount", 2 + 4);
            events().forEach(function (params) {
                compare(params.ec, "Autenticação");
                compare(params.ea, "Ocorreu problema de autenticação durante sincronização");
                compare(params.dp, "Tela Principal");
                verify(!params.hasOwnProperty("el"));
            });
            compare(modal.opened, true, "an open modal stays open");
        }

        // The engine started again after a tick that failed: the next
        // session check that finds the session closes the modal, as the
        // connection modal closes when the connection comes back. Nothing is
        // sent for it, and no logout.
        function test_a_lost_session_modal_closes_once_the_session_is_back() {
            openMain();
            var modal = named("authenticationErrorModal");
            QmlBridge.isAuthenticated = false;
            tick({ status: "STATUS_PROCESSING" }, { status: "STATUS_PROCESSING" });
            tryCompare(modal, "opened", true);
            QmlBridge.isAuthenticated = true;
            tick({ status: "STATUS_PROCESSING" }, { status: "STATUS_PROCESSING" });
            tryCompare(modal, "visible", false);
            compare(BridgeCalls.callsOf("logout").length, 0);
            tryCompare(testCase, "hitCount", 2 + 2);
        }

        function test_a_lost_session_while_offline_opens_both_modals() {
            openMain();
            QmlBridge.isAuthenticated = false;
            tick({ status: "STATUS_ERROR_CONNECTION" }, { status: "STATUS_ERROR_CONNECTION" });
            tryCompare(named("connectionErrorModal"), "opened", true);
            tryCompare(named("authenticationErrorModal"), "opened", true);
        }

        function test_going_to_login_from_the_lost_session_logs_out() {
            openMain();
            QmlBridge.isAuthenticated = false;
            QmlBridge.uploadStatusSignal("STATUS_DEFAULT", 0, 0, false);
            var modal = named("authenticationErrorModal");
            tryCompare(modal, "opened", true);
            compare(buttonIn(modal.contentItem, "Fechar"), null, "no secondary button");
            clickModalButton(modal, "Ir para Login");
            tryCompare(modal, "visible", false);
            compare(BridgeCalls.callsOf("logout").length, 1);
            QmlBridge.logoutSignal(false, "UNKNOWN_SERVER_ERROR");
            compare(app.navigations, [], "a failed logout is ignored");
            QmlBridge.uploadStatusSignal("STATUS_DEFAULT", 0, 0, false);
            tryCompare(modal, "opened", true, 5000, "the next status opens it again");
        }

        SignalSpy {
            id: connectionShown
            signalName: "aboutToShow"
        }

        SignalSpy {
            id: connectionHidden
            signalName: "aboutToHide"
        }

        // Each entry of ticks is [upload status, download status]; the
        // indicator and the modal change only when the two together change.
        function test_connection_follows_both_directions_together_data() {
            var ok = "STATUS_PROCESSING";
            var lost = "STATUS_ERROR_CONNECTION";
            return [
                { tag: "only the upload side lost", ticks: [[lost, ok], [lost, ok]], online: false, shown: 1, hidden: 0 },
                { tag: "only the download side lost", ticks: [[ok, lost], [ok, lost], [ok, lost]],
                  online: false, shown: 1, hidden: 0 },
                { tag: "both lost", ticks: [[lost, lost]], online: false, shown: 1, hidden: 0 },
                // Between the two signals of the second tick neither side is
                // lost: the modal goes and comes back once, not at every tick.
                { tag: "lost side moves from upload to download", ticks: [[lost, ok], [ok, lost], [ok, lost]],
                  online: false, shown: 2, hidden: 1 },
                { tag: "back online", ticks: [[lost, ok], [ok, "STATUS_ERROR_UNKNOWN"]], online: true, shown: 1, hidden: 1 },
                { tag: "never lost", ticks: [[ok, ok], ["STATUS_ERROR_UNKNOWN", "STATUS_FINISHED"]],
                  online: true, shown: 0, hidden: 0 }
            ];
        }

        function test_connection_follows_both_directions_together(data) {
            openMain();
            var modal = named("connectionErrorModal");
            var indicator = named("connectionIndicator");
            compare(indicator.isOnline, true, "starts online");
            connectionShown.target = modal;
            connectionHidden.target = modal;
            connectionShown.clear();
            connectionHidden.clear();
            var reports = [];
            presenter.model.updateConnectionStatus.connect(function (isOnline) {
                reports.push(isOnline);
            });
            data.ticks.forEach(function (statuses) {
                tick({ status: statuses[0] }, { status: statuses[1] });
                if (!data.online)
                    compare(indicator.isOnline, false, "offline at the end of every tick");
            });
            compare(indicator.isOnline, data.online);
            compare(connectionShown.count, data.shown);
            compare(connectionHidden.count, data.hidden);
            compare(reports.length, data.shown + data.hidden, "one report per change");
            tryCompare(modal, "opened", !data.online);
            if (!data.online) {
                compare(modal.title, "Offline - Erro de conexão!");
                compare(modal.titleColor, "#E84545");
                compare(modal.showActions, false);
            }
        }

        // --- folder checks every 30 minutes --------------------------------

        function test_checks_wait_half_an_hour_by_default() {
            presenter = createTemporaryObject(mainComponent, app);
            compare(presenter.folderCheckIntervalMs, 1800000);
            compare(presenter.tourDelayMs, 200);
        }

        function test_folder_checks_run_only_for_configured_directions_data() {
            return [
                { tag: "both", uploads: oneFolder, download: "C:/out", upload: true, downloadChecked: true },
                { tag: "only upload", uploads: oneFolder, download: "", upload: true, downloadChecked: false },
                { tag: "only download", uploads: "null", download: "C:/out", upload: false, downloadChecked: true },
                { tag: "empty upload list", uploads: "[]", download: "", upload: true, downloadChecked: false },
                { tag: "nothing", uploads: "null", download: "", upload: false, downloadChecked: false }
            ];
        }

        function test_folder_checks_run_only_for_configured_directions(data) {
            QmlBridge.uploadFolderPaths = data.uploads;
            QmlBridge.downloadFolderPath = data.download;
            var opened = Date.now();
            presenter = createTemporaryObject(mainComponent, app, { tourDelayMs: 10, folderCheckIntervalMs: 150 });
            // The folder read at opening is the one checked.
            QmlBridge.downloadFolderPath = "C:/elsewhere";
            wait(40);
            // On a starved machine the interval may already be over; only judge when it is not.
            if (Date.now() - opened < 150)
                compare(BridgeCalls.calls.length, 0, "nothing before one full interval");
            tryVerify(function () {
                return (!data.upload || BridgeCalls.callsOf("checkUploadFolders").length >= 2)
                        && (!data.downloadChecked || BridgeCalls.callsOf("validateDownloadFolder").length >= 2);
            }, 5000, "every configured direction checked again and again");
            if (!data.upload || !data.downloadChecked)
                wait(400);
            compare(BridgeCalls.callsOf("checkUploadFolders").length > 0, data.upload);
            var downloadChecks = BridgeCalls.callsOf("validateDownloadFolder");
            compare(downloadChecks.length > 0, data.downloadChecked);
            downloadChecks.forEach(function (args) {
                compare(args, ["C:/out"]);
            });
        }

        function test_no_check_after_the_screen_is_left() {
            presenter = createTemporaryObject(mainComponent, app, { tourDelayMs: 10, folderCheckIntervalMs: 100 });
            presenter.destroy();
            wait(400);
            compare(BridgeCalls.calls.length, 0);
        }

        function test_download_folder_failure_shows_its_texts_data() {
            return [
                { tag: "no read permission", code: "NO_READ_PERMISSION",
                  title: "Atenção! Erro de permissão na pasta de Download",
                  text: "Não é possível baixar os arquivos para a pasta selecionada por falta de permissão. Dê permissão de leitura à pasta ou escolha uma nova pasta." },
                { tag: "no valid folder", code: "NO_VALID_FOLDER", title: "Atenção! Erro ao acessar a pasta",
                  text: "Não foi possível acessar a pasta selecionada para o download dos documentos pois ela está inacessível ou não existe mais. Verifique se as permissões foram alteradas ou escolha uma nova pasta." },
                { tag: "a code the table lacks", code: "DISK_ON_FIRE",
                  title: "Atenção! Erro interno na pasta de Download",
                  text: "Não é possível baixar os arquivos para a pasta selecionada por um erro interno. Tente configurar novamente ou fale com a gente em <strong><a href=\"mailto:?to=suporte@veldana.example\">suporte@veldana.example</a></strong>" }
            ];
        }

        // Opens the screen with its folder checks a few milliseconds apart.
        function openMainChecking() {
            return openMain({ folderCheckIntervalMs: 20 });
        }

        // Waits for the screen's next download folder check: only an
        // answer to a check of its own reaches it.
        function awaitDownloadCheck() {
            var asked = BridgeCalls.callsOf("validateDownloadFolder").length;
            tryVerify(function () { return BridgeCalls.callsOf("validateDownloadFolder").length > asked; });
        }

        function test_download_folder_failure_shows_its_texts(data) {
            openMainChecking();
            var modal = named("folderValidationErrorModal");
            awaitDownloadCheck();
            QmlBridge.validateDownloadFolderSignal(false, data.code, "C:/out");
            tryCompare(modal, "opened", true);
            compare(modal.title, data.title);
            compare(modal.text, data.text);
            tryCompare(testCase, "hitCount", 3);
            var params = events()[0];
            compare(params.ec, "Download");
            compare(params.ea, "Ocorreu problema de pasta de download durante sincronização");
            compare(params.el, data.text);
            compare(params.dp, "Tela Principal");
        }

        function test_download_folder_modal_buttons() {
            openMainChecking();
            var modal = named("folderValidationErrorModal");
            awaitDownloadCheck();
            QmlBridge.validateDownloadFolderSignal(true, "NO_ERROR", "C:/out");
            wait(50);
            compare(modal.opened, false, "a success is ignored");

            awaitDownloadCheck();
            QmlBridge.validateDownloadFolderSignal(false, "NO_WRITE_PERMISSION", "C:/out");
            tryCompare(modal, "opened", true);
            clickModalButton(modal, "Fechar");
            tryCompare(modal, "visible", false);
            compare(app.navigations, []);

            awaitDownloadCheck();
            QmlBridge.validateDownloadFolderSignal(false, "NO_WRITE_PERMISSION", "C:/out");
            tryCompare(modal, "opened", true);
            clickModalButton(modal, "Ir para Configurações");
            compare(app.navigations, ["Config"]);
            tryCompare(modal, "visible", false);
        }

        // --- user menu, details button, logout -----------------------------

        function openMenuAndClick(index) {
            var menu = named("userMenu");
            var list = findChild(menu, "list");
            mouseClick(menu);
            tryCompare(list, "opened", true);
            tryVerify(function () { return !isPolishScheduled(list.contentItem); }, 5000, "entries laid out");
            var entry = findChild(menu, "entryRepeater").itemAt(index);
            mouseClick(entry);
            tryCompare(list, "visible", false);
        }

        function test_menu_lists_the_seven_entries() {
            openMain();
            var menu = named("userMenu");
            compare(menu.actions.length, 7);
            var texts = [];
            for (var i = 0; i < menu.actions.length; ++i)
                texts.push(menu.actions[i].text);
            compare(texts, ["Configurações", "Ver detalhes no Veldana", "Tour", "Sobre o Software", "Ver Logs",
                            "Copyleft", "Sair"]);
            compare(menu.alertAction, menu.actions[6]);
            compare(menu.current, null);
        }

        function test_menu_entries_data() {
            return [
                { tag: "Configurações", index: 0, navigations: ["Config"], urls: [], action: null },
                { tag: "Ver detalhes no Veldana", index: 1, navigations: [],
                  urls: ["https://veldana.example/maquinas/42"], action: "Clicou para acessar plataforma" },
                { tag: "Sobre o Software", index: 3, navigations: [], urls: ["https://veldana.example/ajuda/trevolin"],
                  action: "Clicou para ler informações do App" },
                { tag: "Ver Logs", index: 4, navigations: [], urls: ["file://" + ArtifactsDir],
                  action: "Clicou para ver Logs" },
                { tag: "Copyleft", index: 5, navigations: [], urls: ["https://veldana.example/trevolin/licencas"],
                  action: "Clicou para ver Copy Left" },
                { tag: "Sair", index: 6, navigations: [], urls: [], action: null, logoutModal: true }
            ];
        }

        function test_menu_entries(data) {
            openMain();
            openMenuAndClick(data.index);
            compare(app.navigations, data.navigations);
            compare(OpenedUrls.urls, data.urls);
            compare(named("logoutModal").opened || named("logoutModal").visible, data.logoutModal === true);
            if (data.action) {
                tryCompare(testCase, "hitCount", 3);
                var params = events()[0];
                compare(params.ec, "Navegação");
                compare(params.ea, data.action);
                compare(params.dp, "Tela Principal");
            } else {
                wait(100);
                compare(events().length, 0);
            }
        }

        function test_details_button_opens_the_machine_page() {
            openMain();
            mouseClick(named("detailsButton"));
            compare(OpenedUrls.urls, ["https://veldana.example/maquinas/42"]);
            compare(named("detailsButton").text, "Ver detalhes no Veldana");
            tryCompare(testCase, "hitCount", 3);
            compare(events()[0].ea, "Clicou para acessar a plataforma por meio do botão de Detalhes");
            compare(events()[0].ec, "Navegação");
        }

        function test_logout_confirmation() {
            openMain();
            var modal = named("logoutModal");
            openMenuAndClick(6);
            tryCompare(modal, "opened", true);
            compare(modal.title, "Você deseja sair?");
            clickModalButton(modal, "Não");
            tryCompare(modal, "visible", false);
            compare(BridgeCalls.callsOf("logout").length, 0);

            openMenuAndClick(6);
            tryCompare(modal, "opened", true);
            clickModalButton(modal, "Sim, desejo");
            compare(BridgeCalls.callsOf("logout").length, 1);
            QmlBridge.logoutSignal(false, "UNKNOWN_SERVER_ERROR");
            wait(50);
            compare(modal.opened, true, "a failed logout leaves the confirmation open");
            compare(app.navigations, []);

            clickModalButton(modal, "Sim, desejo");
            QmlBridge.logoutSignal(true, "NO_ERROR");
            compare(app.navigations, ["Auth"]);
            tryCompare(testCase, "hitCount", 3);
            compare(events()[0].ec, "Autenticação");
            compare(events()[0].ea, "Logout com sucesso");
            compare(events()[0].dp, "Tela Principal");
        }

        // --- guided tour ---------------------------------------------------

        function tour() { return named("guidedTour"); }
        function step() { return tour().currentStepComponent; }
        function invitation() { return named("tourNotificationModal"); }

        function clickNext() { mouseClick(findChild(step(), "nextButton")); }
        function clickPrev() { mouseClick(findChild(step(), "prevAction").item); }
        function clickClose() { mouseClick(findChild(step(), "closeAction").item); }

        function startTourFromMenu() {
            openMenuAndClick(2);
            verify(step() !== null, "a step is shown");
        }

        function test_invitation_only_while_the_tour_is_not_viewed_data() {
            return [
                { tag: "not viewed", viewed: false, invited: true },
                { tag: "viewed", viewed: true, invited: false }
            ];
        }

        function test_invitation_only_while_the_tour_is_not_viewed(data) {
            QmlBridge.isMainTourViewed = data.viewed;
            openMain();
            if (data.invited) {
                tryCompare(invitation(), "opened", true);
                compare(invitation().title, "Tela Principal");
            } else {
                wait(100);
                compare(invitation().visible, false);
            }
            compare(step(), null, "no tour before the user asks for it");
        }

        function test_invitation_reads_the_flag_when_the_delay_ends() {
            QmlBridge.isMainTourViewed = false;
            openMain({ tourDelayMs: 150 });
            QmlBridge.isMainTourViewed = true;
            wait(300);
            compare(invitation().visible, false);
        }

        function test_accepting_starts_the_tour_and_marks_it_once() {
            QmlBridge.isMainTourViewed = false;
            openMain();
            tryCompare(invitation(), "opened", true);
            clickModalButton(invitation(), "Começar o Tour");
            tryCompare(invitation(), "visible", false);
            compare(step().chipInfo, "01/06");
            compare(BridgeCalls.callsOf("setMainTourIsViewed").length, 1);
            // The bridge sets its flag once the slot was called.
            QmlBridge.isMainTourViewed = true;
            clickClose();
            compare(step(), null);
            startTourFromMenu();
            compare(step().chipInfo, "01/06");
            compare(BridgeCalls.callsOf("setMainTourIsViewed").length, 1, "marked once");
            wait(100);
            compare(events().length, 1, "the invitation's buttons send nothing");
            compare(events()[0].ea, "Clicou para iniciar Tour Principal");
            compare(events()[0].ec, "Navegação");
        }

        function test_declining_marks_the_tour_without_showing_it() {
            QmlBridge.isMainTourViewed = false;
            openMain();
            tryCompare(invitation(), "opened", true);
            clickModalButton(invitation(), "Sair");
            tryCompare(invitation(), "visible", false);
            compare(step(), null);
            compare(BridgeCalls.callsOf("setMainTourIsViewed").length, 1);
            QmlBridge.isMainTourViewed = true;
            startTourFromMenu();
            compare(BridgeCalls.callsOf("setMainTourIsViewed").length, 1);
        }

        function test_the_six_steps_in_order() {
            openMain();
            var expected = [
                { chip: "01/06", title: "Nome da máquina", ref: "title", prev: "", next: "Avançar", width: 239 },
                { chip: "02/06", title: "Status da integração", ref: "connectionStatus", prev: "Voltar",
                  next: "Avançar", width: 239 },
                { chip: "03/06", title: "Acompanhando o Upload", ref: "uploadSection", prev: "Voltar",
                  next: "Avançar", width: 240 },
                { chip: "04/06", title: "Acompanhando o Download", ref: "downloadSectionLoader", prev: "Voltar",
                  next: "Avançar", width: 240 },
                { chip: "05/06", title: "Detalhes do processamento", ref: "btnDetails", prev: "Voltar",
                  next: "Avançar", width: 260 },
                { chip: "06/06", title: "Menu do usuário", ref: "menu", prev: "Voltar", next: "Finalizar", width: 260 }
            ];
            startTourFromMenu();
            var previousRef = null;
            expected.forEach(function (want, index) {
                var shown = step();
                compare(shown.chipInfo, want.chip);
                compare(shown.title, want.title);
                compare(shown.ref.objectName, want.ref);
                compare(shown.prevLabel, want.prev);
                compare(shown.nextLabel, want.next);
                compare(findChild(shown, "card").width, want.width);
                compare(shown.parent, named("content"));
                compare(shown.ref.z, 150, want.ref + " raised above the veil");
                if (previousRef)
                    compare(previousRef.z, 0, "the previous target back in place");
                compare(tour().stepIndex, index);
                previousRef = shown.ref;
                clickNext();
            });
            compare(step(), null, "Finalizar ends the tour");
            compare(tour().stepIndex, 0);
            compare(previousRef.z, 0);
        }

        function test_steps_block_the_menu_and_the_details_button() {
            openMain();
            startTourFromMenu();
            for (var i = 0; i < 4; ++i)
                clickNext();
            compare(step().chipInfo, "05/06");
            compare(named("detailsButton").isBlocked, true);
            mouseClick(named("detailsButton"));
            compare(OpenedUrls.urls, [], "the lit details button does not react");
            clickNext();
            compare(named("detailsButton").isBlocked, false);
            compare(named("userMenu").isBlocked, true);
            mouseClick(named("userMenu"));
            wait(50);
            compare(findChild(named("userMenu"), "list").visible, false, "the menu cannot be opened");
            clickNext();
            compare(named("userMenu").isBlocked, false);
            mouseClick(named("detailsButton"));
            compare(OpenedUrls.urls, ["https://veldana.example/maquinas/42"]);
        }

        function test_step_3_blocks_the_link_of_an_unconfigured_upload() {
            QmlBridge.uploadFolderPaths = "null";
            openMain();
            startTourFromMenu();
            clickNext();
            clickNext();
            compare(step().chipInfo, "03/06");
            compare(uploadCard().isBlocked, true);
            mouseClick(findChild(uploadCard(), "configLink"));
            compare(app.navigations, []);
            clickNext();
            compare(uploadCard().isBlocked, false);
            clickClose();
            mouseClick(findChild(uploadCard(), "configLink"));
            compare(app.navigations, ["Config"]);
        }

        function test_back_shows_the_previous_step_anew() {
            openMain();
            startTourFromMenu();
            var first = step();
            clickNext();
            compare(step().chipInfo, "02/06");
            clickPrev();
            compare(step().chipInfo, "01/06");
            verify(step() !== first, "created anew");
            compare(step().prevLabel, "");
            compare(findChild(step(), "prevAction").item.text, undefined, "no back button");
        }

        function test_closing_at_step_3_then_starting_again_begins_at_step_1() {
            openMain();
            startTourFromMenu();
            clickNext();
            clickNext();
            compare(step().chipInfo, "03/06");
            clickClose();
            compare(step(), null);
            compare(named("uploadSection").z, 0);
            startTourFromMenu();
            compare(step().chipInfo, "01/06");
        }

        function test_connection_modal_opens_above_a_tour_step() {
            openMain();
            startTourFromMenu();
            tick({ status: "STATUS_ERROR_CONNECTION" }, { status: "STATUS_PROCESSING" });
            tryCompare(named("connectionErrorModal"), "opened", true);
            verify(step().visible);
        }

        // --- analytics at opening ------------------------------------------

        function test_opening_sends_two_page_views() {
            openMain();
            wait(50);
            var views = hits();
            compare(views.length, 2);
            views.forEach(function (params) {
                compare(params.t, "pageview");
                compare(params.dp, "Tela Principal");
                compare(params.cid, macAddress);
            });
        }
    }
}
