import QtQuick 2.12
import QtTest 1.12
import "qrc:/qml/constants/texts.js" as Texts
import "qrc:/qml/constants/addresses.js" as Address
import "qrc:/qml/helpers/text-helper.js" as TextHelper

TestCase {
    name: "Texts"

    readonly property string mailLink: " <strong><a href=\"mailto:?to=suporte@veldana.example\">suporte@veldana.example</a></strong>"

    function leaves(node, path, out) {
        Object.keys(node).forEach(function (key) {
            var value = node[key];
            if (typeof value === "object")
                leaves(value, path + "." + key, out);
            else
                out.push({ path: path + "." + key, value: value });
        });
        return out;
    }

    function test_every_text_is_a_non_empty_string() {
        ["General", "Auth", "Config", "ManageUpload", "Main"].forEach(function (group) {
            var texts = leaves(Texts[group], group, []);
            verify(texts.length > 0, group);
            texts.forEach(function (text) {
                verify(typeof text.value === "string" && text.value.length > 0, text.path);
                verify(text.value.indexOf("undefined") < 0, text.path);
            });
        });
    }

    function test_texts_with_links_data() {
        var help = " <strong><a href=\"https://veldana.example/ajuda\">Saiba Mais</a></strong>";
        return [
            { tag: "reading permission", text: Texts.General.Modals.ReadingPermissionError.DESCRIPTION,
              expected: "Não é possível selecionar a pasta por falta de permissão. Dê permissão de leitura à pasta ou escolha uma nova pasta." + help },
            { tag: "writing permission", text: Texts.General.Modals.WritingPermissionError.DESCRIPTION,
              expected: "Não é possível selecionar a pasta por falta de permissão. Dê permissão de escrita à pasta ou escolha uma nova pasta." + help },
            { tag: "connection error", text: Texts.Main.Modals.ConnectionError.DESCRIPTION,
              expected: "<strong>Falha ao tentar conectar aos nossos servidores.</strong><br>Verifique sua conexão com a internet, firewall, configuração de proxy ou antivírus." + help + "<br><br>Tentaremos reconectar automaticamente a cada 60s..." },
            { tag: "select folder internal error", text: Texts.General.Modals.SelectFolderUnknownError.DESCRIPTION,
              expected: "Ocorreu um erro interno e não foi possível selecionar a pasta. Tente novamente ou fale com a gente em" + mailLink },
            { tag: "save internal error", text: Texts.Config.Modals.SaveConfigsInternalError.DESCRIPTION,
              expected: "Ocorreu um erro interno e não foi possível salvar as configurações. Tente novamente ou fale com a gente em" + mailLink },
            { tag: "download folder internal error", text: Texts.Main.Modals.DownloadUseFolderUnknownError.DESCRIPTION,
              expected: "Não é possível baixar os arquivos para a pasta selecionada por um erro interno. Tente configurar novamente ou fale com a gente em" + mailLink },
            { tag: "session lost", text: Texts.Main.Modals.AuthenticationLost.DESCRIPTION,
              expected: "Sua sessão expirou ou o usuário logado não possui mais permissão no aplicativo. Entre novamente ou fale com a gente em" + mailLink }
        ];
    }

    function test_texts_with_links(data) {
        compare(data.text, data.expected);
    }

    function test_filled_texts_data() {
        var sixty = "C:/" + "p".repeat(57);
        return [
            { tag: "two of three folders in error", text: Texts.Main.Modals.MultiUploadFolderError.DESCRIPTION, values: [2, 3],
              expected: "Não é possível fazer o upload dos arquivos de <strong>2 das 3 pastas configuradas</strong>. Esse problema pode ocorrer devido à falta de permissão de leitura ou porque a pasta não existe mais." },
            { tag: "upload counter", text: Texts.Main.Upload.STATUS_INFO, values: [5, 12],
              expected: "Arquivos XML / ZIP enviados hoje: <strong>5</strong> de <strong>12</strong>" },
            { tag: "download counter", text: Texts.Main.Download.STATUS_INFO, values: [8],
              expected: "Baixando <strong>8</strong> documentos" },
            { tag: "removal of a 60-character path", text: Texts.ManageUpload.Modals.RemoveUploadFolder.DESCRIPTION,
              values: [TextHelper.truncate(sixty, 52)],
              expected: "O envio dos arquivos desta pasta será interrompido:<br><strong>" + sixty.slice(0, 52) + "...</strong><br>Deseja remover a pasta mesmo assim?" }
        ];
    }

    function test_filled_texts(data) {
        compare(TextHelper.fillStr.apply(null, [data.text].concat(data.values)), data.expected);
    }

    function test_plain_texts_data() {
        return [
            { tag: "logout alert", text: Texts.General.Modals.LogoutAlert.DESCRIPTION,
              expected: "Ao sair da aplicativo o envio e/ou download de documentos será interrrompido. Deseja sair mesmo assim?" },
            { tag: "folder tooltip", text: Texts.General.Tooltips.FolderErrors.NO_VALID_FOLDER, expected: "Pasta não existe mais" },
            { tag: "menu order", text: Object.keys(Texts.General.Menu).join(","),
              expected: "CONFIG,ACCESS_PLATFORM,TOUR,ABOUT,LOGS,COPY_LEFT,LOGOUT" },
            { tag: "e-mail format", text: Texts.Auth.INVALID_EMAIL_FORMAT, expected: "O formato do e-mail é inválido" },
            { tag: "download choice", text: Texts.Config.Modals.ChangeDownloadConfig.DESCRIPTION,
              expected: "Serão baixados documentos que chegarem ao Veldana a partir da contratação do aplicativo. Deseja alterar essa e outras configurações de Download?<br/><br/>Obs: Você será encaminhado para a web onde poderá realizar as alterações desejadas." },
            { tag: "upload pill", text: [Texts.Main.Upload.SyncStatus.DEFAULT, Texts.Main.Upload.SyncStatus.LOADING,
                                         Texts.Main.Upload.SyncStatus.SUCCESS, Texts.Main.Upload.SyncStatus.ERROR].join("|"),
              expected: "Buscando arquivos|Enviando arquivos|Envio finalizado|Envio interrompido" },
            { tag: "download pill", text: [Texts.Main.Download.SyncStatus.DEFAULT, Texts.Main.Download.SyncStatus.LOADING,
                                           Texts.Main.Download.SyncStatus.SUCCESS, Texts.Main.Download.SyncStatus.ERROR].join("|"),
              expected: "Buscando documentos|Baixando arquivos|Download finalizado|Download interrompido" }
        ];
    }

    function test_plain_texts(data) {
        compare(data.text, data.expected);
    }

    function test_addresses() {
        compare(Address.ABOUT_NO_WRITING_PERMISSION_ERROR_URL, Address.ABOUT_CONNECTION_ERROR_URL);
        compare(Address.ABOUT_NO_READING_PERMISSION_ERROR_URL, Address.ABOUT_CONNECTION_ERROR_URL);
        ["USE_TERMS_URL", "PRIVACY_POLICY_URL", "FORGOT_PASSWORD_URL", "ABOUT_URL", "ABOUT_CONNECTION_ERROR_URL", "COPY_LEFT_URL"]
            .forEach(function (name) {
                verify(/^https:\/\/veldana\.example\/\S+$/.test(Address[name]), name + ": " + Address[name]);
            });
        compare(Address.SUPPORT_EMAIL, "suporte@veldana.example");
    }
}
