import QtQuick 2.12
import QtTest 1.12
import "qrc:/qml/services"
import "qrc:/qml/constants/texts.js" as Texts
import "../support/folder-questions.js" as Questions
import "../support/analytics-hits.js" as AnalyticsHits

// The bridge's result signals reach every screen alive. Runs the real
// window: a screen asks, the user may move on, then the answer comes, and
// only the screen that asked, while it still waits, acts on it.
TestCase {
    id: testCase
    name: "Answers"
    when: windowShown

    property var window: null
    // Each test gets a client id of its own, so that a hit still in flight
    // from an earlier test is never taken for one of this test.
    property int run: 0
    property string macAddress
    // The screens the stack showed, in order, since the window opened.
    property var screensShown: []

    readonly property string savedUpload: '[{"code":"","path":"C:/in"}]'
    readonly property string savedDownload: "C:/out"
    readonly property var downloadWriteError: Texts.Main.Modals.DownloadWritingPermissionError
    readonly property var folderWriteError: Texts.General.Modals.WritingPermissionError

    function init() {
        // Every logout gets its answer: one an earlier test left waiting
        // gets it now, before any screen exists.
        if (LogoutRequest.isPending)
            QmlBridge.logoutSignal(false, "UNKNOWN_SERVER_ERROR");
        Questions.answerEveryQuestionLeft(FolderQuestions, QmlBridge);
        BridgeCalls.reset();
        run += 1;
        macAddress = "00:1A:2B:3C:6D:" + run;
        QmlBridge.macAddress = macAddress;
        QmlBridge.isAuthenticated = true;
        QmlBridge.isMainTourViewed = true;
        QmlBridge.isConfigTourViewed = true;
        QmlBridge.userEmail = "ana@veldana.example";
        QmlBridge.uploadFolderPaths = savedUpload;
        QmlBridge.downloadFolderPath = savedDownload;
        var component = Qt.createComponent("qrc:/qml/main.qml");
        compare(component.status, Component.Ready, component.errorString());
        window = component.createObject(null, {});
        verify(window !== null);
        screensShown = [];
        stack().currentItemChanged.connect(function () {
            if (stack().currentItem)
                screensShown.push(screenName());
        });
    }

    function cleanup() {
        window.destroy();
        window = null;
    }

    function stack() {
        return findChild(window.contentItem, "stack");
    }

    function current() {
        return stack().currentItem;
    }

    function shown(objectName) {
        return findChild(current(), objectName);
    }

    function screenName() {
        return String(current()).replace(/Presenter.*$/, "");
    }

    // The hits of this test, in order of arrival.
    function hits() {
        return AnalyticsHits.hits(HttpServer.requests, macAddress);
    }

    function eventsOf(action) {
        return hits().filter(function (params) {
            return params.t === "event" && params.ea === action;
        });
    }

    function pageViewsOf(page) {
        return hits().filter(function (params) {
            return params.t === "pageview" && params.dp === page;
        });
    }

    // Navigates as the screens do and waits until the screen left is gone,
    // so that an answer after this reaches only the screen shown.
    function goTo(screen) {
        var previous = current();
        var gone = false;
        if (previous)
            previous.Component.destruction.connect(function () { gone = true; });
        window.navigateTo(screen);
        tryVerify(function () { return gone && !stack().busy; }, 5000, "left for " + screen);
        compare(screenName(), screen);
    }

    // --- folder validations ---------------------------------------------

    // What the 30-minute timer of the main screen calls.
    function mainChecksDownload() {
        goTo("Main");
        current().model.validateDownloadFolder(savedDownload);
    }

    function configChoosesUpload() {
        goTo("Config");
        shown("configView").acceptUploadFolder("file:///C:/nova");
    }

    function configChoosesDownload() {
        goTo("Config");
        shown("configView").acceptDownloadFolder("file:///D:/nova");
    }

    function listChoosesUpload() {
        goTo("ManageUpload");
        shown("manageUploadView").chooseFolder("file:///C:/nova");
    }

    // What the shown screen did with an answer: the marks and modals it
    // shows, the folders it added.
    function reactions() {
        var seen = [];
        var screen = screenName();
        if (screen === "Main") {
            if (shown("folderValidationErrorModal").visible)
                seen.push(shown("folderValidationErrorModal").title);
        } else if (screen === "Config") {
            var uploads = (shown("configView").uploadFolders || []).map(function (folder) {
                return folder.path;
            });
            if (JSON.stringify(uploads) !== JSON.stringify(["C:/in"]))
                seen.push("upload " + uploads.join(", "));
            if (shown("configView").downloadFolder !== savedDownload)
                seen.push("download " + shown("configView").downloadFolder);
            if (shown("configView").hasUnsavedChanges)
                seen.push("Alterações não salvas");
            if (shown("btnSave").enabled)
                seen.push("Salvar");
            if (shown("changeDownloadConfigModal").visible)
                seen.push(shown("changeDownloadConfigModal").title);
            if (shown("genericErrorModal").visible)
                seen.push(shown("genericErrorModal").title);
        } else if (screen === "ManageUpload") {
            shown("manageUploadView").uploadFolders.slice(1).forEach(function (folder) {
                seen.push("added " + folder.path);
            });
            if (shown("errorModal").visible)
                seen.push(shown("errorModal").title);
        }
        return seen;
    }

    // Who asked, where the user went before the answer came, the answer
    // (success, code, folder as the bridge returns it) and what the screen
    // shown then does with it.
    function test_a_folder_validation_reaches_only_the_screen_that_asked_data() {
        var accepted = [true, "NO_ERROR"];
        var refused = [false, "NO_WRITE_PERMISSION"];
        return [
            { tag: "main check, answered on the main screen", ask: mainChecksDownload, route: [],
              signal: "validateDownloadFolderSignal", answer: refused.concat(["C:/out"]),
              shows: [downloadWriteError.TITLE] },
            { tag: "main check, answered on the configuration", ask: mainChecksDownload, route: ["Config"],
              signal: "validateDownloadFolderSignal", answer: accepted.concat(["C:/out"]), shows: [] },
            { tag: "main check refused, answered on the configuration", ask: mainChecksDownload, route: ["Config"],
              signal: "validateDownloadFolderSignal", answer: refused.concat(["C:/out"]), shows: [] },
            { tag: "download choice, answered on the same configuration", ask: configChoosesDownload, route: [],
              signal: "validateDownloadFolderSignal", answer: accepted.concat(["D:/nova"]),
              shows: ["download D:/nova", "Alterações não salvas", "Salvar",
                      Texts.Config.Modals.ChangeDownloadConfig.TITLE] },
            { tag: "download choice, answered on a new configuration", ask: configChoosesDownload,
              route: ["ManageUpload", "Config"], signal: "validateDownloadFolderSignal",
              answer: accepted.concat(["D:/nova"]), shows: [] },
            { tag: "download choice, answered for a folder it did not ask about", ask: configChoosesDownload,
              route: [], signal: "validateDownloadFolderSignal", answer: accepted.concat(["D:/outra"]), shows: [] },
            { tag: "upload choice, answered on the same configuration", ask: configChoosesUpload, route: [],
              signal: "validateUploadFolderSignal", answer: refused.concat(["C:/nova"]),
              shows: [folderWriteError.TITLE] },
            { tag: "upload choice, answered on the folder list", ask: configChoosesUpload, route: ["ManageUpload"],
              signal: "validateUploadFolderSignal", answer: accepted.concat(["C:/nova"]), shows: [] },
            { tag: "folder list choice, answered on the same list", ask: listChoosesUpload, route: [],
              signal: "validateUploadFolderSignal", answer: accepted.concat(["C:/nova"]), shows: ["added C:/nova"] },
            { tag: "folder list choice, answered on the configuration", ask: listChoosesUpload, route: ["Config"],
              signal: "validateUploadFolderSignal", answer: accepted.concat(["C:/nova"]), shows: [] },
            { tag: "folder list choice refused, answered on the configuration", ask: listChoosesUpload,
              route: ["Config"], signal: "validateUploadFolderSignal", answer: refused.concat(["C:/nova"]), shows: [] }
        ];
    }

    function test_a_folder_validation_reaches_only_the_screen_that_asked(data) {
        data.ask();
        data.route.forEach(goTo);
        compare(reactions(), [], "nothing before the answer");
        QmlBridge[data.signal].apply(QmlBridge, data.answer);
        compare(reactions(), data.shows);
        if (data.shows.length === 0)
            compare(JSON.stringify(window.temp), "{}", "the unsaved choice untouched");
    }

    // On the configuration screen, a choice on a card's chooser.
    function choosesUpload(folder) {
        return function () { shown("configView").acceptUploadFolder("file:///" + folder); };
    }

    function choosesDownload(folder) {
        return function () { shown("configView").acceptDownloadFolder("file:///" + folder); };
    }

    // The folder choice events sent, [action, label], in order of arrival.
    function choiceEvents() {
        return hits().filter(function (params) {
            return params.t === "event" && (params.ec === "Upload" || params.ec === "Download");
        }).map(function (params) {
            return [params.ea, params.el];
        });
    }

    // Questions on the configuration screen's cards and across the window:
    // what is asked and where the user goes, the bridge's answers in order
    // (success, code, folder as the bridge returns it), then what the screen
    // shown does, its unsaved choice and the folder choice events sent.
    function test_an_answer_acts_only_for_its_own_live_question_data() {
        var uploadOk = function (folder) { return ["validateUploadFolderSignal", true, "NO_ERROR", folder]; };
        var uploadRefused = function (folder) {
            return ["validateUploadFolderSignal", false, "NO_WRITE_PERMISSION", folder];
        };
        var downloadOk = function (folder) { return ["validateDownloadFolderSignal", true, "NO_ERROR", folder]; };
        var downloadRefused = function (folder) {
            return ["validateDownloadFolderSignal", false, "NO_WRITE_PERMISSION", folder];
        };
        var unsaved = ["Alterações não salvas", "Salvar"];
        var webSettings = Texts.Config.Modals.ChangeDownloadConfig.TITLE;
        var uploadChosen = "Pasta de upload selecionada com sucesso";
        var downloadChosen = "Pasta de download selecionada com sucesso";
        return [
            { tag: "upload card, the replaced choice answered last",
              steps: [toConfig, choosesUpload("C:/a"), choosesUpload("C:/b")],
              answers: [uploadOk("C:/b"), uploadOk("C:/a")], shows: ["upload C:/b"].concat(unsaved),
              temp: { uploadFolders: [{ path: "C:/b", code: null }], unsavedChanges: true },
              events: [[uploadChosen, "C:/b"]] },
            { tag: "upload card, the replaced choice refused last",
              steps: [toConfig, choosesUpload("C:/a"), choosesUpload("C:/b")],
              answers: [uploadOk("C:/b"), uploadRefused("C:/a")], shows: ["upload C:/b"].concat(unsaved),
              temp: { uploadFolders: [{ path: "C:/b", code: null }], unsavedChanges: true },
              events: [[uploadChosen, "C:/b"]] },
            { tag: "upload card, one folder chosen twice",
              steps: [toConfig, choosesUpload("C:/a"), choosesUpload("C:/a")],
              answers: [uploadRefused("C:/a"), uploadOk("C:/a")], shows: ["upload C:/a"].concat(unsaved),
              temp: { uploadFolders: [{ path: "C:/a", code: null }], unsavedChanges: true },
              events: [[uploadChosen, "C:/a"]] },
            { tag: "download card, the replaced choice answered last",
              steps: [toConfig, choosesDownload("D:/a"), choosesDownload("D:/b")],
              answers: [downloadOk("D:/b"), downloadOk("D:/a")],
              shows: ["download D:/b"].concat(unsaved, [webSettings]),
              temp: { downloadFolder: "D:/b", unsavedChanges: true }, events: [[downloadChosen, "D:/b"]] },
            { tag: "download card, the replaced choice refused last",
              steps: [toConfig, choosesDownload("D:/a"), choosesDownload("D:/b")],
              answers: [downloadOk("D:/b"), downloadRefused("D:/a")],
              shows: ["download D:/b"].concat(unsaved, [webSettings]),
              temp: { downloadFolder: "D:/b", unsavedChanges: true }, events: [[downloadChosen, "D:/b"]] },
            { tag: "the left main screen's check answered first",
              steps: [mainChecksDownload, toConfig, choosesDownload("C:/out")],
              answers: [downloadRefused("C:/out"), downloadOk("C:/out")], shows: unsaved.concat([webSettings]),
              temp: { downloadFolder: "C:/out", unsavedChanges: true }, events: [[downloadChosen, "C:/out"]] },
            { tag: "the left folder list's choice answered first",
              steps: [listChoosesUpload, toConfig, choosesUpload("C:/nova")],
              answers: [uploadOk("C:/nova"), uploadRefused("C:/nova")], shows: [folderWriteError.TITLE], temp: {},
              events: [["Pasta de upload selecionada com erro", "C:/nova - " + folderWriteError.DESCRIPTION]] }
        ];
    }

    function test_an_answer_acts_only_for_its_own_live_question(data) {
        data.steps.forEach(function (step) { step(); });
        data.answers.forEach(function (answer) {
            QmlBridge[answer[0]].apply(QmlBridge, answer.slice(1));
        });
        compare(reactions(), data.shows);
        compare(JSON.stringify(window.temp), JSON.stringify(data.temp));
        tryVerify(function () { return choiceEvents().length >= data.events.length; });
        compare(choiceEvents(), data.events);
    }

    // --- logouts ----------------------------------------------------------

    function buttonIn(parent, label) {
        if (!parent)
            return null;
        if (parent.text === label && parent.clicked !== undefined && parent.isLoading !== undefined)
            return parent;
        var kids = parent.children || [];
        for (var i = 0; i < kids.length; ++i) {
            var found = buttonIn(kids[i], label);
            if (found)
                return found;
        }
        return null;
    }

    function click(modal, label) {
        tryCompare(modal, "opened", true);
        var button = buttonIn(modal.contentItem, label);
        verify(button !== null, label);
        mouseClick(button);
    }

    // "Sim, desejo" of the logout question on the shown screen.
    function confirmLogout() {
        var question = shown("logoutModal");
        if (!question.visible)
            question.open();
        click(question, Texts.General.Modals.LogoutAlert.SECONDARY);
    }

    // "Ir para Login" of the session-lost modal, opened by the next status.
    function goToLogin() {
        QmlBridge.isAuthenticated = false;
        QmlBridge.uploadStatusSignal("STATUS_DEFAULT", 0, 0, false);
        var modal = shown("authenticationErrorModal");
        click(modal, Texts.Main.Modals.AuthenticationLost.PRIMARY);
        tryCompare(modal, "visible", false);
    }

    function loggedOut() {
        QmlBridge.logoutSignal(true, "NO_ERROR");
    }

    function refused() {
        QmlBridge.logoutSignal(false, "UNKNOWN_SERVER_ERROR");
    }

    function logsIn() {
        compare(screenName(), "Auth");
        QmlBridge.isAuthenticated = true;
        QmlBridge.authenticateSignal(true, "");
        tryVerify(function () { return !stack().busy; });
    }

    // A login that the engine reports while a logout waits for its answer.
    function logsInMeanwhile() {
        QmlBridge.isAuthenticated = true;
        QmlBridge.authenticateSignal(true, "");
    }

    function toMain() { goTo("Main"); }
    function toConfig() { goTo("Config"); }
    function toManageUpload() { goTo("ManageUpload"); }

    // An upload folder chosen and accepted on the configuration screen, not
    // saved: the session's unsaved choice.
    function choosesUnsaved() {
        shown("configView").acceptUploadFolder("file:///C:/nova");
        QmlBridge.validateUploadFolderSignal(true, "NO_ERROR", "C:/nova");
        verify(window.temp.unsavedChanges);
    }

    // The answer comes while the screen shown is left for the main one: both
    // are alive when it arrives, the one left destroyed only later. The main
    // screen may ask for a logout on its way in.
    function leavesForMain(mainAsks) {
        var leftAlive = true;
        current().Component.destruction.connect(function () { leftAlive = false; });
        window.navigateTo("Main");
        if (mainAsks)
            current().model.logout();
        loggedOut();
        verify(leftAlive, "the screen left still alive when the answer came");
        tryVerify(function () { return !stack().busy; });
    }

    function leavesForMainAnswered() { leavesForMain(false); }
    function leavesForMainAskingThere() { leavesForMain(true); }

    // Steps on the screens of one session, from the main screen: who asks
    // for a logout, where the user goes, when the answers come. Then how many
    // logouts reached the bridge and the screen shown.
    function test_a_logout_answer_ends_the_session_it_was_sent_in_data() {
        return [
            { tag: "asked once, answered", steps: [confirmLogout, loggedOut], calls: 1, screen: "Auth" },
            { tag: "confirmed twice", steps: [confirmLogout, confirmLogout, loggedOut], calls: 1, screen: "Auth" },
            { tag: "session lost over the question", steps: [confirmLogout, goToLogin, loggedOut],
              calls: 1, screen: "Auth" },
            { tag: "session lost twice", steps: [goToLogin, goToLogin, loggedOut], calls: 1, screen: "Auth" },
            { tag: "refused, then asked again", steps: [confirmLogout, refused, confirmLogout, loggedOut],
              calls: 2, screen: "Auth" },
            { tag: "answered after the user moved on", steps: [goToLogin, toConfig, confirmLogout, loggedOut],
              calls: 1, screen: "Auth" },
            { tag: "answered on a new main screen", steps: [goToLogin, toConfig, toMain, loggedOut],
              calls: 1, screen: "Auth" },
            { tag: "answered on a screen reached after the question", steps: [confirmLogout, toConfig, loggedOut],
              calls: 1, screen: "Auth" },
            { tag: "answered on the upload folder list",
              steps: [goToLogin, toConfig, choosesUnsaved, toManageUpload, loggedOut], calls: 1, screen: "Auth" },
            { tag: "asked on the configuration, answered on the upload folder list",
              steps: [toConfig, choosesUnsaved, confirmLogout, toManageUpload, loggedOut], calls: 1, screen: "Auth" },
            { tag: "answered while the screen shown is being left",
              steps: [goToLogin, toConfig, choosesUnsaved, leavesForMainAnswered], calls: 1, screen: "Auth" },
            { tag: "asked on the screen being left, answered as the next one shows",
              steps: [toConfig, choosesUnsaved, confirmLogout, leavesForMainAnswered], calls: 1, screen: "Auth" },
            { tag: "asked on the screen coming in, answered while the one left is alive",
              steps: [toConfig, choosesUnsaved, leavesForMainAskingThere], calls: 1, screen: "Auth" },
            { tag: "a login between the question and its answer", steps: [goToLogin, logsInMeanwhile, loggedOut],
              calls: 1, screen: "Main" },
            { tag: "a second answer after a new login", steps: [confirmLogout, loggedOut, logsIn, loggedOut],
              calls: 1, screen: "Main" }
        ];
    }

    function test_a_logout_answer_ends_the_session_it_was_sent_in(data) {
        goTo("Main");
        data.steps.forEach(function (step) { step(); });
        compare(BridgeCalls.callsOf("logout").length, data.calls);
        compare(screenName(), data.screen);
        if (data.screen !== "Auth")
            return;
        compare(screensShown.filter(function (screen) { return screen === "Auth"; }).length, 1,
                "the login screen shown once");
        compare(JSON.stringify(window.temp), "{}", "the session's unsaved choice gone with it");
        // The event goes out before the login screen opens.
        tryVerify(function () { return pageViewsOf("Tela de Login").length > 0; });
        tryVerify(function () { return eventsOf("Logout com sucesso").length > 0; });
        compare(eventsOf("Logout com sucesso").length, 1);
    }

    // Busy as "Salvar" is while saving: a spinner beside its label, and
    // clicks refused; on every screen of the session, until the answer.
    function test_the_confirmation_is_busy_while_a_logout_is_under_way() {
        goTo("Main");
        confirmLogout();
        var label = Texts.General.Modals.LogoutAlert.SECONDARY;
        var button = buttonIn(shown("logoutModal").contentItem, label);
        compare(button.isLoading, true);
        compare(button.loadingText, label);

        goTo("Config");
        var question = shown("logoutModal");
        var confirmed = 0;
        question.logoutConfirmed.connect(function () { confirmed += 1; });
        question.open();
        tryCompare(question, "opened", true);
        button = buttonIn(question.contentItem, label);
        compare(button.isLoading, true, "a logout asked on another screen is still under way");
        mouseClick(button);
        compare(confirmed, 0, "a busy confirmation takes no click");

        refused();
        compare(button.isLoading, false);
        mouseClick(button);
        compare(confirmed, 1);
        compare(BridgeCalls.callsOf("logout").length, 2);
    }
}
