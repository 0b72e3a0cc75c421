import QtQuick 2.12
import "../../../components"

// The login view's alert: the message of the last failed attempt.
DsAlert {
    objectName: "formAlert"
}
