import QtQuick 2.12
import "../../../constants/texts.js" as Texts
import "../../../helpers/sync-status.js" as SyncStatus

// Download card of a configured download: the pill follows the latest
// download status, with the counter beside it.
SyncSectionCard {
    id: downloadSectionCard
    objectName: "downloadSectionCard"

    property int totalDownloaded: 0

    title: Texts.General.DOWNLOAD_SECTION_TITLE
    description: Texts.Main.DOWNLOAD_SECTION_DESCRIPTION
    labels: Texts.Main.Download.SyncStatus

    DownloadStatusInfo {
        objectName: "downloadStatusInfo"

        anchors.left: downloadSectionCard.pillItem.right
        anchors.leftMargin: 16
        anchors.verticalCenter: downloadSectionCard.pillItem.verticalCenter
        visible: SyncStatus.showsCounter(downloadSectionCard.processingStatus)
        totalDownloaded: downloadSectionCard.totalDownloaded
    }
}
