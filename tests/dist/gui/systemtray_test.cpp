/*
 * Tests the tray icon's two jobs: handing callables from other threads to the GUI thread, and
 * turning status replies into notifications. Worker threads are joined before anything is
 * delivered, and deliverPosted then runs the queued calls by hand, so each test can check the
 * state before and after delivery. RecordingTray replaces the last step, the display, with a list,
 * and LogCapture holds the entries that failing hand-offs write. The status table gives ticks, the
 * notifications expected from them and the flags left at the end.
 */
#include "dist/gui/systemtray.h"

#include "client/commands/clientstatus/command.h"
#include "logcapture.h"

#include <QCoreApplication>
#include <QMetaMethod>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <limits>
#include <stdexcept>
#include <thread>

using gui::QSystemTrayIconCustomSlot;

namespace {

// Records notifications where they would reach the desktop.
class RecordingTray : public QSystemTrayIconCustomSlot
{
public:
    struct Message
    {
        QString title;
        QString message;
        MessageIcon icon;
        int milliseconds;
        // Worked out at the moment of the call, because the thread can no longer be told once the
        // entry is in the list.
        bool onGuiThread;
        bool operator==(const Message &) const = default;
    };
    // Has no lock: the status test reads it after joining its worker, and entries are expected to
    // arrive on the GUI thread.
    QList<Message> shown;

protected:
    void presentMessage(const QString &title, const QString &message, MessageIcon icon,
                        int milliseconds) override
    {
        shown.append({title, message, icon, milliseconds,
                      QThread::currentThread() == QCoreApplication::instance()->thread()});
    }
};

using Tick = QPair<QString, QString>; // download status, upload status

client::commands::clientstatus::Response reply(const Tick &tick)
{
    // The other fields keep their defaults, so the two statuses are all that differs between
    // ticks.
    client::commands::clientstatus::Response r;
    r.Download.ProcessingStatus = tick.first.toStdString();
    r.Upload.ProcessingStatus = tick.second.toStdString();
    return r;
}

void deliverPosted()
{
    // Delivers what is queued for objects of the calling thread without an event loop, so nothing
    // queued runs before a test asks for it.
    QCoreApplication::sendPostedEvents();
}

} // namespace

class SystemTrayTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void metaObjectHasTheHandOffSlotAlone();
    void handOffOnGuiThreadRunsBeforeReturning();
    void handOffFromWorkerRunsLaterOnGuiThreadInOrder();
    void pendingHandOffsFromManyThreadsAllRunExactlyOnce();
    void failingCallableIsLoggedOnceAndLaterHandOffsStillRun_data();
    void failingCallableIsLoggedOnceAndLaterHandOffsStillRun();
    void deliveryWithoutRegisteredCallableLogsTheSameEntry();
    void statusTicksDecideNotificationsAndFlags_data();
    void statusTicksDecideNotificationsAndFlags();

private:
    LogCapture m_log;
};

void SystemTrayTest::metaObjectHasTheHandOffSlotAlone()
{
    const QMetaObject &meta = QSystemTrayIconCustomSlot::staticMetaObject;
    // methodCount includes the inherited methods and methodOffset is the index of the first own
    // one, so the difference counts what the class itself adds.
    QCOMPARE(meta.methodCount() - meta.methodOffset(), 1);
    const QMetaMethod slot = meta.method(meta.methodOffset());
    QCOMPARE(slot.methodSignature(), QByteArray("triggerSlot(quintptr)"));
    QCOMPARE(slot.parameterNames(), QList<QByteArray>{"ff"});
    QCOMPARE(slot.methodType(), QMetaMethod::Slot);
    QCOMPARE(slot.access(), QMetaMethod::Public);
    QCOMPARE(meta.propertyCount() - meta.propertyOffset(), 0);
    QCOMPARE(meta.classInfoCount(), 0);

    QSystemTrayIconCustomSlot tray;
    // Looked up by name, after a tray has been constructed, since a queued call by name needs its
    // argument type registered.
    QVERIFY(QMetaType::type("quintptr") != QMetaType::UnknownType);
    QVERIFY(QMetaType::type("gui::QSystemTrayIconCustomSlot*") != QMetaType::UnknownType);
    QVERIFY(!tray.InternetConnectionTrayViewed && !tray.DownloadCompletedTrayViewed
            && !tray.UploadCompletedTrayViewed);
}

void SystemTrayTest::handOffOnGuiThreadRunsBeforeReturning()
{
    QSystemTrayIconCustomSlot tray;
    int runs = 0;
    tray.TriggerSlot([&] { ++runs; });
    QCOMPARE(runs, 1);
    deliverPosted();
    // Still 1 after delivery: the direct run did not leave a queued second one behind.
    QCOMPARE(runs, 1);
    QVERIFY(m_log.take().empty());
}

