import QtQuick 2.12
import "../.."
import "../../lib/google-analytics.js" as GA

Presenter {
    id: root

    property ManageUploadModel model: ManageUploadModel {}

    ManageUploadView {
        id: view
        objectName: "manageUploadView"
        anchors.fill: parent

        // Live until the view edits its list: a list the bridge publishes
        // meanwhile is shown at once while nothing unsaved is pending.
        uploadFolders: root.model.getSelectedUploadFolders()
        downloadFolder: root.model.getSelectedDownloadFolder()
        maxUploadFolders: root.model.maxUploadFolders

        onAddUploadFolder: {
            if (root.model.canAddUploadFolder(view.uploadFolders, folder))
                root.model.addUploadFolder(folder);
        }
        onConfirmSelection: root.model.selectUploadFolders(folders)
        onReturnToConfig: {
            GA.trackEvent(GA.EventCategories.NAVIGATION, GA.EventActions.CLOSED_UPLOAD_CONFIG);
            app.navigateTo("Config");
        }
    }

    Connections {
        target: root.model

        function onAddUploadFolderError(folder, title, message) {
            view.openErrorModal(title, message);
        }

        function onAddUploadFolderSuccess(folder) {
            if (root.model.canAddUploadFolder(view.uploadFolders, folder.path))
                view.appendToUploadFolderList(folder);
        }

        function onSelectUploadFoldersSuccess(uploadFolders) {
            GA.trackEvent(GA.EventCategories.UPLOAD, GA.EventActions.UPLOAD_FOLDERS_SELECTION_CONFIRM,
                          uploadFolders.length + " pasta(s) de upload selecionada(s)");
            app.navigateTo("Config");
        }

        function onLogoutSuccess() {
            GA.trackEvent(GA.EventCategories.AUTHENTICATION, GA.EventActions.SUCCESS_LOGOUT);
            app.navigateTo("Auth");
        }
    }

    Component.onCompleted: {
        GA.setClientId(model.getMacAddress());
        GA.trackScreen(GA.ScreenNames.MANAGE_UPLOAD);
    }
}
