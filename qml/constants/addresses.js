// Web pages and the support mailbox that the window opens.

// The help centre's start page: the three error help links lead there.
var HELP_CENTRE_URL = "https://veldana.example/ajuda";

var USE_TERMS_URL = "https://veldana.example/termos-de-uso";
var PRIVACY_POLICY_URL = "https://veldana.example/politica-de-privacidade";
// The platform's login page, where a forgotten password can be reset.
var FORGOT_PASSWORD_URL = "https://veldana.example/login";
var ABOUT_URL = "https://veldana.example/ajuda/trevolin";
var ABOUT_NO_WRITING_PERMISSION_ERROR_URL = HELP_CENTRE_URL;
var ABOUT_NO_READING_PERMISSION_ERROR_URL = HELP_CENTRE_URL;
var ABOUT_CONNECTION_ERROR_URL = HELP_CENTRE_URL;
var COPY_LEFT_URL = "https://veldana.example/trevolin/licencas";
// A mailbox, not a web address: links to it are "mailto:?to=" + SUPPORT_EMAIL.
var SUPPORT_EMAIL = "suporte@veldana.example";
