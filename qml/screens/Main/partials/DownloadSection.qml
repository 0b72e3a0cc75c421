import QtQuick 2.12
import "../../../components"
import "../../../constants/texts.js" as Texts
import "../../../constants/colors.js" as Colors
import "../../../helpers/sync-status.js" as SyncStatus

// Download card of a configured download: the pill follows the latest
// download status, with the counter beside it.
Card {
    id: downloadSectionCard
    objectName: "downloadSectionCard"

    // The latest download status, as the engine reports it.
    property string processingStatus: ""
    property int totalDownloaded: 0

    type: Card.Types.Default

    DsText {
        id: sectionTitle
        objectName: "sectionTitle"

        x: 16
        y: 16
        text: Texts.General.DOWNLOAD_SECTION_TITLE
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
        text: Texts.Main.DOWNLOAD_SECTION_DESCRIPTION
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
        status: SyncStatus.syncProgressStatus(downloadSectionCard.processingStatus)
        defaultLabel: Texts.Main.Download.SyncStatus.DEFAULT
        loadingLabel: Texts.Main.Download.SyncStatus.LOADING
        successLabel: Texts.Main.Download.SyncStatus.SUCCESS
        errorLabel: Texts.Main.Download.SyncStatus.ERROR
    }

    DownloadStatusInfo {
        objectName: "downloadStatusInfo"

        anchors.left: pill.right
        anchors.leftMargin: 16
        anchors.verticalCenter: pill.verticalCenter
        visible: SyncStatus.showsCounter(downloadSectionCard.processingStatus)
        totalDownloaded: downloadSectionCard.totalDownloaded
    }
}
