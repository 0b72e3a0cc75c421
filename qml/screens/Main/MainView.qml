import QtQuick 2.12
import QtQuick.Controls 2.12
import "partials"
import "../../components"
import "../../helpers/folder-rules.js" as FolderRules
import "../../helpers/text-helper.js" as TextHelper
import "../../constants/texts.js" as Texts
import "../../constants/colors.js" as Colors
import "../../lib/google-analytics.js" as GA

// The main screen: the machine, the connection, one card per direction, the
// user menu, the details button, the screen's modals and its tour. The cards
// are partials that get this view's `priv` values through their properties.
Page {
    id: root

    property string userEmail
    property string macAddress
    property string computerName
    property string webDetailLink
    property string logsPath
    property string downloadFolder
    // Folder records { path, code }, or null when no upload folder is configured.
    property var uploadFolders: null
    property bool isMainTourViewed: false
    // A logout is under way: the question cannot send another one.
    property bool isLoggingOut: false

    signal goToConfig()
    signal goToManageUpload()
    // The user started or declined the tour while it was not yet viewed.
    signal mainTourViewed()
    signal logout()

    function setUploadProcessingStatus(processingStatus, total, totalSent, hasDocumentError) {
        priv.uploadProcessingStatus = processingStatus;
        priv.uploadTotal = total;
        priv.uploadTotalSent = totalSent;
        priv.uploadHasDocumentError = hasDocumentError;
    }

    function setDownloadProcessingStatus(processingStatus, totalDownloaded) {
        priv.downloadProcessingStatus = processingStatus;
        priv.downloadTotal = totalDownloaded;
    }

    function setConnectionStatus(isOnline) {
        connectionIndicator.isOnline = isOnline;
        if (isOnline)
            connectionErrorModal.close();
        else
            connectionErrorModal.open();
    }

    function showTourNotification() {
        tourNotificationModal.open();
    }

    function showNotAuthenticatedModal() {
        authenticationErrorModal.open();
    }

    function hideNotAuthenticatedModal() {
        authenticationErrorModal.close();
    }

    function showFolderValidationErrorModal(errorTitle, errorMessage) {
        folderValidationErrorModal.title = errorTitle;
        folderValidationErrorModal.text = errorMessage;
        folderValidationErrorModal.open();
    }

    function startTour() {
        guidedTour.start();
    }

    // Re-run at every change of the published list: the bridge publishes it
    // twice per folder check (codes emptied, then found), so an open folder
    // modal closes and opens again while the fault persists.
    function checkUploadFolderHealth() {
        var health = FolderRules.uploadFolderHealth(uploadFolders);
        if (health === null)
            return;
        if (health.withError === 0) {
            singleUploadFolderErrorModal.close();
            multiUploadFolderErrorModal.close();
        }
        if (health.alert === FolderRules.Alert.SINGLE)
            singleUploadFolderErrorModal.open();
        if (health.alert === FolderRules.Alert.MULTI) {
            multiUploadFolderErrorModal.text = TextHelper.fillMarkup(
                        Texts.Main.Modals.MultiUploadFolderError.DESCRIPTION, health.withError, health.total);
            multiUploadFolderErrorModal.open();
        }
    }

    // The upload card is built again at every change of the list, not only
    // when the list turns empty or not.
    function rebuildUploadCard() {
        uploadSection.active = false;
        uploadSection.active = true;
    }

    function trackNavigation(action) {
        GA.trackEvent(GA.EventCategories.NAVIGATION, action);
    }

    onUploadFoldersChanged: {
        rebuildUploadCard();
        checkUploadFolderHealth();
    }

    QtObject {
        id: priv

        property string uploadProcessingStatus: ""
        property int uploadTotalSent: 0
        property int uploadTotal: 0
        property bool uploadHasDocumentError: false
        property string downloadProcessingStatus: ""
        property int downloadTotal: 0
        property var tourSteps: [
            {
                id: "step1",
                ref: title,
                parent: content,
                title: "Nome da máquina",
                description: "Este é o nome da máquina na qual este software está instalado.",
                chipInfo: "01/06",
                position: { top: title.bottom, topMargin: 16, left: title.left, leftMargin: -8 },
                nextLabel: "Avançar"
            },
            {
                id: "step2",
                ref: connectionStatus,
                parent: content,
                title: "Status da integração",
                description: "Aqui você verifica se o software está ou não conectado ao Veldana. Com o status Online é possível enviar e baixar documentos.",
                chipInfo: "02/06",
                position: { top: connectionStatus.bottom, topMargin: 16, right: connectionStatus.right, rightMargin: -8 },
                prevLabel: "Voltar",
                nextLabel: "Avançar"
            },
            {
                id: "step3",
                ref: uploadSection,
                parent: content,
                title: "Acompanhando o Upload",
                description: "Neste espaço você poderá acompanhar se os arquivos XML e ZIP da pasta selecionada estão sendo lidos e enviados.",
                chipInfo: "03/06",
                position: { top: uploadSection.bottom, topMargin: 8, left: uploadSection.left },
                prevLabel: "Voltar",
                nextLabel: "Avançar",
                customWidth: 240
            },
            {
                id: "step4",
                ref: downloadSectionLoader,
                parent: content,
                title: "Acompanhando o Download",
                description: "Neste espaço você poderá acompanhar se os documentos do Veldana estão sendo baixados para seu computador.",
                chipInfo: "04/06",
                position: { bottom: downloadSectionLoader.top, bottomMargin: 8, left: downloadSectionLoader.left },
                prevLabel: "Voltar",
                nextLabel: "Avançar",
                customWidth: 240
            },
            {
                id: "step5",
                ref: btnDetails,
                parent: content,
                title: "Detalhes do processamento",
                description: "Clicando nesse botão você poderá acompanhar todos os detalhes do processamento direto no Veldana.",
                chipInfo: "05/06",
                position: { bottom: btnDetails.top, bottomMargin: 16, right: btnDetails.right, rightMargin: -8 },
                prevLabel: "Voltar",
                nextLabel: "Avançar",
                customWidth: 260
            },
            {
                id: "step6",
                ref: menu,
                parent: content,
                title: "Menu do usuário",
                description: "Neste menu você tem acesso às configurações, aos logs da aplicação e ao tour caso tenha ficado alguma dúvida.",
                chipInfo: "06/06",
                position: { top: menu.bottom, topMargin: 16, right: menu.right, rightMargin: -8 },
                prevLabel: "Voltar",
                nextLabel: "Finalizar",
                customWidth: 260
            }
        ]
    }

    Item {
        id: content
        objectName: "content"

        // Keeps a long e-mail or host name clear of what stands beside it.
        readonly property int sideGap: 24

        anchors.fill: parent
        anchors.margins: 32
        anchors.bottomMargin: 40

        Image {
            id: logo
            objectName: "logo"

            width: 160
            height: 24
            sourceSize: Qt.size(160, 24)
            fillMode: Image.PreserveAspectFit
            source: "qrc:/images/trevolin-logo.svg"
        }

        TourStepWrapper {
            id: menu
            objectName: "menu"

            anchors.top: parent.top
            anchors.right: parent.right

            DsDropDownMenu {
                id: userMenu
                objectName: "userMenu"

                maximumWidth: content.width - logo.width - content.sideGap
                menuText: root.userEmail
                isBlocked: menu.isBlocked
                alertAction: menuActions.logout
                actions: menuActions.entries
            }
        }

        TourStepWrapper {
            id: title
            objectName: "title"

            anchors.top: logo.bottom
            anchors.topMargin: 52
            anchors.left: parent.left

            DsText {
                id: computerNameText
                objectName: "computerName"

                width: Math.min(implicitWidth, content.width - connectionStatus.width - content.sideGap)
                elide: Text.ElideRight
                text: root.computerName
                color: Colors.BRAND_TERTIARY_DEFAULT
                font.pixelSize: 16
                font.bold: true
                lineHeight: 19
            }
        }

        TourStepWrapper {
            id: connectionStatus
            objectName: "connectionStatus"

            anchors.top: logo.bottom
            anchors.topMargin: 50
            anchors.right: parent.right

            ConnectionStatus {
                id: connectionIndicator
                objectName: "connectionIndicator"

                width: implicitWidth
                height: implicitHeight
            }
        }

        Loader {
            id: uploadSection
            objectName: "uploadSection"

            anchors.top: title.bottom
            anchors.topMargin: 24
            width: parent.width
            height: 138
            // Built again at every change of the list (rebuildUploadCard).
            sourceComponent: root.uploadFolders !== null && root.uploadFolders.length > 0
                             ? uploadSectionComponent
                             : uploadNotConfiguredComponent
        }

        // Chosen once, when the view is complete.
        Loader {
            id: downloadSectionLoader
            objectName: "downloadSectionLoader"

            anchors.top: uploadSection.bottom
            anchors.topMargin: 8
            width: parent.width
            height: 138
        }

        TourStepWrapper {
            id: btnDetails
            objectName: "btnDetails"

            anchors.right: parent.right
            anchors.bottom: parent.bottom

            DsButton {
                id: detailsButton
                objectName: "detailsButton"

                type: DsButton.Types.Default
                text: Texts.Main.WEB_DETAILS_BUTTON_LABEL
                isBlocked: btnDetails.isBlocked
                onClicked: {
                    root.trackNavigation(GA.EventActions.CLICKED_ON_DETAILS_BUTTON);
                    ExternalAddresses.openWebPage(root.webDetailLink);
                }
            }
        }
    }

    Component {
        id: uploadSectionComponent

        UploadSection {
            processingStatus: priv.uploadProcessingStatus
            totalSent: priv.uploadTotalSent
            total: priv.uploadTotal
            hasDocumentError: priv.uploadHasDocumentError
        }
    }

    Component {
        id: uploadNotConfiguredComponent

        UploadNotConfigured {
            onConfigure: root.goToConfig()
        }
    }

    Component {
        id: downloadSectionComponent

        DownloadSection {
            processingStatus: priv.downloadProcessingStatus
            totalDownloaded: priv.downloadTotal
        }
    }

    Component {
        id: downloadNotConfiguredComponent

        DownloadNotConfigured {
            onConfigure: root.goToConfig()
        }
    }

    Tour {
        id: guidedTour
        objectName: "guidedTour"

        steps: priv.tourSteps
        onStarted: {
            if (!root.isMainTourViewed)
                root.mainTourViewed();
        }
    }

    UserMenuActions {
        id: menuActions

        webDetailLink: root.webDetailLink
        logsPath: root.logsPath
        tourEvent: GA.EventActions.CLICKED_ON_TOUR_MAIN
        onNavigated: root.trackNavigation(action)
        onConfigChosen: root.goToConfig()
        onTourChosen: root.startTour()
        onLogoutChosen: logoutModal.open()
    }

    LogoutConfirmation {
        id: logoutModal

        isLoggingOut: root.isLoggingOut
        onLogoutConfirmed: root.logout()
    }

    DsModal {
        id: folderValidationErrorModal
        objectName: "folderValidationErrorModal"

        primaryActionLabel: "Ir para Configurações"
        secondaryActionLabel: "Fechar"
        showSecondaryButton: true
        onPrimaryAction: {
            close();
            root.goToConfig();
        }
        onSecondaryAction: close()
    }

    DsModal {
        id: singleUploadFolderErrorModal
        objectName: "singleUploadFolderErrorModal"

        title: Texts.Main.Modals.SingleUploadFolderError.TITLE
        text: Texts.Main.Modals.SingleUploadFolderError.DESCRIPTION
        primaryActionLabel: "Corrigir agora"
        secondaryActionLabel: "Fechar"
        showSecondaryButton: true
        onPrimaryAction: root.goToConfig()
        onSecondaryAction: close()
    }

    DsModal {
        id: multiUploadFolderErrorModal
        objectName: "multiUploadFolderErrorModal"

        title: Texts.Main.Modals.MultiUploadFolderError.TITLE
        primaryActionLabel: "Corrigir agora"
        secondaryActionLabel: "Fechar"
        showSecondaryButton: true
        onPrimaryAction: root.goToManageUpload()
        onSecondaryAction: close()
    }

    // Goes through its button, or when a later session check finds the
    // session again.
    DsModal {
        id: authenticationErrorModal
        objectName: "authenticationErrorModal"

        title: Texts.Main.Modals.AuthenticationLost.TITLE
        text: Texts.Main.Modals.AuthenticationLost.DESCRIPTION
        primaryActionLabel: Texts.Main.Modals.AuthenticationLost.PRIMARY
        onPrimaryAction: {
            close();
            root.logout();
        }
    }

    // Has no buttons: it goes when the connection comes back.
    DsModal {
        id: connectionErrorModal
        objectName: "connectionErrorModal"

        title: Texts.Main.Modals.ConnectionError.TITLE
        titleColor: Colors.FEEDBACK_ERROR_DEFAULT
        text: Texts.Main.Modals.ConnectionError.DESCRIPTION
        showActions: false
    }

    DsModal {
        id: tourNotificationModal
        objectName: "tourNotificationModal"

        title: Texts.Main.Modals.BeginTour.TITLE
        text: Texts.Main.Modals.BeginTour.DESCRIPTION
        primaryActionLabel: Texts.Main.Modals.BeginTour.PRIMARY
        secondaryActionLabel: Texts.Main.Modals.BeginTour.SECONDARY
        showSecondaryButton: true
        onPrimaryAction: {
            close();
            root.startTour();
        }
        onSecondaryAction: {
            root.mainTourViewed();
            close();
        }
    }

    Component.onCompleted: {
        GA.setClientId(macAddress);
        GA.trackScreen(GA.ScreenNames.MAIN);
        downloadSectionLoader.sourceComponent = downloadFolder !== ""
                ? downloadSectionComponent
                : downloadNotConfiguredComponent;
        checkUploadFolderHealth();
    }
}
