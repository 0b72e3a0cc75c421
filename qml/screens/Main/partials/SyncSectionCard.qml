import QtQuick 2.12
import "../../../components"
import "../../../helpers/sync-status.js" as SyncStatus

// The card of a configured direction: the pill follows the latest status of
// that direction, with labels of its own; what stands beside the pill is the
// card's own.
SectionCard {
    id: root

    // The latest status, as the engine reports it.
    property string processingStatus: ""
    // The pill's texts: { DEFAULT, LOADING, SUCCESS, ERROR }.
    property var labels: ({ DEFAULT: "", LOADING: "", SUCCESS: "", ERROR: "" })
    // The pill, for what a card places beside it.
    readonly property Item pillItem: pill

    type: Card.Types.Default

    SyncProgress {
        id: pill
        objectName: "syncProgress"

        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        status: SyncStatus.syncProgressStatus(root.processingStatus)
        defaultLabel: root.labels.DEFAULT
        loadingLabel: root.labels.LOADING
        successLabel: root.labels.SUCCESS
        errorLabel: root.labels.ERROR
    }
}
