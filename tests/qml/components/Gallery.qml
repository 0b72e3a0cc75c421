import QtQuick 2.12
import QtQuick.Controls 2.12
import "qrc:/qml/components"
import "qrc:/qml/constants/colors.js" as Colors

// Every design-system component in its states, on one page, so that a person
// can judge the look from a screenshot. States that need the pointer are
// forced through the components' own state properties; a loading button
// sits in a clipped box so that its veil stays inside that box.
Rectangle {
    id: gallery

    property alias menu: menu
    property alias modal: modal
    property alias focusedInput: focusedInput

    width: 1100
    height: 1000
    color: Colors.PURE_WHITE

    FontLoader { source: "qrc:/fonts/pns-regular-webfont.otf" }
    FontLoader { source: "qrc:/fonts/pns-medium-webfont.otf" }
    FontLoader { source: "qrc:/fonts/pns-semibold-webfont.otf" }
    FontLoader { source: "qrc:/fonts/pns-bold-webfont.otf" }

    Column {
        x: 16
        y: 16
        spacing: 14

        Repeater {
            model: [
                { name: "Default", type: DsButton.Types.Default },
                { name: "Special", type: DsButton.Types.Special },
                { name: "Inline", type: DsButton.Types.Inline }
            ]

            delegate: Row {
                spacing: 12

                DsText { width: 100; font.bold: true; color: Colors.BRAND_TERTIARY_DEFAULT; text: modelData.name; anchors.verticalCenter: parent.verticalCenter }
                DsButton { type: modelData.type; text: "Em repouso" }
                DsButton { type: modelData.type; text: "Sob o cursor"; isHovered: true }
                Item {
                    width: loading.width
                    height: loading.height
                    clip: true

                    DsButton { id: loading; type: modelData.type; text: "Salvar"; loadingText: "Salvando..."; isLoading: true }
                }
                DsButton { type: modelData.type; text: "Bloqueado"; isBlocked: true }
                DsButton { type: modelData.type; text: "Desabilitado"; enabled: false }
                DsButton { type: modelData.type; text: "Pequeno"; size: DsButton.Sizes.Small; anchors.verticalCenter: parent.verticalCenter }
                Item {
                    width: smallLoading.width
                    height: smallLoading.height
                    anchors.verticalCenter: parent.verticalCenter
                    clip: true

                    DsButton { id: smallLoading; type: modelData.type; size: DsButton.Sizes.Small; loadingText: "Voltando"; isLoading: true }
                }
            }
        }

        Row {
            spacing: 16

            DsText { width: 100; font.bold: true; color: Colors.BRAND_TERTIARY_DEFAULT; text: "DsInput" }
            DsInput { width: 200; label: "E-mail"; placeholder: "Digite seu e-mail" }
            DsInput { id: focusedInput; objectName: "focusedInput"; width: 200; label: "Com foco"; text: "usuario@veldana" }
            DsInput { width: 200; label: "Com erro"; text: "usuario@"; errorMsg: "E-mail inválido" }
            DsInput { width: 200; label: "Senha"; text: "segredo"; isPassword: true }
        }

        Row {
            spacing: 24

            DsText { width: 100; font.bold: true; color: Colors.BRAND_TERTIARY_DEFAULT; text: "DsLink" }
            DsLink { label: "Esqueceu a senha?" }
            DsLink { label: "Sob o cursor"; isHovered: true }
            DsLink { label: "Desabilitado"; isDisabled: true }
            DsLink { label: "Carregando"; isLoading: true }
            DsLink { label: "Pequeno"; fontSize: 12; lineHeight: 18 }
            DsText { text: "Texto com <b>negrito</b> e <a href=\"#\">link</a>"; textFormat: Text.StyledText; anchors.verticalCenter: parent.verticalCenter }
        }

        Row {
            spacing: 24

            DsText { width: 100; font.bold: true; color: Colors.BRAND_TERTIARY_DEFAULT; text: "DsIconText"; anchors.verticalCenter: parent.verticalCenter }
            DsIconText { icon: "qrc:/images/material-folder.svg"; text: "C:/Users/contabilidade/Notas"; textMaxLength: 60 }
            DsIconText { icon: "qrc:/images/alert-error.svg"; text: "C:/Users/contabilidade/Documentos/Notas fiscais/2024/janeiro/XML"; textMaxLength: 60 }
            DsIconText { icon: "qrc:/images/material-folder.svg"; text: "Peso normal"; textMaxLength: 60; font.bold: false }
        }

        Row {
            spacing: 24

            DsText { width: 100; font.bold: true; color: Colors.BRAND_TERTIARY_DEFAULT; text: "Chip, alerta"; anchors.verticalCenter: parent.verticalCenter }
            DsChip { text: "01/06"; anchors.verticalCenter: parent.verticalCenter }
            DsAlert { width: 320; message: "E-mail ou senha incorretos. Verifique os dados e tente novamente." }
            ConnectionStatus { anchors.verticalCenter: parent.verticalCenter }
            ConnectionStatus { isOnline: false; anchors.verticalCenter: parent.verticalCenter }
        }

        Row {
            spacing: 12

            DsText { width: 100; font.bold: true; color: Colors.BRAND_TERTIARY_DEFAULT; text: "SyncProgress"; anchors.verticalCenter: parent.verticalCenter }
            Repeater {
                model: [SyncProgress.Status.Default, SyncProgress.Status.Loading, SyncProgress.Status.Success, SyncProgress.Status.Error]

                delegate: SyncProgress {
                    status: modelData
                    defaultLabel: "Buscando arquivos"
                    loadingLabel: "Enviando arquivos"
                    successLabel: "Envio finalizado"
                    errorLabel: "Envio interrompido"
                }
            }
        }

        Row {
            spacing: 16

            DsText { width: 100; font.bold: true; color: Colors.BRAND_TERTIARY_DEFAULT; text: "Card" }
            Item {
                width: 300
                height: 138

                Card {
                    DsText { x: 16; y: 16; text: "Upload"; font.pixelSize: 20; lineHeight: 24; font.bold: true; color: Colors.BRAND_TERTIARY_DEFAULT }
                }
            }
            Item {
                width: 300
                height: 138

                Card {
                    type: Card.Types.Bordered

                    DsText { x: 16; y: 16; text: "Download"; font.pixelSize: 20; lineHeight: 24; font.bold: true; color: Colors.BRAND_TERTIARY_DEFAULT }
                }
            }
            Column {
                spacing: 8

                Row {
                    spacing: 12

                    ImageButton { source: "qrc:/images/material-settings.svg" }
                    ImageButton { source: "qrc:/images/material-trash.svg" }
                    ImageButton { source: "qrc:/images/material-close.svg"; anchors.verticalCenter: parent.verticalCenter }
                    Spinner { source: "qrc:/images/spinner-inline.svg"; anchors.verticalCenter: parent.verticalCenter }
                    Spinner { source: "qrc:/images/spinner-link.svg"; size: Spinner.Sizes.Small; anchors.verticalCenter: parent.verticalCenter }
                    Rectangle {
                        width: 24
                        height: 24
                        color: Colors.BRAND_PRIMARY_DEFAULT

                        Spinner { source: "qrc:/images/spinner.svg"; anchors.centerIn: parent }
                    }
                }

                Item {
                    width: 200
                    height: 40

                    CustomToolTip {
                        visible: true
                        y: 0
                        text: "Sem permissão de escrita"
                        contentWidth: 140
                    }
                }
            }
        }

        Row {
            spacing: 16

            DsText { width: 100; font.bold: true; color: Colors.BRAND_TERTIARY_DEFAULT; text: "Logos" }
            Image { source: "qrc:/images/trevolin-logo-full.svg"; width: 240; height: 60; sourceSize: Qt.size(240, 60) }
            Image { source: "qrc:/images/trevolin-logo.svg"; width: 160; height: 24; sourceSize: Qt.size(160, 24) }
            Row {
                spacing: 8

                Repeater {
                    model: ["alert-danger", "alert-error", "alert-success", "material-arrow-down", "material-folder"]

                    delegate: Image { source: "qrc:/images/" + modelData + ".svg" }
                }
            }
            Rectangle {
                width: 80
                height: 28
                radius: 4
                color: Colors.GRAYSCALE_500

                Row {
                    anchors.centerIn: parent
                    spacing: 4

                    Image { source: "qrc:/images/white-alert-success.svg" }
                    Image { source: "qrc:/images/white-alert-danger.svg" }
                    Image { source: "qrc:/images/white-alert-sync.svg"; anchors.verticalCenter: parent.verticalCenter }
                }
            }
        }

        Row {
            spacing: 16

            DsText { width: 100; font.bold: true; color: Colors.BRAND_TERTIARY_DEFAULT; text: "Veils" }
            Repeater {
                model: [DsOverlay.Types.Light, DsOverlay.Types.Dark]

                delegate: Rectangle {
                    width: 160
                    height: 40
                    color: Colors.BRAND_PRIMARY_DEFAULT
                    border.color: Colors.GRAYSCALE_300
                    clip: true

                    DsText { anchors.centerIn: parent; text: "Atrás do véu"; color: Colors.PURE_WHITE; font.bold: true }
                    Item {
                        x: 150
                        y: 30

                        DsOverlay { type: modelData }
                    }
                }
            }
        }
    }

    // The header and the user menu, whose list the test opens.
    Item {
        x: 16
        y: 730
        width: 1068
        height: 24

        Header {
            id: header

            userEmail: "cabecalho@veldana.example"
        }
    }

    Item {
        x: 16
        y: 780
        width: 600
        height: 24

        DsDropDownMenu {
            id: menu

            menuText: "usuario@veldana.example"
            actions: [configAction, logsAction, tourAction, logoutAction]
            current: configAction
            alertAction: logoutAction
        }
    }

    Action { id: configAction; text: "Configurações" }
    Action { id: logsAction; text: "Logs" }
    Action { id: tourAction; text: "Tour" }
    Action { id: logoutAction; text: "Sair" }

    DsModal {
        id: modal

        title: "Deseja sair?"
        text: "Suas configurações continuam salvas. <a href=\"#\">Saiba Mais</a>"
        primaryActionLabel: "Confirmar"
        secondaryActionLabel: "Voltar"
        showSecondaryButton: true
    }
}
