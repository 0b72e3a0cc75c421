import QtQuick 2.12
import "../../../components"
import "../../../constants/texts.js" as Texts
import "../../../constants/colors.js" as Colors
import "../../../helpers/sync-status.js" as SyncStatus

// Upload card of a configured upload: the pill follows the latest upload
// status, with the counter or, for a finished upload with documents in
// error, the warning beside it.
Card {
    id: uploadSectionCard
    objectName: "uploadSectionCard"

    // The latest upload status, as the engine reports it.
    property string processingStatus: ""
    property int totalSent: 0
    property int total: 0
    property bool hasDocumentError: false

    type: Card.Types.Default

    DsText {
        id: sectionTitle
        objectName: "sectionTitle"

        x: 16
        y: 16
        text: Texts.General.UPLOAD_SECTION_TITLE
        color: Colors.BRAND_TERTIARY_DEFAULT
        font.pixelSize: 20
        font.bold: true
        lineHeight: 24
    }

    DsText {
        objectName: "sectionDescription"

        anchors.top: sectionTitle.bottom
        anchors.topMargin: 2
        anchors.left: sectionTitle.left
        text: Texts.Main.UPLOAD_SECTION_DESCRIPTION
        font.pixelSize: 12
        lineHeight: 18
    }

    SyncProgress {
        id: pill
        objectName: "syncProgress"

        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        status: SyncStatus.syncProgressStatus(uploadSectionCard.processingStatus)
        defaultLabel: Texts.Main.Upload.SyncStatus.DEFAULT
        loadingLabel: Texts.Main.Upload.SyncStatus.LOADING
        successLabel: Texts.Main.Upload.SyncStatus.SUCCESS
        errorLabel: Texts.Main.Upload.SyncStatus.ERROR
    }

    SendingStatusInfo {
        objectName: "sendingStatusInfo"

        anchors.left: pill.right
        anchors.leftMargin: 16
        anchors.verticalCenter: pill.verticalCenter
        visible: SyncStatus.showsCounter(uploadSectionCard.processingStatus)
        totalSent: uploadSectionCard.totalSent
        total: uploadSectionCard.total
    }

    SendSuccessWarning {
        objectName: "sendSuccessWarning"

        anchors.left: pill.right
        anchors.leftMargin: 16
        anchors.verticalCenter: pill.verticalCenter
        visible: SyncStatus.showsSendWarning(uploadSectionCard.processingStatus,
                                             uploadSectionCard.hasDocumentError)
    }
}
