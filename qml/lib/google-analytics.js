.import "http-request.js" as Req
.import "analytics-settings.js" as Settings

// Usage hits of the Measurement Protocol, version 1, fire and forget. Each
// importing document has its own copy, with its own client id and current
// page, and sets the client id itself before its first hit.

var GA_COLLECT_URL = Settings.GA_COLLECT_URL;
var VERSION = 1;
var TRACKING_ID = Settings.TRACKING_ID;
var APPLICATION_NAME = Settings.APPLICATION_NAME;

// The protocol wants a hit type on every hit; the session hits carry a page
// view, the one type that needs no further parameter.
var SESSION_HIT_TYPE = "pageview";

var EventCategories = {
    ACTIVITY: "Atividade",
    AUTHENTICATION: "Autenticação",
    NAVIGATION: "Navegação",
    UPLOAD: "Upload",
    DOWNLOAD: "Download",
    CONFIG: "Configuração"
};

var ScreenNames = {
    AUTH: "Tela de Login",
    CONFIG: "Tela de Configuração",
    MAIN: "Tela Principal",
    MANAGE_UPLOAD: "Tela de Gerenciamento de Upload"
};

var EventActions = {
    APP_RUNNING: "App em atividade",
    SUCCESS_LOGIN: "Login com sucesso",
    SUCCESS_LOGOUT: "Logout com sucesso",
    ERROR_LOGIN: "Login com erro",
    ERROR_AUTHENTICATION_SYNC: "Ocorreu problema de autenticação durante sincronização",
    SUCCESS_UPLOAD_FOLDER_CHOICE: "Pasta de upload selecionada com sucesso",
    ERROR_UPLOAD_FOLDER_CHOICE: "Pasta de upload selecionada com erro",
    UPLOAD_FOLDERS_SELECTION_CONFIRM: "Confirmou seleção de pastas de upload",
    SUCCESS_DOWNLOAD_FOLDER_CHOICE: "Pasta de download selecionada com sucesso",
    ERROR_DOWNLOAD_FOLDER_CHOICE: "Pasta de download selecionada com erro",
    ERROR_DOWNLOAD_FOLDER_SYNC: "Ocorreu problema de pasta de download durante sincronização",
    CLICKED_ON_CHANGE_DOWNLOAD_CONFIG_WEB: "Clicou em Alterar Configurações de Download na Plataforma",
    SUCCESS_SAVE_CONFIG: "Configurações salvas com sucesso",
    ERROR_SAVE_CONFIG: "Configurações com erro",
    BACK_TO_MAIN: "Voltou para tela principal",
    CLICKED_ON_ACCESS_PLATFORM: "Clicou para acessar plataforma",
    CLICKED_ON_TOUR_MAIN: "Clicou para iniciar Tour Principal",
    CLICKED_ON_TOUR_CONFIG: "Clicou para iniciar Tour de Config",
    CLICKED_ON_ABOUT: "Clicou para ler informações do App",
    CLICKED_ON_LOGS: "Clicou para ver Logs",
    CLICKED_COPY_LEFT: "Clicou para ver Copy Left",
    CLICKED_ON_DETAILS_BUTTON: "Clicou para acessar a plataforma por meio do botão de Detalhes",
    GO_TO_MANAGE_UPLOAD: "Clicou em Gerenciar pastas de Upload (multipastas)",
    CLOSED_UPLOAD_CONFIG: "Fechou Configuração de pastas de Upload (Sem salvar)"
};

var clientId;
var currentPage;

function setClientId(value) {
    clientId = value;
}

// v, tid and cid open every hit; cid stays out until a client id was set.
function hit() {
    var query = { v: VERSION, tid: TRACKING_ID };
    if (clientId !== undefined)
        query.cid = clientId;
    return query;
}

function send(query) {
    Req.post(GA_COLLECT_URL, { query: query }).catch(function () {});
}

function sessionHit(control) {
    var query = hit();
    query.sc = control;
    query.t = SESSION_HIT_TYPE;
    send(query);
}

function startSession() {
    sessionHit("start");
}

function endSession() {
    sessionHit("end");
}

function trackScreen(name) {
    currentPage = name;
    var query = hit();
    query.an = APPLICATION_NAME;
    query.dp = name;
    query.t = "pageview";
    send(query);
}

// label is optional: left out when missing or empty.
function trackEvent(category, action, label) {
    var query = hit();
    query.an = APPLICATION_NAME;
    if (currentPage !== undefined)
        query.dp = currentPage;
    query.t = "event";
    query.ec = category;
    query.ea = action;
    if (label !== undefined && label !== null && label !== "")
        query.el = label;
    send(query);
}
