import QtQuick 2.12
import "../../../components"

Column {
    id: root

    property string useTermsUrl
    property string privacyPolicyUrl

    Item {
        anchors.horizontalCenter: parent.horizontalCenter
        width: termsLead.width + termsLink.width
        height: Math.max(termsLead.height, termsLink.height)

        DsText {
            id: termsLead
            anchors.left: parent.left
            text: "Ao continuar, você concorda com as "
        }

        DsLink {
            id: termsLink
            objectName: "useTermsLink"
            anchors.left: termsLead.right
            anchors.verticalCenter: termsLead.verticalCenter
            fontSize: 12
            lineHeight: 18
            label: "Condições de Uso"
            href: root.useTermsUrl
        }
    }

    Item {
        anchors.horizontalCenter: parent.horizontalCenter
        width: privacyLead.width + privacyLink.width + privacyTail.width
        height: Math.max(privacyLead.height, privacyLink.height, privacyTail.height)

        DsText {
            id: privacyLead
            anchors.left: parent.left
            text: "e com a "
        }

        DsLink {
            id: privacyLink
            objectName: "privacyPolicyLink"
            anchors.left: privacyLead.right
            anchors.verticalCenter: privacyLead.verticalCenter
            fontSize: 12
            lineHeight: 18
            label: "Política de Privacidade"
            href: root.privacyPolicyUrl
        }

        DsText {
            id: privacyTail
            anchors.left: privacyLink.right
            anchors.top: privacyLead.top
            text: " do Veldana"
        }
    }
}
