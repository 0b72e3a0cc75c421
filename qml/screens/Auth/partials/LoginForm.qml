import QtQuick 2.12
import "../../../components"
import "../../../constants/texts.js" as Texts
import "../../../helpers/validator.js" as Validator

Item {
    id: root

    property string emailValue: ""
    property string passwordValue: ""
    property string invalidEmailMsg: ""
    property string forgotPasswordUrl
    property bool isLoading: false

    // A submission starts: any message of an earlier attempt is stale.
    signal resetErrors()
    // The values passed the local checks and are ready to be sent.
    signal submit(string email, string password)

    implicitHeight: actions.y + actions.height

    function clear() {
        emailValue = "";
        passwordValue = "";
        invalidEmailMsg = "";
    }

    function validateEmail(email) {
        invalidEmailMsg = Validator.isEmailValid(email) ? "" : Texts.Auth.INVALID_EMAIL_FORMAT;
    }

    // Also reached by the Enter key, which the button's own loading state
    // does not cover: refusing here keeps a second login from starting.
    function triggerLoginAction() {
        if (!loginButton.enabled || isLoading)
            return;
        resetErrors();
        emailValue = emailValue.trim();
        validateEmail(emailValue);
        if (invalidEmailMsg === "")
            submit(emailValue, passwordValue);
    }

    function isSubmitKey(key) {
        return key === Qt.Key_Return || key === Qt.Key_Enter;
    }

    Keys.onReleased: {
        if (isSubmitKey(event.key) && loginButton.enabled)
            triggerLoginAction();
    }

    // The field handlers copy the text and let the release travel on to the
    // form, which decides about submitting.
    DsInput {
        id: emailInput
        objectName: "emailInput"
        width: parent.width
        label: "Usuário:"
        placeholder: Texts.Auth.USER_INPUT_PLACEHOLDER
        errorMsg: root.invalidEmailMsg
        text: root.emailValue
        enabled: !root.isLoading
        Keys.onReleased: {
            root.emailValue = text;
            if (root.invalidEmailMsg !== "")
                root.invalidEmailMsg = "";
            event.accepted = false;
        }
    }

    DsInput {
        id: passwordInput
        objectName: "passwordInput"
        anchors.top: emailInput.bottom
        anchors.topMargin: 16
        width: parent.width
        label: "Senha:"
        placeholder: Texts.Auth.PASSWORD_INPUT_PLACEHOLDER
        isPassword: true
        text: root.passwordValue
        enabled: !root.isLoading
        Keys.onReleased: {
            root.passwordValue = text;
            event.accepted = false;
        }
    }

    Item {
        id: actions
        anchors.top: passwordInput.bottom
        anchors.topMargin: 16
        width: parent.width
        height: loginButton.height

        DsLink {
            id: forgotPasswordLink
            objectName: "forgotPasswordLink"
            anchors.left: parent.left
            anchors.verticalCenter: loginButton.verticalCenter
            label: "Esqueceu a senha?"
            href: root.forgotPasswordUrl
        }

        DsButton {
            id: loginButton
            objectName: "loginButton"
            anchors.right: parent.right
            type: DsButton.Types.Special
            text: "Entrar"
            loadingText: "Entrando..."
            isLoading: root.isLoading
            enabled: root.emailValue.length > 0 && Validator.isPasswordValid(root.passwordValue)
            onClicked: root.triggerLoginAction()
        }
    }
}
