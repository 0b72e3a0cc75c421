import QtQuick 2.12
import "../../../constants/texts.js" as Texts
import "../../../helpers/sync-status.js" as SyncStatus

// Upload card of a configured upload: the pill follows the latest upload
// status, with the counter or, for a finished upload with documents in
// error, the warning beside it.
SyncSectionCard {
    id: uploadSectionCard
    objectName: "uploadSectionCard"

    property int totalSent: 0
    property int total: 0
    property bool hasDocumentError: false

    title: Texts.General.UPLOAD_SECTION_TITLE
    description: Texts.Main.UPLOAD_SECTION_DESCRIPTION
    labels: Texts.Main.Upload.SyncStatus

    SendingStatusInfo {
        objectName: "sendingStatusInfo"

        anchors.left: uploadSectionCard.pillItem.right
        anchors.leftMargin: 16
        anchors.verticalCenter: uploadSectionCard.pillItem.verticalCenter
        visible: SyncStatus.showsCounter(uploadSectionCard.processingStatus)
        totalSent: uploadSectionCard.totalSent
        total: uploadSectionCard.total
    }

    SendSuccessWarning {
        objectName: "sendSuccessWarning"

        anchors.left: uploadSectionCard.pillItem.right
        anchors.leftMargin: 16
        anchors.verticalCenter: uploadSectionCard.pillItem.verticalCenter
        visible: SyncStatus.showsSendWarning(uploadSectionCard.processingStatus,
                                             uploadSectionCard.hasDocumentError)
    }
}
