import QtQuick 2.12
import QtTest 1.12
import "qrc:/qml/lib/google-analytics.js" as GA
import "qrc:/qml/lib/analytics-settings.js" as Settings

// Every hit against the local server: the request line, header and body as
// they arrive. Hits are sent one at a time because requests in flight may
// arrive in any order.
TestCase {
    id: testCase
    name: "GoogleAnalytics"

    readonly property string endpointPath: Settings.GA_COLLECT_URL.replace(/^[a-z]+:\/\/[^\/]*/, "")
    readonly property string head: "v=1&tid=" + encodeURIComponent(Settings.TRACKING_ID)
    readonly property string app: "&an=" + encodeURIComponent(Settings.APPLICATION_NAME)

    function init() {
        HttpServer.clear();
        GA.setClientId("00:1A:2B:3C:4D:5E");
        GA.currentPage = undefined;
    }

    // Sends one hit and returns the request the server received for it.
    function received(sendHit) {
        var before = HttpServer.count;
        sendHit();
        tryCompare(HttpServer, "count", before + 1);
        return HttpServer.requests[before];
    }

    function test_hits_data() {
        var cid = "&cid=00%3A1A%3A2B%3A3C%3A4D%3A5E";
        return [
            { tag: "session start", send: function () { GA.startSession(); },
              query: head + cid + "&sc=start&t=pageview" },
            { tag: "session end", send: function () { GA.endSession(); },
              query: head + cid + "&sc=end&t=pageview" },
            { tag: "page view", send: function () { GA.trackScreen(GA.ScreenNames.MAIN); },
              query: head + cid + app + "&dp=Tela%20Principal&t=pageview" },
            { tag: "event without page or label", send: function () { GA.trackEvent(GA.EventCategories.ACTIVITY, GA.EventActions.APP_RUNNING); },
              query: head + cid + app + "&t=event&ec=Atividade&ea=App%20em%20atividade" },
            { tag: "event with empty label", send: function () { GA.trackEvent(GA.EventCategories.AUTHENTICATION, GA.EventActions.ERROR_LOGIN, ""); },
              query: head + cid + app + "&t=event&ec=Autentica%C3%A7%C3%A3o&ea=Login%20com%20erro" },
            { tag: "event with null label", send: function () { GA.trackEvent(GA.EventCategories.NAVIGATION, GA.EventActions.CLICKED_ON_TOUR_MAIN, null); },
              query: head + cid + app + "&t=event&ec=Navega%C3%A7%C3%A3o&ea=Clicou%20para%20iniciar%20Tour%20Principal" },
            { tag: "event with a path label", send: function () {
                  GA.trackEvent(GA.EventCategories.UPLOAD, GA.EventActions.SUCCESS_UPLOAD_FOLDER_CHOICE, "C:/a&b#c+d%e f"); },
              query: head + cid + app + "&t=event&ec=Upload&ea=Pasta%20de%20upload%20selecionada%20com%20sucesso&el=C%3A%2Fa%26b%23c%2Bd%25e%20f" },
            { tag: "sub-delimiters and unreserved marks", send: function () {
                  GA.trackEvent("!'()*", "-._~", "=?/[]@$,;"); },
              query: head + cid + app + "&t=event&ec=%21%27%28%29%2A&ea=-._~&el=%3D%3F%2F%5B%5D%40%24%2C%3B" },
            { tag: "lone surrogate", send: function () { GA.trackEvent("a\uD800b", "x", "\uDC00"); },
              query: head + cid + app + "&t=event&ec=a%EF%BF%BDb&ea=x&el=%EF%BF%BD" }
        ];
    }

    function test_hits(data) {
        var request = received(data.send);
        compare(request.method, "POST");
        compare(request.path, endpointPath);
        compare(request.query, data.query);
        compare(request.headers["Content-Type"], "application/json;charset=UTF-8");
        compare(request.body, "{}");
        // Everything else comes from the HTTP stack itself.
        var ours = request.headerNames.filter(function (name) {
            return ["Content-Type", "Content-Length", "Host", "Connection", "Accept-Encoding",
                    "Accept-Language", "User-Agent"].indexOf(name) < 0;
        });
        compare(ours, []);
    }

    function test_events_carry_the_current_page() {
        received(function () { GA.trackScreen(GA.ScreenNames.CONFIG); });
        var request = received(function () {
            GA.trackEvent(GA.EventCategories.CONFIG, GA.EventActions.ERROR_SAVE_CONFIG, "falhou");
        });
        compare(request.query, head + "&cid=00%3A1A%3A2B%3A3C%3A4D%3A5E" + app
                + "&dp=Tela%20de%20Configura%C3%A7%C3%A3o&t=event&ec=Configura%C3%A7%C3%A3o"
                + "&ea=Configura%C3%A7%C3%B5es%20com%20erro&el=falhou");
    }

    function test_empty_client_id_is_sent_empty() {
        GA.setClientId("");
        compare(received(function () { GA.startSession(); }).query, head + "&cid=&sc=start&t=pageview");
    }

    function test_unset_client_id_is_left_out() {
        GA.clientId = undefined;
        compare(received(function () { GA.endSession(); }).query, head + "&sc=end&t=pageview");
    }

    function test_an_error_status_is_dropped() {
        HttpServer.respondWith(500, "boom");
        received(function () { GA.startSession(); });
        HttpServer.respondWith(200, "");
        compare(received(function () { GA.endSession(); }).query, head + "&cid=00%3A1A%3A2B%3A3C%3A4D%3A5E&sc=end&t=pageview");
    }

    function test_each_importing_document_has_its_own_client_id_and_page() {
        var other = createTemporaryQmlObject(
                    "import QtQuick 2.12; import 'qrc:/qml/lib/google-analytics.js' as GA; QtObject {"
                    + " function open() { GA.setClientId('FF'); GA.trackScreen(GA.ScreenNames.AUTH); } }", testCase);
        compare(received(function () { other.open(); }).query, head + "&cid=FF" + app + "&dp=Tela%20de%20Login&t=pageview");
        compare(received(function () { GA.trackEvent("c", "a"); }).query,
                head + "&cid=00%3A1A%3A2B%3A3C%3A4D%3A5E" + app + "&t=event&ec=c&ea=a");
    }

    function test_catalogue_texts() {
        compare(GA.EventCategories.DOWNLOAD, "Download");
        compare(GA.ScreenNames.MANAGE_UPLOAD, "Tela de Gerenciamento de Upload");
        compare(GA.EventActions.GO_TO_MANAGE_UPLOAD, "Clicou em Gerenciar pastas de Upload (multipastas)");
        compare(GA.EventActions.CLOSED_UPLOAD_CONFIG, "Fechou Configuração de pastas de Upload (Sem salvar)");
        compare(Object.keys(GA.EventActions).length, 24);
    }
}
