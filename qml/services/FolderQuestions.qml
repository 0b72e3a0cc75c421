pragma Singleton
import QtQuick 2.12
import "../helpers/folder-rules.js" as FolderRules

// The folder validations under way in the whole window, per kind, oldest
// first. The bridge's answer names its folder and nothing else, and every
// screen alive hears it: answers about one folder go to the questions about
// it in the order they were asked, whichever screen asked. A question whose
// screen was left stays in line, so that its answer is spent on it instead
// of reaching a later question about the same folder.
Item {
    id: root

    readonly property string upload: "upload"
    readonly property string download: "download"

    // The bridge answered question (a number that ask gave out) of kind,
    // about folder as the bridge names it.
    signal answered(string kind, int question, bool success, string code, string folder)

    // Asks the bridge to validate folder (a chooser's URL text or a path)
    // for kind, and returns the number its answer will carry.
    function ask(kind, folder) {
        priv.lastQuestion += 1;
        priv.underWay[kind].push({ folder: folder, question: priv.lastQuestion });
        if (kind === upload)
            QmlBridge.validateUploadFolder(folder);
        else
            QmlBridge.validateDownloadFolder(folder);
        return priv.lastQuestion;
    }

    // The folders of kind asked about and not answered yet, oldest first.
    function underWay(kind) {
        return priv.underWay[kind].map(function (question) {
            return question.folder;
        });
    }

    QtObject {
        id: priv

        property int lastQuestion: 0
        property var underWay: ({ upload: [], download: [] })

        // An answer that matches no question under way is nobody's.
        function answer(kind, success, code, folder) {
            var question = FolderRules.takeValidation(underWay[kind], folder);
            if (question !== null)
                root.answered(kind, question.question, success, code, folder);
        }
    }

    Connections {
        target: QmlBridge

        function onValidateUploadFolderSignal(success, code, folder) {
            priv.answer(root.upload, success, code, folder);
        }

        function onValidateDownloadFolderSignal(success, code, folder) {
            priv.answer(root.download, success, code, folder);
        }
    }
}
