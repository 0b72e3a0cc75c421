import QtQuick 2.12
import "../../../components"
import "../../../constants/colors.js" as Colors

// Title of the list screen, the count or error summary of the list, and the
// link that adds a folder while the list has room for one.
Item {
    id: manageUploadHeader

    property int selectedFoldersLength: 0
    property int numOfFolderErrors: 0
    // The most folders the list may hold.
    property int maxLength

    // The link was clicked while enabled.
    signal addFolder()

    implicitHeight: details.y + details.height

    function detailsText() {
        if (numOfFolderErrors === 1)
            return "<strong>Atenção</strong>: verifique o erro da pasta abaixo. Se necessário, selecione uma nova pasta.";
        if (numOfFolderErrors > 1)
            return "<strong>Atenção:</strong> verifique o erro das " + numOfFolderErrors
                    + " pastas destacadas. Se necessário, selecione novas pastas.";
        if (selectedFoldersLength > 0) {
            var plural = selectedFoldersLength > 1 ? "s" : "";
            return selectedFoldersLength + " pasta" + plural + " raiz configurada" + plural + " para o Upload de Arquivos";
        }
        return "Nenhuma pasta configurada para o Upload de Arquivos";
    }

    DsText {
        id: caption

        text: "Configurar integração"
        font.pixelSize: 14
        font.bold: true
        lineHeight: 21
    }

    DsText {
        id: title

        anchors.top: caption.bottom
        anchors.topMargin: 8
        text: "Gerenciar pastas Upload"
        color: Colors.BRAND_PRIMARY_DARK
        font.pixelSize: 16
        font.bold: true
        lineHeight: 19
    }

    DsText {
        id: details
        objectName: "details"

        anchors.top: title.bottom
        width: parent.width
        textFormat: Text.StyledText
        wrapMode: Text.WordWrap
        text: manageUploadHeader.detailsText()
    }

    DsLink {
        id: addFolderLink
        objectName: "addFolderLink"

        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: title.verticalCenter
        label: "Adicionar pasta"
        isDisabled: manageUploadHeader.selectedFoldersLength >= manageUploadHeader.maxLength
        onClick: manageUploadHeader.addFolder()
    }

    CustomToolTip {
        id: limitToolTip
        objectName: "limitToolTip"

        x: addFolderLink.x - width - 8
        y: addFolderLink.y + (addFolderLink.height - height) / 2
        contentWidth: 100
        text: "Limite máximo de " + manageUploadHeader.maxLength + " pastas atingido"
        visible: addFolderLink.isDisabled && addFolderLink.isHovered
    }
}
