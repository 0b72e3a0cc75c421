import QtQuick 2.12
import QtTest 1.12
import "qrc:/qml/components"
import "qrc:/qml/helpers/sync-status.js" as SyncStatus

TestCase {
    name: "SyncStatus"

    function test_looks_are_the_pill_statuses() {
        compare(SyncStatus.Look.DEFAULT, SyncProgress.Status.Default);
        compare(SyncStatus.Look.LOADING, SyncProgress.Status.Loading);
        compare(SyncStatus.Look.SUCCESS, SyncProgress.Status.Success);
        compare(SyncStatus.Look.ERROR, SyncProgress.Status.Error);
    }

    // warning: what a finished-or-not upload shows with documents in error;
    // no status shows it without them.
    function test_card_for_status_data() {
        return [
            { tag: "processing", status: "STATUS_PROCESSING", look: SyncProgress.Status.Loading,
              counter: true, warning: false },
            { tag: "finished", status: "STATUS_FINISHED", look: SyncProgress.Status.Success,
              counter: false, warning: true },
            { tag: "unknown error", status: "STATUS_ERROR_UNKNOWN", look: SyncProgress.Status.Error,
              counter: true, warning: false },
            { tag: "connection error", status: "STATUS_ERROR_CONNECTION", look: SyncProgress.Status.Error,
              counter: true, warning: false },
            { tag: "default", status: "STATUS_DEFAULT", look: SyncProgress.Status.Default,
              counter: false, warning: false },
            { tag: "before the first tick", status: "", look: SyncProgress.Status.Default,
              counter: false, warning: false },
            { tag: "a status this version does not know", status: "STATUS_PAUSED",
              look: SyncProgress.Status.Default, counter: false, warning: false },
            { tag: "case matters", status: "status_finished", look: SyncProgress.Status.Default,
              counter: false, warning: false }
        ];
    }

    function test_card_for_status(data) {
        compare(SyncStatus.syncProgressStatus(data.status), data.look);
        compare(SyncStatus.showsCounter(data.status), data.counter);
        compare(SyncStatus.showsSendWarning(data.status, true), data.warning);
        compare(SyncStatus.showsSendWarning(data.status, false), false);
    }
}
