import QtQuick 2.12
import QtTest 1.12
import "qrc:/qml/constants/error-messages.js" as Errors
import "qrc:/qml/constants/texts.js" as Texts

TestCase {
    name: "Errors"

    function test_lookup_data() {
        var general = Texts.General.Modals;
        var main = Texts.Main.Modals;
        var config = Texts.Config.Modals;
        return [
            { tag: "choosing: no write permission", context: Errors.General.ValidateFolder, code: "NO_WRITE_PERMISSION", modal: general.WritingPermissionError },
            { tag: "choosing: no read permission", context: Errors.General.ValidateFolder, code: "NO_READ_PERMISSION", modal: general.ReadingPermissionError },
            { tag: "choosing: unknown server error", context: Errors.General.ValidateFolder, code: "UNKNOWN_SERVER_ERROR", modal: general.SelectFolderUnknownError },
            { tag: "choosing: no valid folder", context: Errors.General.ValidateFolder, code: "NO_VALID_FOLDER", modal: general.UnexistentFolderError },
            { tag: "saving: unknown server error", context: Errors.Config.SaveConfigs, code: "UNKNOWN_SERVER_ERROR", modal: config.SaveConfigsInternalError },
            { tag: "checking: no write permission", context: Errors.Main.ValidateDownloadFolder, code: "NO_WRITE_PERMISSION", modal: main.DownloadWritingPermissionError },
            { tag: "checking: no read permission", context: Errors.Main.ValidateDownloadFolder, code: "NO_READ_PERMISSION", modal: main.DownloadReadingPermissionError },
            { tag: "checking: unknown server error", context: Errors.Main.ValidateDownloadFolder, code: "UNKNOWN_SERVER_ERROR", modal: main.DownloadUseFolderUnknownError },
            { tag: "checking: no valid folder", context: Errors.Main.ValidateDownloadFolder, code: "NO_VALID_FOLDER", modal: main.DownloadUnexistentFolderError },
            // Codes a table lacks get the context's generic entry.
            { tag: "choosing: engine text", context: Errors.General.ValidateFolder, code: "disk on fire", modal: general.SelectFolderUnknownError },
            { tag: "choosing: failure without text", context: Errors.General.ValidateFolder, code: "NO_ERROR", modal: general.SelectFolderUnknownError },
            { tag: "saving: folder code", context: Errors.Config.SaveConfigs, code: "NO_VALID_FOLDER", modal: config.SaveConfigsInternalError },
            { tag: "saving: failure without text", context: Errors.Config.SaveConfigs, code: "NO_ERROR", modal: config.SaveConfigsInternalError },
            { tag: "saving: empty code", context: Errors.Config.SaveConfigs, code: "", modal: config.SaveConfigsInternalError },
            { tag: "checking: inherited name", context: Errors.Main.ValidateDownloadFolder, code: "toString", modal: main.DownloadUseFolderUnknownError }
        ];
    }

    function test_lookup(data) {
        var message = data.context[data.code];
        compare(message.title, data.modal.TITLE);
        compare(message.description, data.modal.DESCRIPTION);
        verify(message.title.length > 0 && message.description.length > 0);
    }

    function test_one_code_reads_differently_per_context() {
        var choosing = Errors.General.ValidateFolder.NO_VALID_FOLDER;
        var checking = Errors.Main.ValidateDownloadFolder.NO_VALID_FOLDER;
        compare(choosing.title, "Atenção! Erro ao acessar a pasta");
        compare(checking.title, "Atenção! Erro ao acessar a pasta");
        compare(choosing.description, "Não foi possível acessar a pasta selecionada pois ela está inacessível ou não existe mais. Verifique se as permissões foram alteradas ou escolha uma nova pasta.");
        compare(checking.description, "Não foi possível acessar a pasta selecionada para o download dos documentos pois ela está inacessível ou não existe mais. Verifique se as permissões foram alteradas ou escolha uma nova pasta.");
    }

    function test_contexts_list_only_their_own_codes() {
        compare(Object.keys(Errors.Config.SaveConfigs), ["UNKNOWN_SERVER_ERROR"]);
        compare(Object.keys(Errors.General.ValidateFolder).sort(), Object.keys(Errors.Main.ValidateDownloadFolder).sort());
        compare(Object.keys(Errors.General.ValidateFolder).length, 4);
    }
}
