import QtQuick 2.12
import QtTest 1.12
import "qrc:/qml/screens/Auth"
import "qrc:/qml/constants/addresses.js" as Address
import "../support/analytics-hits.js" as AnalyticsHits

// Stands in for the window: presenters reach it by this id. Each navigation
// records what the form showed at that moment.
Item {
    id: app
    width: 670
    height: 524

    property var navigations: []

    function navigateTo(screen) {
        navigations.push({
            screen: screen,
            email: testCase.emailField().text,
            password: testCase.passwordField().text,
            alert: testCase.view().errorMsg,
            loading: testCase.view().isLoading
        });
    }

    Component {
        id: authComponent
        AuthPresenter {
            anchors.fill: parent
        }
    }

    TestCase {
        id: testCase
        name: "AuthScreen"
        when: windowShown

        // Each test gets a client id of its own, so that a hit still in
        // flight from an earlier test is never taken for one of this test.
        property int run: 0
        property string macAddress
        readonly property string refusal: "Insira um email e um password válido"
        property var presenter

        function init() {
            BridgeCalls.reset();
            run += 1;
            macAddress = "00:1A:2B:3C:4D:" + run;
            QmlBridge.macAddress = macAddress;
            QmlBridge.uploadFolderPaths = "null";
            app.navigations = [];
            presenter = createTemporaryObject(authComponent, app);
            tryCompare(testCase, "hitCount", 1);
        }

        function view() { return findChild(presenter, "authView"); }
        function form() { return findChild(presenter, "loginForm"); }
        function button() { return findChild(presenter, "loginButton"); }
        function alertArea() { return findChild(presenter, "alertArea"); }
        function emailInput() { return findChild(presenter, "emailInput"); }
        function passwordInput() { return findChild(presenter, "passwordInput"); }
        function emailField() { return textFieldIn(emailInput()); }
        function passwordField() { return textFieldIn(passwordInput()); }

        function textFieldIn(item) {
            if (item.echoMode !== undefined)
                return item;
            for (var i = 0; i < item.children.length; ++i) {
                var found = textFieldIn(item.children[i]);
                if (found)
                    return found;
            }
            return null;
        }

        // Types like a user: one key press and release per character.
        // Characters outside ASCII have no key of their own here, so they are
        // inserted and followed by a harmless key release.
        function typeInto(field, text) {
            mouseClick(field);
            verify(field.activeFocus);
            var insertedLast = false;
            for (var i = 0; i < text.length; ++i) {
                insertedLast = text.charCodeAt(i) > 127;
                if (insertedLast)
                    field.insert(field.cursorPosition, text[i]);
                else
                    keyClick(text[i]);
            }
            if (insertedLast)
                keyClick(Qt.Key_End);
        }

        function fillForm(email, password) {
            if (email.length > 0)
                typeInto(emailField(), email);
            if (password.length > 0)
                typeInto(passwordField(), password);
        }

        function submitWith(how) {
            if (how === "Return in the password field") {
                mouseClick(passwordField());
                keyClick(Qt.Key_Return);
            } else if (how === "Enter in the e-mail field") {
                mouseClick(emailField());
                keyClick(Qt.Key_Enter);
            } else {
                mouseClick(button());
            }
        }

        function authenticateCalls() {
            return BridgeCalls.callsOf("authenticate");
        }

        function loginHappily() {
            fillForm("ana@veldana.example", "segredo");
            submitWith("Return in the password field");
            compare(authenticateCalls().length, 1);
        }

        // The hits of this test, in order of arrival.
        function hits() {
            return AnalyticsHits.hits(HttpServer.requests, macAddress);
        }

        readonly property int hitCount: hits().length

        function hitParams(index) {
            return hits()[index];
        }

        function test_opens_with_an_empty_idle_form() {
            compare(form().emailValue, "");
            compare(form().passwordValue, "");
            compare(form().invalidEmailMsg, "");
            compare(view().errorMsg, "");
            compare(view().isLoading, false);
            compare(button().enabled, false);
            compare(button().text, "Entrar");
            verify(!emailField().activeFocus);
            verify(!passwordField().activeFocus);
            compare(form().forgotPasswordUrl.length > 0, true);
        }

        function test_opening_sends_the_login_page_view_with_the_mac_address() {
            var params = hitParams(0);
            compare(params.t, "pageview");
            compare(params.dp, "Tela de Login");
            compare(params.cid, macAddress);
        }

        function test_button_follows_both_fields_data() {
            return [
                { tag: "both empty", email: "", password: "", enabled: false },
                { tag: "only an e-mail", email: "a", password: "", enabled: false },
                { tag: "only a password", email: "", password: "x", enabled: false },
                { tag: "a one-space password", email: "a", password: " ", enabled: true },
                { tag: "a one-space e-mail", email: " ", password: "x", enabled: true },
                { tag: "an e-mail of the wrong form", email: "not an e-mail", password: "x", enabled: true }
            ];
        }

        function test_button_follows_both_fields(data) {
            fillForm(data.email, data.password);
            compare(form().emailValue, data.email);
            compare(form().passwordValue, data.password);
            compare(button().enabled, data.enabled);
        }

        function test_submission_data() {
            return [
                { tag: "spaces around the e-mail, spaces in the password",
                  email: "  ana@veldana.example  ", password: " pass word ",
                  how: "Return in the password field",
                  shown: "ana@veldana.example", sent: ["ana@veldana.example", " pass word "] },
                { tag: "a one-space password",
                  email: "ana@veldana.example", password: " ", how: "button",
                  shown: "ana@veldana.example", sent: ["ana@veldana.example", " "] },
                { tag: "a domain without a dot",
                  email: "ana@localhost", password: "x", how: "Enter in the e-mail field",
                  shown: "ana@localhost", sent: ["ana@localhost", "x"] },
                { tag: "a space inside the e-mail",
                  email: "ana maria@veldana.example", password: "x", how: "button",
                  shown: "ana maria@veldana.example", sent: null },
                { tag: "a letter outside ASCII",
                  email: "anã@veldana.example", password: "x", how: "Return in the password field",
                  shown: "anã@veldana.example", sent: null },
                { tag: "an e-mail of spaces only",
                  email: "   ", password: "x", how: "Enter in the e-mail field",
                  shown: "", sent: null }
            ];
        }

        function test_submission(data) {
            fillForm(data.email, data.password);
            submitWith(data.how);
            compare(emailField().text, data.shown, "the field shows the trimmed e-mail");
            if (data.sent) {
                compare(authenticateCalls(), [data.sent]);
                compare(form().invalidEmailMsg, "");
                compare(view().isLoading, true);
            } else {
                compare(authenticateCalls(), []);
                compare(form().invalidEmailMsg, "O formato do e-mail é inválido");
                compare(emailInput().errorMsg, "O formato do e-mail é inválido");
                compare(view().isLoading, false);
            }
        }

        function test_submit_keys_do_nothing_while_the_button_is_disabled() {
            fillForm("ana@veldana.example", "");
            keyClick(Qt.Key_Return);
            keyClick(Qt.Key_Enter);
            compare(authenticateCalls(), []);
            compare(form().invalidEmailMsg, "");
            compare(view().isLoading, false);
        }

        function test_format_error_goes_with_the_next_key_release_in_the_email_field() {
            fillForm("ana", "x");
            submitWith("button");
            compare(form().invalidEmailMsg, "O formato do e-mail é inválido");
            typeInto(passwordField(), "y");
            compare(form().invalidEmailMsg, "O formato do e-mail é inválido",
                    "typing in the password field leaves it");
            mouseClick(emailField());
            keyClick(Qt.Key_End);
            compare(form().invalidEmailMsg, "");
            compare(emailInput().errorMsg, "");
        }

        function test_loading_blocks_a_second_login() {
            loginHappily();
            compare(view().isLoading, true);
            compare(button().isLoading, true);
            compare(button().loadingText, "Entrando...");
            compare(emailInput().enabled, false);
            compare(passwordInput().enabled, false);
            verify(!emailField().activeFocus && !passwordField().activeFocus);

            mouseClick(button());
            keyClick(Qt.Key_Return);
            form().triggerLoginAction();
            compare(authenticateCalls().length, 1);

            QmlBridge.authenticateSignal(false, "Usuário ou senha inválidos");
            compare(view().isLoading, false);
            submitWith("button");
            compare(authenticateCalls().length, 2);
        }

        function links() {
            return ["forgotPasswordLink", "useTermsLink", "privacyPolicyLink"].map(function (name) {
                return findChild(presenter, name);
            });
        }

        function clickLinks() {
            OpenedUrls.clear();
            links().forEach(function (link) {
                mouseClick(link);
            });
            return OpenedUrls.urls;
        }

        function test_links_open_their_pages() {
            compare(clickLinks(), [Address.FORGOT_PASSWORD_URL, Address.USE_TERMS_URL,
                                   Address.PRIVACY_POLICY_URL]);
        }

        // The button's veil swallows the pointer: the links beneath it
        // neither hover nor open anything until the login's result.
        function test_the_veil_covers_the_links_while_loading() {
            loginHappily();
            links().forEach(function (link) {
                mouseMove(link);
                compare(link.isHovered, false, link.objectName);
            });
            compare(clickLinks(), []);
            QmlBridge.authenticateSignal(false, "Erro");
            compare(clickLinks().length, 3);
        }

        function test_failed_login_shows_the_bridge_message_and_keeps_the_values() {
            loginHappily();
            var message = "Falha: <senha> & \"usuário\" inválidos ";
            QmlBridge.authenticateSignal(false, message);
            compare(view().errorMsg, message);
            var alert = alertArea().item;
            compare(alert.objectName, "formAlert");
            compare(alert.message, message);
            compare(alert.height, 40);
            compare(form().y, alertArea().y + 40 + 16);
            compare(view().isLoading, false);
            compare(emailField().text, "ana@veldana.example");
            compare(passwordField().text, "segredo");
            verify(app.navigations.length === 0);
        }

        function test_every_submission_first_empties_the_alert() {
            loginHappily();
            QmlBridge.authenticateSignal(false, "Usuário ou senha inválidos");
            mouseClick(emailField());
            keyClick(Qt.Key_Home);
            keyClick("x");
            keyClick(" ");
            submitWith("button");
            compare(form().invalidEmailMsg, "O formato do e-mail é inválido");
            compare(view().errorMsg, "");
            verify(alertArea().item.objectName !== "formAlert");
            compare(alertArea().height, 0);
            compare(form().y, alertArea().y);
        }

        function test_model_refuses_empty_values_in_the_alert() {
            presenter.model.login("", "segredo");
            compare(view().errorMsg, refusal);
            presenter.model.login("ana@veldana.example", "");
            compare(view().errorMsg, refusal);
            compare(view().isLoading, false);
            compare(authenticateCalls(), []);
        }

        function test_success_empties_the_form_then_navigates_data() {
            return [
                { tag: "a download folder known", uploads: "null", download: "C:/out", screen: "Main" },
                { tag: "an upload folder known", uploads: '[{"code":"","path":"C:/in"}]', download: "", screen: "Main" },
                { tag: "nothing configured", uploads: "null", download: "", screen: "Splash" }
            ];
        }

        function test_success_empties_the_form_then_navigates(data) {
            QmlBridge.uploadFolderPaths = data.uploads;
            QmlBridge.downloadFolderPath = data.download;
            loginHappily();
            QmlBridge.authenticateSignal(true, "");
            compare(app.navigations, [
                { screen: data.screen, email: "", password: "", alert: "", loading: false }
            ]);
        }

        function test_login_events_carry_the_bridge_email_data() {
            return [
                { tag: "success", success: true, userEmail: "conta@veldana.example",
                  action: "Login com sucesso" },
                { tag: "success, no e-mail", success: true, userEmail: "", action: "Login com sucesso" },
                { tag: "failure", success: false, userEmail: "conta@veldana.example",
                  action: "Login com erro" },
                { tag: "failure, no e-mail", success: false, userEmail: "", action: "Login com erro" }
            ];
        }

        function test_login_events_carry_the_bridge_email(data) {
            loginHappily();
            // The bridge refreshes the account before it reports the result.
            QmlBridge.userEmail = data.userEmail;
            QmlBridge.authenticateSignal(data.success, data.success ? "" : "Erro");
            tryCompare(testCase, "hitCount", 2);
            var params = hitParams(1);
            compare(params.t, "event");
            compare(params.ec, "Autenticação");
            compare(params.ea, data.action);
            compare(params.dp, "Tela de Login");
            compare(params.cid, macAddress);
            if (data.userEmail === "")
                verify(!params.hasOwnProperty("el"), "no label when the bridge has no e-mail");
            else
                compare(params.el, data.userEmail);
        }

        function test_the_model_refusal_is_reported_as_a_login_error() {
            presenter.model.login("", "");
            tryCompare(testCase, "hitCount", 2);
            compare(hitParams(1).ea, "Login com erro");
        }
    }
}
