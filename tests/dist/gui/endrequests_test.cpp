#include "dist/gui/endrequests.h"

#include <QtTest>

#include <csignal>

// The start-up asks whether the process was asked to end before any event
// loop runs; the way the loop is told is covered end to end.
class EndRequestsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void caughtRequestIsReportedFromThenOn()
    {
        gui::catchEndRequests();
        QVERIFY(!gui::endRequested());

        QCOMPARE(std::raise(SIGTERM), 0);

        // Still running: the request was caught, not obeyed at once.
        QVERIFY(gui::endRequested());
        QVERIFY(gui::endRequested());
    }
};

QTEST_APPLESS_MAIN(EndRequestsTest)

#include "endrequests_test.moc"
