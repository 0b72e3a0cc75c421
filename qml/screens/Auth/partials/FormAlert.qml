import QtQuick 2.12
import "../../../components"

// Loaded into the view's alert area: it reads the hosting view's errorMsg.
DsAlert {
    objectName: "formAlert"
    message: errorMsg
}
