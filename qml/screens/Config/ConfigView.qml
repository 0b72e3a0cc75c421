import QtQuick 2.12
import QtQuick.Controls 2.12
import Qt.labs.platform 1.1 as Platform
import "partials"
import "../../components"
import "../../constants/colors.js" as Colors
import "../../constants/texts.js" as Texts
import "../../helpers/text-helper.js" as TextHelper
import "../../helpers/folder-rules.js" as FolderRules
import "../../lib/google-analytics.js" as GA

Page {
    id: root

    // Folder records { path, code } shown on the upload card, or null.
    property var uploadFolders: null
    property string downloadFolder
    property bool hasUnsavedChanges: false
    property bool showReturnAction: false
    property bool isConfigTourViewed: false
    property string userEmail
    property string webDetailLink
    property string logsPath
    property string macAddress
    // A logout is under way: the question cannot send another one.
    property bool isLoggingOut: false

    // A chosen upload folder passed the same-folder test; folder is the
    // chooser's URL text.
    signal selectUploadFolder(string folder)
    // A chosen download folder passed the same-folder test.
    signal selectDownloadFolder(string folder)
    // "Salvar": the upload paths (possibly none) and the download folder.
    signal saveConfigs(var uploadFolders, string downloadFolder)
    // The tour started for the first time, or its invitation was declined.
    signal configTourViewed()
    signal goToManageUpload()
    // Back to the main screen, the unsaved choice to be dropped.
    signal returnToMain()
    // The user confirmed the logout.
    signal logout()

    function setUploadFolder(folder) {
        uploadFolders = [folder];
    }

    function setDownloadFolder(folder) {
        downloadFolder = folder;
        changeDownloadConfigModal.open();
    }

    function setUnsavedChanges(hasChanges) {
        hasUnsavedChanges = hasChanges;
    }

    function openGenericErrorModal(errorTitle, errorMessage) {
        genericErrorModal.title = errorTitle;
        genericErrorModal.text = errorMessage;
        genericErrorModal.open();
    }

    function showTourNotification() {
        tourNotificationModal.open();
    }

    function toggleIsSavingConfigs() {
        priv.isSavingConfigs = !priv.isSavingConfigs;
    }

    // Each chooser opens in the home folder, not where the last one was
    // left. The folder is set again once the chooser is open: the desktop's
    // fallback chooser only exists from then on and ignores the earlier one.
    function openFolderDialog(dialog) {
        dialog.currentFolder = priv.homeFolder;
        dialog.open();
        dialog.currentFolder = priv.homeFolder;
    }

    function openUploadFolderDialog() {
        openFolderDialog(uploadFolderDialog);
    }

    function openDownloadFolderDialog() {
        openFolderDialog(downloadFolderDialog);
    }

    // What the upload chooser does with an accepted folder (a file URL).
    function acceptUploadFolder(folderUrl) {
        var folder = TextHelper.folderUrlText(folderUrl);
        if (FolderRules.isDownloadFolder(folder, downloadFolder)) {
            openGenericErrorModal(Texts.Config.Modals.SameAsDownloadFolderError.TITLE,
                                  Texts.Config.Modals.SameAsDownloadFolderError.DESCRIPTION);
            return;
        }
        selectUploadFolder(folder);
    }

    // What the download chooser does with an accepted folder (a file URL).
    function acceptDownloadFolder(folderUrl) {
        var folder = TextHelper.folderUrlText(folderUrl);
        if (FolderRules.isUploadFolder(folder, uploadFolders)) {
            openGenericErrorModal(Texts.Config.Modals.SameAsUploadFolderError.TITLE,
                                  Texts.Config.Modals.SameAsUploadFolderError.DESCRIPTION);
            return;
        }
        selectDownloadFolder(folder);
    }

    function save() {
        var paths = (uploadFolders || []).map(function (folder) {
            return folder.path;
        });
        saveConfigs(paths, downloadFolder);
    }

    function startTour() {
        guidedTour.start();
    }

    QtObject {
        id: priv

        property bool isSavingConfigs: false
        readonly property url homeFolder: Platform.StandardPaths.writableLocation(Platform.StandardPaths.HomeLocation)
        readonly property var tourSteps: [
            {
                id: "step1",
                ref: uploadSectionLoader,
                parent: content,
                chipInfo: "01/03",
                title: "Configurar Upload",
                description: "Primeiro, você pode escolher a pasta onde estão os arquivos XML/ZIP que serão enviados para o Veldana.",
                position: {
                    top: uploadSectionLoader.bottom,
                    topMargin: 8,
                    left: uploadSectionLoader.left
                },
                nextLabel: "Avançar"
            },
            {
                id: "step2",
                ref: downloadSectionLoader,
                parent: content,
                chipInfo: "02/03",
                title: "Configurar Download",
                description: "Caso tenha o Download, selecione a pasta para configurar onde serão baixados os documentos do Veldana para seu computador.",
                position: {
                    bottom: downloadSectionLoader.top,
                    bottomMargin: 8,
                    left: downloadSectionLoader.left
                },
                prevLabel: "Voltar",
                nextLabel: "Avançar"
            },
            {
                id: "step3",
                ref: btnSave,
                parent: content,
                chipInfo: "03/03",
                title: "Finalizar Configuração",
                description: "Depois da configuração, é só clicar em Salvar. Vamos lá?",
                position: {
                    bottom: btnSave.top,
                    bottomMargin: 8,
                    right: btnSave.right
                },
                prevLabel: "Voltar",
                nextLabel: "Finalizar",
                customWidth: 244
            }
        ]

        function trackNavigation(action) {
            GA.trackEvent(GA.EventCategories.NAVIGATION, action);
        }
    }

    Item {
        id: content
        objectName: "content"

        anchors.fill: parent
        anchors.margins: 32
        anchors.bottomMargin: 40

        Header {
            id: header
            objectName: "screenHeader"

            userEmail: root.userEmail
            actions: menuActions.entries
            current: menuActions.config
            alertAction: menuActions.logout
        }

        DsText {
            id: title
            objectName: "title"

            anchors.top: header.bottom
            anchors.topMargin: 52
            text: Texts.Config.TITLE
            color: Colors.BRAND_TERTIARY_DEFAULT
            font.pixelSize: 16
            font.bold: true
            lineHeight: 19
        }

        Loader {
            id: unsavedChangesLoader
            objectName: "unsavedChangesLoader"

            anchors.right: parent.right
            anchors.bottom: title.bottom
            active: root.hasUnsavedChanges
            sourceComponent: UnsavedChangesAlert {}
        }

        Loader {
            id: uploadSectionLoader
            objectName: "uploadSectionLoader"

            anchors.top: title.bottom
            anchors.topMargin: 24
            width: parent.width
            height: 138
            sourceComponent: UploadFolderSection {
                folders: root.uploadFolders
                onSelectFolder: root.openUploadFolderDialog()
                onManageFolders: root.goToManageUpload()
            }
        }

        Loader {
            id: downloadSectionLoader
            objectName: "downloadSectionLoader"

            anchors.top: uploadSectionLoader.bottom
            anchors.topMargin: 8
            width: parent.width
            height: 138
            sourceComponent: DownloadFolderSection {
                folder: root.downloadFolder
                onSelectFolder: root.openDownloadFolderDialog()
            }
        }

        Loader {
            id: returnButtonLoader
            objectName: "returnButtonLoader"

            anchors.left: parent.left
            anchors.bottom: parent.bottom
            active: root.showReturnAction
            sourceComponent: DsButton {
                objectName: "btnReturn"
                type: DsButton.Types.Inline
                text: "Voltar"
                onClicked: {
                    if (root.hasUnsavedChanges)
                        notSavedChangesAlertModal.open();
                    else
                        root.returnToMain();
                }
            }
        }

        // Declared last: while saving, its veil covers everything before it.
        DsButton {
            id: btnSave
            objectName: "btnSave"

            anchors.right: parent.right
            anchors.bottom: parent.bottom
            type: DsButton.Types.Special
            text: "Salvar"
            loadingText: "Salvando..."
            enabled: root.hasUnsavedChanges
            isLoading: priv.isSavingConfigs
            onClicked: root.save()
        }
    }

    // "Configurações" is this screen: it does nothing here.
    UserMenuActions {
        id: menuActions

        webDetailLink: root.webDetailLink
        logsPath: root.logsPath
        tourEvent: GA.EventActions.CLICKED_ON_TOUR_CONFIG
        onNavigated: priv.trackNavigation(action)
        onTourChosen: root.startTour()
        onLogoutChosen: logoutModal.open()
    }

    Platform.FolderDialog {
        id: uploadFolderDialog

        title: Texts.Config.FileDialogs.UploadFolder.TITLE
        options: Platform.FolderDialog.ShowDirsOnly
        onAccepted: root.acceptUploadFolder(folder)
    }

    Platform.FolderDialog {
        id: downloadFolderDialog

        title: Texts.Config.FileDialogs.DownloadFolder.TITLE
        options: Platform.FolderDialog.ShowDirsOnly
        onAccepted: root.acceptDownloadFolder(folder)
    }

    Tour {
        id: guidedTour
        objectName: "guidedTour"

        steps: priv.tourSteps
        onStarted: {
            if (!root.isConfigTourViewed)
                root.configTourViewed();
        }
    }

    DsModal {
        id: tourNotificationModal
        objectName: "tourNotificationModal"

        title: Texts.Config.Modals.BeginTour.TITLE
        text: Texts.Config.Modals.BeginTour.DESCRIPTION
        primaryActionLabel: Texts.Config.Modals.BeginTour.PRIMARY
        secondaryActionLabel: Texts.Config.Modals.BeginTour.SECONDARY
        showSecondaryButton: true
        onPrimaryAction: {
            close();
            root.startTour();
        }
        onSecondaryAction: {
            root.configTourViewed();
            close();
        }
    }

    DsModal {
        id: notSavedChangesAlertModal
        objectName: "notSavedChangesAlertModal"

        title: Texts.Config.Modals.NotSavedModifications.TITLE
        text: Texts.Config.Modals.NotSavedModifications.DESCRIPTION
        primaryActionLabel: Texts.Config.Modals.NotSavedModifications.PRIMARY
        secondaryActionLabel: Texts.Config.Modals.NotSavedModifications.SECONDARY
        showSecondaryButton: true
        onPrimaryAction: {
            close();
            root.returnToMain();
        }
        onSecondaryAction: close()
    }

    DsModal {
        id: changeDownloadConfigModal
        objectName: "changeDownloadConfigModal"

        title: Texts.Config.Modals.ChangeDownloadConfig.TITLE
        text: Texts.Config.Modals.ChangeDownloadConfig.DESCRIPTION
        primaryActionLabel: Texts.Config.Modals.ChangeDownloadConfig.PRIMARY
        secondaryActionLabel: Texts.Config.Modals.ChangeDownloadConfig.SECONDARY
        showSecondaryButton: true
        onPrimaryAction: close()
        onSecondaryAction: {
            close();
            GA.trackEvent(GA.EventCategories.DOWNLOAD, GA.EventActions.CLICKED_ON_CHANGE_DOWNLOAD_CONFIG_WEB);
            ExternalAddresses.openWebPage(root.webDetailLink);
        }
    }

    LogoutConfirmation {
        id: logoutModal

        isLoggingOut: root.isLoggingOut
        onLogoutConfirmed: root.logout()
    }

    DsModal {
        id: genericErrorModal
        objectName: "genericErrorModal"

        primaryActionLabel: "Entendi"
        onPrimaryAction: close()
    }

    Component.onCompleted: {
        GA.setClientId(macAddress);
        GA.trackScreen(GA.ScreenNames.CONFIG);
    }
}
