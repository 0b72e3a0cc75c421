import QtQuick 2.12
import QtQuick.Controls 2.12
import "partials"
import "../../helpers/factory.js" as Factory
import "../../constants/addresses.js" as Address

Page {
    id: root

    property string errorMsg: ""
    property bool isLoading: false

    // The form passed its own checks; the presenter takes it from here.
    signal login(string email, string password)

    function clearForm() {
        errorMsg = "";
        form.clear();
    }

    function setLoginErrorMsg(msg) {
        errorMsg = msg;
    }

    function toggleLoading() {
        isLoading = !isLoading;
    }

    Item {
        id: column
        width: 300
        height: parent.height
        anchors.horizontalCenter: parent.horizontalCenter

        Image {
            id: logo
            anchors.top: parent.top
            anchors.topMargin: 56
            anchors.horizontalCenter: parent.horizontalCenter
            width: 240
            height: 60
            sourceSize.width: 240
            sourceSize.height: 60
            fillMode: Image.PreserveAspectFit
            source: "qrc:/images/trevolin-logo-full.svg"
        }

        // The alert piece exists only while there is a message, so an empty
        // area takes no room and the form moves up under the logo block.
        Loader {
            id: alertArea
            objectName: "alertArea"
            anchors.top: logo.bottom
            anchors.topMargin: 54
            width: parent.width
            sourceComponent: root.errorMsg !== "" ? formAlert : Factory.createEmptyFragment()
        }

        Component {
            id: formAlert

            FormAlert {
                message: root.errorMsg
            }
        }

        LicenseAgreementSection {
            id: licenseAgreement
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 16
            anchors.horizontalCenter: parent.horizontalCenter
            useTermsUrl: Address.USE_TERMS_URL
            privacyPolicyUrl: Address.PRIVACY_POLICY_URL
        }

        // Declared last: the button's veil stacks within the form, so only
        // what comes before the form lies beneath it while a login is under way.
        LoginForm {
            id: form
            objectName: "loginForm"
            anchors.top: alertArea.bottom
            anchors.topMargin: root.errorMsg !== "" ? 16 : 0
            width: parent.width
            forgotPasswordUrl: Address.FORGOT_PASSWORD_URL
            isLoading: root.isLoading
            onResetErrors: root.errorMsg = ""
            onSubmit: {
                root.errorMsg = "";
                root.login(email, password);
            }
        }
    }
}