void SystemTrayTest::handOffFromWorkerRunsLaterOnGuiThreadInOrder()
{
    QSystemTrayIconCustomSlot tray;
    QStringList ran;
    QList<bool> onGuiThread;
    std::thread worker([&] {
        for (const char *name : {"first", "second", "third"}) {
            // The name is copied because the loop variable is gone when the callable runs. The
            // lists may be taken by reference, as delivery happens before this function returns.
            tray.TriggerSlot([&, name] {
                ran << name;
                onGuiThread << (QThread::currentThread() == thread());
            });
        }
    });
    worker.join();
    // The worker has ended, yet nothing has run: the callables wait for the GUI thread. The join
    // also makes it safe to read the list here without a lock.
    QVERIFY(ran.isEmpty());

    deliverPosted();
    QCOMPARE(ran, (QStringList{"first", "second", "third"}));
    QCOMPARE(onGuiThread, (QList<bool>{true, true, true}));
    QVERIFY(m_log.take().empty());
}

void SystemTrayTest::pendingHandOffsFromManyThreadsAllRunExactlyOnce()
{
    // Every hand-off stays pending until the workers are done, so a key shared
    // by two of them would lose a callable.
    constexpr int threads = 8;
    constexpr int perThread = 500;
    QSystemTrayIconCustomSlot tray;
    // One counter per hand-off, 8 * 500 = 4000 in all. No two callables share a counter, so a lost
    // one leaves a 0 and a repeated one a 2.
    std::vector<int> runs(threads * perThread, 0);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            // The counter's index is copied into the callable: thread 2 at i = 3 takes 2 * 500 + 3
            // = 1003.
            for (int i = 0; i < perThread; ++i)
                tray.TriggerSlot([&runs, slot = t * perThread + i] { ++runs[slot]; });
        });
    }
    for (auto &w : workers)
        w.join();
    deliverPosted();

    QCOMPARE(std::count(runs.begin(), runs.end(), 1), std::ptrdiff_t(runs.size()));
    QVERIFY(m_log.take().empty());
}

void SystemTrayTest::failingCallableIsLoggedOnceAndLaterHandOffsStillRun_data()
{
    QTest::addColumn<bool>("fromWorker");
    QTest::addColumn<bool>("standardException");
    QTest::addColumn<QString>("error");
    QTest::newRow("exception with a text, on the GUI thread") << false << true << "boom";
    QTest::newRow("exception with a text, from a worker") << true << true << "boom";
    // The empty text stands for "any text": the entry must still carry an error that is not empty.
    QTest::newRow("failure without a text, from a worker") << true << false << "";
}

void SystemTrayTest::failingCallableIsLoggedOnceAndLaterHandOffsStillRun()
{
    QFETCH(bool, fromWorker);
    QFETCH(bool, standardException);
    QFETCH(QString, error);

    QSystemTrayIconCustomSlot tray;
    bool laterRan = false;
    const auto handOff = [&] {
        tray.TriggerSlot([standardException] {
            if (standardException)
                throw std::runtime_error("boom");
            // An int does not derive from std::exception, so there is no what() to take the text
            // from.
            throw 42;
        });
        // Handed off after the failing callable, so it runs only if the exception did not escape
        // and end the delivery.
        tray.TriggerSlot([&] { laterRan = true; });
    };
    // The temporary thread is joined at once, so both hand-offs are queued before delivery starts.
    if (fromWorker)
        std::thread(handOff).join();
    else
        handOff();
    deliverPosted();

    QVERIFY(laterRan);
    const auto records = m_log.take();
    QCOMPARE(records.size(), std::size_t(1));
    const auto &entry = records.front();
    QCOMPARE(entry.level, impl::structlog::Level::Error);
    QCOMPARE(entry.message, std::string("[SystemTray::triggerSlot] Recovered from panic!"));
    QCOMPARE(entry.keys, (std::vector<std::string>{"error", "stacktrace"}));
    if (!error.isEmpty())
        QCOMPARE(QString::fromStdString(LogCapture::text(entry, "error")), error);
    else
        QVERIFY(!LogCapture::text(entry, "error").empty());
    QVERIFY(!LogCapture::text(entry, "stacktrace").empty());
}

void SystemTrayTest::deliveryWithoutRegisteredCallableLogsTheSameEntry()
{
    QSystemTrayIconCustomSlot tray;
    int runs = 0;
    tray.TriggerSlot([&] { ++runs; });
    // The largest key is used because the single hand-off above is not expected to have received
    // it.
    const quintptr neverHandedOut = std::numeric_limits<quintptr>::max();
    // Calls the slot by name through the queue, as a hand-off from a worker would arrive. The
    // check covers finding the slot and queueing the call; the failure itself shows up at
    // delivery.
    QVERIFY(QMetaObject::invokeMethod(&tray, "triggerSlot", Qt::QueuedConnection,
                                      Q_ARG(quintptr, neverHandedOut)));
    deliverPosted();

    // The unknown key must not run the earlier callable a second time.
    QCOMPARE(runs, 1);
    const auto records = m_log.take();
    QCOMPARE(records.size(), std::size_t(1));
    QCOMPARE(records.front().message, std::string(gui::handOffFailureMessage));
    QCOMPARE(records.front().keys, (std::vector<std::string>{"error", "stacktrace"}));
    QVERIFY(!LogCapture::text(records.front(), "error").empty());
}

