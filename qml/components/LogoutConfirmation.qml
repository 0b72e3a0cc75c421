import QtQuick 2.12
import "../constants/texts.js" as Texts

// The question before a logout, for the screens with a user menu. It stays
// open once confirmed: a failed logout leaves the user on the screen, still
// asked. While a logout is under way its confirmation is busy and takes no
// click, as a second logout would only repeat the first.
DsModal {
    objectName: "logoutModal"

    property bool isLoggingOut: false

    // The user confirmed the logout.
    signal logoutConfirmed()

    title: Texts.General.Modals.LogoutAlert.TITLE
    text: Texts.General.Modals.LogoutAlert.DESCRIPTION
    primaryActionLabel: Texts.General.Modals.LogoutAlert.PRIMARY
    secondaryActionLabel: Texts.General.Modals.LogoutAlert.SECONDARY
    showSecondaryButton: true
    isSecondaryActionLoading: isLoggingOut
    onPrimaryAction: close()
    onSecondaryAction: logoutConfirmed()
}
