#include "dist/gui/statuspoller.h"

#include <QTest>

#include <atomic>
#include <set>
#include <vector>

using gui::StatusPoller;
using gui::TickGrid;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(std::vector<int>)

class StatusPollerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void gridHoldsOneTickThatFellDueAndDropsTheRest_data();
    void gridHoldsOneTickThatFellDueAndDropsTheRest();
    void nothingRunsBeforeTheFirstPeriodHasPassed();
    void ticksRunOneAtATimeOnOneWorkerOfTheirOwn();
};

void StatusPollerTest::gridHoldsOneTickThatFellDueAndDropsTheRest_data()
{
    // Times in seconds from the start, period 5: the time each tick's work
    // ended, and when the grid lets the next tick run.
    QTest::addColumn<std::vector<int>>("workEnds");
    QTest::addColumn<std::vector<int>>("dues");
    QTest::newRow("first tick one period after the start") << std::vector{0} << std::vector{5};
    QTest::newRow("quick work keeps to the grid")
            << std::vector{0, 6, 11, 16} << std::vector{5, 10, 15, 20};
    QTest::newRow("work of 12 s: one held tick at once, then the grid again")
            << std::vector{0, 17, 18} << std::vector{5, 17, 20};
    QTest::newRow("the held tick outlasts a period too")
            << std::vector{0, 17, 23, 24} << std::vector{5, 17, 23, 25};
    QTest::newRow("work ending on a grid point runs that tick at once")
            << std::vector{0, 10, 11} << std::vector{5, 10, 15};
    QTest::newRow("a minute of silence gives one tick, not twelve")
            << std::vector{0, 65, 66} << std::vector{5, 65, 70};
}

void StatusPollerTest::gridHoldsOneTickThatFellDueAndDropsTheRest()
{
    QFETCH(std::vector<int>, workEnds);
    QFETCH(std::vector<int>, dues);

    const TickGrid::Clock::time_point start{};
    TickGrid grid(start, 5s);
    std::vector<int> got;
    for (int end : workEnds)
        got.push_back(int((grid.next(start + std::chrono::seconds(end)) - start) / 1s));
    QCOMPARE(got, dues);
}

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
        QTRY_VERIFY(ticks.load() >= 5);
    }
    const int afterStop = ticks.load();
    std::this_thread::sleep_for(5ms);
    QCOMPARE(ticks.load(), afterStop);
    QCOMPARE(overlaps.load(), 0);
    QCOMPARE(workers.size(), std::size_t(1));
    QVERIFY(!workers.count(std::this_thread::get_id()));
}

QTEST_GUILESS_MAIN(StatusPollerTest)
#include "statuspoller_test.moc"
