// The window's folder questions outlive the tests that asked them: one left
// unanswered would take the first answer about its folder in a later test,
// as it does for a screen that was left. Tests answer them all before their
// own screens exist, so that nobody hears these answers.
.pragma library

function answerEveryQuestionLeft(questions, bridge) {
    questions.underWay(questions.upload).forEach(function (folder) {
        bridge.validateUploadFolderSignal(false, "UNKNOWN_SERVER_ERROR", folder);
    });
    questions.underWay(questions.download).forEach(function (folder) {
        bridge.validateDownloadFolderSignal(false, "UNKNOWN_SERVER_ERROR", folder);
    });
}
