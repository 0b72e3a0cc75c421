/*
 * Runs StatusPoller with counting callbacks and checks when, where and how often they are called.
 * Each poller lives in an inner block, so the checks after it see the state once its destructor
 * has returned.
 */
#include "dist/gui/statuspoller.h"

#include <QTest>

#include <atomic>
#include <set>

using gui::StatusPoller;
using namespace std::chrono_literals;

class StatusPollerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void nothingRunsBeforeTheFirstPeriodHasPassed();
    void ticksRunOneAtATimeOnOneWorkerOfTheirOwn();
};

void StatusPollerTest::nothingRunsBeforeTheFirstPeriodHasPassed()
{
    std::atomic<int> ticks = 0;
    {
        StatusPoller poller([&] { ++ticks; }, std::chrono::hours(1));
    }
    QCOMPARE(ticks.load(), 0);
}

void StatusPollerTest::ticksRunOneAtATimeOnOneWorkerOfTheirOwn()
{
    std::mutex mutex;
    std::set<std::thread::id> workers;
    std::atomic<int> running = 0;
    std::atomic<int> overlaps = 0;
    std::atomic<int> ticks = 0;
    {
        StatusPoller poller(
                [&] {
                    // fetch_add returns the count before this tick, so anything but 0 means
                    // another tick is still inside.
                    if (running.fetch_add(1) != 0)
                        ++overlaps;
                    {
                        const std::lock_guard lock(mutex);
                        workers.insert(std::this_thread::get_id());
                    }
                    std::this_thread::sleep_for(3ms); // longer than the period
                    --running;
                    ++ticks;
                },
                1ms);
        // Waits in steps until five ticks are done, and fails at Qt Test's default timeout.
        QTRY_VERIFY(ticks.load() >= 5);
    }
    const int afterStop = ticks.load();
    // Several periods long, enough for a surviving worker to show up as a higher count.
    std::this_thread::sleep_for(5ms);
    QCOMPARE(ticks.load(), afterStop);
    QCOMPARE(overlaps.load(), 0);
    QCOMPARE(workers.size(), std::size_t(1));
    QVERIFY(!workers.count(std::this_thread::get_id()));
}

QTEST_GUILESS_MAIN(StatusPollerTest)
#include "statuspoller_test.moc"