void SystemTrayTest::statusTicksDecideNotificationsAndFlags_data()
{
    QTest::addColumn<QList<Tick>>("ticks");
    QTest::addColumn<QStringList>("notifications");
    QTest::addColumn<QList<bool>>("flags"); // connection, download, upload

    const QString fin = "STATUS_FINISHED", proc = "STATUS_PROCESSING",
                  conn = "STATUS_ERROR_CONNECTION", def = "STATUS_DEFAULT",
                  unknown = "STATUS_ERROR_UNKNOWN";
    // The digit in front is the icon's number in QSystemTrayIcon::MessageIcon, 1 for information
    // and 3 for critical, matching how the test below joins icon and text.
    const QString downloaded = "1:O download dos documentos terminou",
                  uploaded = "1:O envio dos documentos terminou",
                  offline = "3:Sem conexão com a internet";

    QTest::newRow("both finished at the first tick: download first")
            << QList<Tick>{{fin, fin}} << QStringList{downloaded, uploaded}
            << QList<bool>{false, true, true};
    QTest::newRow("both offline in one tick: one notification, from the download side")
            << QList<Tick>{{conn, conn}} << QStringList{offline} << QList<bool>{true, false, false};
    // In each tick the download side's processing clears the connection flag, then the upload side
    // finds it clear, notifies and sets it. Three ticks give three notifications, and the flag
    // ends true because the upload side comes last.
    QTest::newRow("download processing, upload offline: shown at every tick")
            << QList<Tick>{{proc, conn}, {proc, conn}, {proc, conn}}
            << QStringList{offline, offline, offline} << QList<bool>{true, false, false};
    // The same in reverse: the download side notifies and sets the flag, then the upload side's
    // processing clears it, so it ends false.
    QTest::newRow("upload processing, download offline: shown at every tick")
            << QList<Tick>{{conn, proc}, {conn, proc}, {conn, proc}}
            << QStringList{offline, offline, offline} << QList<bool>{false, false, false};
    // Repeated finished ticks stay quiet while the flag is set. The processing tick clears it, so
    // the fifth tick notifies again, two in all.
    QTest::newRow("upload finished for many ticks: once, again after processing")
            << QList<Tick>{{def, fin}, {def, fin}, {def, fin}, {def, proc}, {def, fin}}
            << QStringList{uploaded, uploaded} << QList<bool>{false, false, true};
    QTest::newRow("finished, default, finished without processing: once")
            << QList<Tick>{{fin, def}, {def, def}, {fin, def}} << QStringList{downloaded}
            << QList<bool>{false, true, false};
    // The second tick sets the connection flag and the third clears it along with the download
    // flag. The upload flag from the first tick stays.
    QTest::newRow("download processing re-arms connection and download, not upload")
            << QList<Tick>{{fin, fin}, {conn, def}, {proc, def}}
            << QStringList{downloaded, uploaded, offline} << QList<bool>{false, false, true};
    QTest::newRow("upload processing re-arms connection and upload, not download")
            << QList<Tick>{{fin, fin}, {def, conn}, {def, proc}}
            << QStringList{downloaded, uploaded, offline} << QList<bool>{false, true, false};
    // The last tick repeats the first and stays quiet, which shows that the ticks in between left
    // both flags set.
    QTest::newRow("failed fetch, default and empty statuses change nothing")
            << QList<Tick>{{fin, conn}, {unknown, unknown}, {def, def}, {"", ""}, {fin, conn}}
            << QStringList{downloaded, offline} << QList<bool>{true, true, false};
    QTest::newRow("lower-case or padded statuses match nothing")
            << QList<Tick>{{"status_finished", " STATUS_FINISHED"},
                           {"STATUS_ERROR_CONNECTION ", "Status_Error_Connection"}}
            << QStringList{} << QList<bool>{false, false, false};
}

void SystemTrayTest::statusTicksDecideNotificationsAndFlags()
{
    QFETCH(QList<Tick>, ticks);
    QFETCH(QStringList, notifications);
    QFETCH(QList<bool>, flags);

    RecordingTray tray;
    // Like the status poller: decided on a worker, shown on the GUI thread.
    std::thread poller([&] {
        // Download goes before upload within a tick; the expected order and the final flags depend
        // on it.
        for (const Tick &tick : ticks) {
            tray.showDownloadStatus(reply(tick));
            tray.showUploadStatus(reply(tick));
        }
    });
    poller.join();
    QVERIFY(tray.shown.isEmpty());
    deliverPosted();

    QStringList seen;
    for (const auto &m : tray.shown) {
        QCOMPARE(m.title, QString("Trevolin"));
        QCOMPARE(m.milliseconds, 5000);
        QVERIFY(m.onGuiThread);
        seen << QString::number(int(m.icon)) + ':' + m.message;
    }
    QCOMPARE(seen, notifications);
    QCOMPARE((QList<bool>{tray.InternetConnectionTrayViewed, tray.DownloadCompletedTrayViewed,
                          tray.UploadCompletedTrayViewed}),
             flags);
}

// QTEST_MAIN rather than the guiless variant, because a tray icon needs a GUI application object.
QTEST_MAIN(SystemTrayTest)
#include "systemtray_test.moc"
