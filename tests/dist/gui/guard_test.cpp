/*
 * Checks how an exception that escapes an event handler, or reaches a catch-all, becomes an error
 * text with a stack trace and then a log entry. main builds one GuardedApplication and hands
 * control to QtTest; the first test fetches that instance through QCoreApplication and runs its
 * event loop itself. The other tests need no loop: they pass thrown values and a ready failure
 * straight to the gui functions.
 */
#include "dist/gui/guard.h"
#include "dist/gui/guardedapplication.h"

#include "logcapture.h"

#include <QTimer>
#include <QtTest>

#include <stdexcept>

namespace {

// Derives from nothing, so a handler for std::exception cannot match it.
struct NotAnException
{ };

} // namespace

class GuardTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void failureInAnEventHandlerEndsTheLoopAndIsKept()
    {
        auto *app = qobject_cast<gui::GuardedApplication *>(QCoreApplication::instance());
        QVERIFY(app);
        bool laterEventRan = false;
        QTimer::singleShot(0, app, [] { throw std::runtime_error("handler failed"); });
        // Queued behind the failure: the loop ends before it is delivered.
        QTimer::singleShot(0, app, [&] { laterEventRan = true; });

        app->exec();

        QVERIFY(app->failure().has_value());
        QCOMPARE(QString::fromStdString(app->failure()->error), QStringLiteral("handler failed"));
        const QString trace = QString::fromStdString(app->failure()->stacktrace);
        QVERIFY2(trace.startsWith("while delivering event type"), qPrintable(trace));
        // More than one line break shows that further lines follow the one naming the event.
        QVERIFY(trace.count('\n') > 1);
        QVERIFY(!laterEventRan);
    }

    void failureTextByKind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("error");
        QTest::newRow("standard exception") << 0 << "bad thing";
        QTest::newRow("anything else") << 1 << "unknown failure";
        QTest::newRow("carried out of the event loop") << 2 << "inner";
    }
    void failureTextByKind()
    {
        QFETCH(int, kind);
        QFETCH(QString, error);
        gui::Failure failure;
        try {
            if (kind == 0)
                throw std::logic_error("bad thing");
            if (kind == 1)
                throw NotAnException{};
            // Kind 2 compares the trace exactly: it must be the carried one, not one taken in the
            // catch block below.
            throw gui::EventLoopFailure({"inner", "trace where it was caught"});
        } catch (...) {
            // Has to be called inside the catch block: the exception is not passed on, so it must
            // still be the current one.
            failure = gui::currentFailure();
        }
        QCOMPARE(QString::fromStdString(failure.error), error);
        if (kind == 2)
            QCOMPARE(failure.stacktrace, std::string("trace where it was caught"));
        else
            QVERIFY(!failure.stacktrace.empty());
    }

    void panicEntryCarriesErrorAndStacktraceOnly()
    {
        LogCapture capture;
        gui::logPanic({"boom", "frame 1\nframe 2\n"});

        const auto records = capture.take();
        QCOMPARE(records.size(), size_t(1));
        QCOMPARE(records[0].level, impl::structlog::Level::Error);
        QCOMPARE(records[0].message, std::string("Recovered from panic! Closing application."));
        QCOMPARE(records[0].keys, (std::vector<std::string>{"error", "stacktrace"}));
        QCOMPARE(LogCapture::text(records[0], "error"), std::string("boom"));
        QCOMPARE(LogCapture::text(records[0], "stacktrace"), std::string("frame 1\nframe 2\n"));
    }
};

int main(int argc, char *argv[])
{
    // Must exist before qExec, since the first test casts the application instance to this type.
    gui::GuardedApplication app(argc, argv);
    GuardTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "guard_test.moc"
