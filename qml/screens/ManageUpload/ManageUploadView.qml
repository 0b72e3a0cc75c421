import QtQuick 2.12
import QtQuick.Controls 2.12
import Qt.labs.platform 1.1 as Platform
import "partials"
import "../../components"
import "../../constants/texts.js" as Texts
import "../../helpers/text-helper.js" as TextHelper
import "../../helpers/folder-rules.js" as FolderRules

Page {
    id: root

    // The working list of { path, code } records. Every change assigns a new
    // list, so a list that came from the scratch object is never edited in place.
    property var uploadFolders: []
    property string downloadFolder: ""
    // The most folders the list may hold.
    property int maxUploadFolders

    // A chosen folder (the chooser's URL text) that passed the same-folder tests.
    signal addUploadFolder(string folder)
    // "Confirmar": the working list as it stands.
    signal confirmSelection(var folders)
    // "Fechar", after the confirmation when something changed.
    signal returnToConfig()

    QtObject {
        id: priv
        objectName: "priv"

        // The record whose removal waits for its confirmation.
        property var folderToRemove: null
        property bool hasUploadConfigChanged: false
        readonly property int removalPathMaxLength: 52
        readonly property url homeFolder: Platform.StandardPaths.writableLocation(Platform.StandardPaths.HomeLocation)
    }

    function appendToUploadFolderList(folder) {
        priv.hasUploadConfigChanged = true;
        uploadFolders = uploadFolders.concat([folder]);
    }

    function openConfirmRemoval(folder) {
        priv.folderToRemove = folder;
        removeConfirmationModal.text = TextHelper.fillMarkup(Texts.ManageUpload.Modals.RemoveUploadFolder.DESCRIPTION,
                                                          TextHelper.truncate(folder.path, priv.removalPathMaxLength));
        removeConfirmationModal.open();
    }

    function openErrorModal(title, message) {
        errorModal.title = title;
        errorModal.text = message;
        errorModal.open();
    }

    // The accept path of the folder chooser (a file URL).
    function chooseFolder(folderUrl) {
        var folder = TextHelper.folderUrlText(folderUrl);
        var modals = Texts.ManageUpload.Modals;
        if (FolderRules.isDownloadFolder(folder, downloadFolder)) {
            openErrorModal(modals.SameAsDownloadFolderError.TITLE, modals.SameAsDownloadFolderError.DESCRIPTION);
            return;
        }
        if (FolderRules.isUploadFolder(folder, uploadFolders)) {
            openErrorModal(modals.UploadFolderAlreadySelectedError.TITLE,
                           modals.UploadFolderAlreadySelectedError.DESCRIPTION);
            return;
        }
        root.addUploadFolder(folder);
    }

    // The chooser opens in the home folder, not where it was last left. The
    // folder is set again once the chooser is open: the desktop's fallback
    // chooser only exists from then on and ignores the earlier one.
    function openAddFolderDialog() {
        addFolderDialog.currentFolder = priv.homeFolder;
        addFolderDialog.open();
        addFolderDialog.currentFolder = priv.homeFolder;
    }

    function confirmRemoval() {
        // A path listed twice is one folder: every record of it goes.
        var path = priv.folderToRemove.path;
        uploadFolders = uploadFolders.filter(function (record) {
            return record.path !== path;
        });
        cancelRemoval();
        priv.hasUploadConfigChanged = true;
    }

    function cancelRemoval() {
        priv.folderToRemove = null;
        removeConfirmationModal.close();
    }

    function closeScreen() {
        if (priv.hasUploadConfigChanged)
            uploadConfigChangedAlertModal.open();
        else
            root.returnToConfig();
    }

    Item {
        id: content

        anchors.fill: parent
        anchors.margins: 32
        anchors.bottomMargin: 40

        ManageUploadHeader {
            id: header
            objectName: "manageUploadHeader"

            width: parent.width
            selectedFoldersLength: root.uploadFolders.length
            maxLength: root.maxUploadFolders
            numOfFolderErrors: FolderRules.errorCount(root.uploadFolders)
            onAddFolder: root.openAddFolderDialog()
        }

        UploadFoldersList {
            id: folderList
            objectName: "uploadFoldersList"

            anchors.top: header.bottom
            anchors.topMargin: 24
            width: parent.width
            height: 313
            items: root.uploadFolders
            onRemove: root.openConfirmRemoval(folder)
        }

        DsButton {
            id: closeButton
            objectName: "closeButton"

            anchors.left: parent.left
            anchors.bottom: parent.bottom
            type: DsButton.Types.Inline
            text: "Fechar"
            onClicked: root.closeScreen()
        }

        DsButton {
            id: confirmButton
            objectName: "confirmButton"

            anchors.right: parent.right
            anchors.bottom: parent.bottom
            type: DsButton.Types.Default
            text: "Confirmar"
            enabled: priv.hasUploadConfigChanged
            onClicked: root.confirmSelection(root.uploadFolders)
        }
    }

    Platform.FolderDialog {
        id: addFolderDialog
        objectName: "addFolderDialog"

        title: "Adicionar Pasta de Upload"
        options: Platform.FolderDialog.ShowDirsOnly
        currentFolder: priv.homeFolder
        onAccepted: root.chooseFolder(folder)
    }

    DsModal {
        id: errorModal
        objectName: "errorModal"

        primaryActionLabel: "Entendi"
        onPrimaryAction: close()
    }

    DsModal {
        id: removeConfirmationModal
        objectName: "removeConfirmationModal"

        title: Texts.ManageUpload.Modals.RemoveUploadFolder.TITLE
        showSecondaryButton: true
        primaryActionLabel: "Sim"
        secondaryActionLabel: "Não"
        onPrimaryAction: root.confirmRemoval()
        onSecondaryAction: root.cancelRemoval()
    }

    DsModal {
        id: uploadConfigChangedAlertModal
        objectName: "uploadConfigChangedAlertModal"

        title: Texts.ManageUpload.Modals.UploadConfigChanged.TITLE
        text: Texts.ManageUpload.Modals.UploadConfigChanged.DESCRIPTION
        showSecondaryButton: true
        primaryActionLabel: Texts.ManageUpload.Modals.UploadConfigChanged.PRIMARY
        secondaryActionLabel: Texts.ManageUpload.Modals.UploadConfigChanged.SECONDARY
        onPrimaryAction: {
            close();
            root.returnToConfig();
        }
        onSecondaryAction: close()
    }
}
