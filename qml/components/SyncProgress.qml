import QtQuick 2.12
import "../constants/colors.js" as Colors

// The status pill of a synchronisation direction.
Rectangle {
    id: syncProgress

    enum Status {
        Default,
        Loading,
        Success,
        Error
    }

    property string defaultLabel
    property string loadingLabel
    property string successLabel
    property string errorLabel
    property int status: SyncProgress.Status.Default

    QtObject {
        id: priv

        readonly property bool isSyncing: syncProgress.status === SyncProgress.Status.Default
                                          || syncProgress.status === SyncProgress.Status.Loading
        readonly property int iconMargin: isSyncing ? 4 : 6
        readonly property int labelGap: isSyncing ? 8 : 10
        readonly property int trailingSpace: syncProgress.status === SyncProgress.Status.Loading ? 16 : 19
    }

    width: content.width + priv.trailingSpace
    height: 32
    radius: 20
    color: {
        switch (status) {
        case SyncProgress.Status.Success:
            return Colors.FEEDBACK_SUCCESS_DEFAULT;
        case SyncProgress.Status.Error:
            return Colors.FEEDBACK_ERROR_DEFAULT;
        default:
            return Colors.BRAND_PRIMARY_DEFAULT;
        }
    }

    Row {
        id: content
        objectName: "content"

        anchors.verticalCenter: parent.verticalCenter
        leftPadding: priv.iconMargin
        spacing: priv.labelGap

        // The turning arrows and the still status icons are separate images,
        // so that a status icon never shows at the angle the arrows stopped at.
        Item {
            id: iconSpot
            objectName: "iconSpot"

            anchors.verticalCenter: parent.verticalCenter
            width: priv.isSyncing ? 24 : 20
            height: width

            Spinner {
                anchors.centerIn: parent
                width: 24
                visible: priv.isSyncing
                source: "qrc:/images/white-alert-sync.svg"
            }

            Image {
                anchors.centerIn: parent
                visible: !priv.isSyncing
                sourceSize: Qt.size(20, 20)
                source: syncProgress.status === SyncProgress.Status.Success ? "qrc:/images/white-alert-success.svg"
                                                                            : "qrc:/images/white-alert-danger.svg"
            }
        }

        DsText {
            anchors.verticalCenter: parent.verticalCenter
            text: {
                switch (syncProgress.status) {
                case SyncProgress.Status.Loading:
                    return syncProgress.loadingLabel;
                case SyncProgress.Status.Success:
                    return syncProgress.successLabel;
                case SyncProgress.Status.Error:
                    return syncProgress.errorLabel;
                default:
                    return syncProgress.defaultLabel;
                }
            }
            color: Colors.PURE_WHITE
            font.pixelSize: 14
            font.bold: true
            lineHeight: 22
        }
    }
}
