/*
 * Drives the bridge between the QML interface and the engine against a fake engine and compares
 * what the bridge publishes, in order, with literal event lists. A test scripts the replies by
 * command, points the client in gui::resources at the fake engine, builds a bridge, calls its
 * slots or syncStatus and waits until the results are applied on the GUI thread. The engine, the
 * log capture and gui::resources are shared by the tests, so init restores the defaults first and
 * request counts are taken relative to an earlier reading. Results queued by another thread reach
 * the bridge when posted events are delivered.
 */
#include "application/application.h"
#include "client/client.h"
#include "dist/gui/conversions.h"
#include "dist/gui/gui.h"
#include "dist/gui/qmlbridge.h"
#include "dist/gui/resources.h"
#include "dist/gui/results.h"
#include "dist/gui/scenegraph.h"
#include "dist/gui/systemtray.h"

#include "fake_engine.h"
#include "logcapture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <thread>

using fake_engine::Action;
// Action is a column type in several data tables. addColumn and QFETCH go through the meta-type
// system, which needs the type declared here.
Q_DECLARE_METATYPE(fake_engine::Action)
Q_DECLARE_METATYPE(std::chrono::milliseconds)
using gui::QmlBridge;
using namespace std::chrono_literals;

namespace {

// Runs on the real clock, so a test with a silent engine really waits this long for the fallback:
// short enough to keep the run quick, long enough for an answering engine to reply in time.
constexpr auto shortDeadline = 400ms;
// The default for exchanges, and the time allowed for connecting in the tests that build their
// client through useEngine.
constexpr auto testDeadline = 5s;
// For exchanges on a ManualClock: the real clock never gets there during a
// test, so a deadline passes only when the test moves the clock past it.
constexpr std::chrono::milliseconds unreachableDeadline = 1h;
// How long after the clock moved past a deadline the waits on it may take to
// end: they look at the clock every stop-check interval, and the rest is
// room for a loaded machine. A wait that keeps to the real clock instead
// runs past it, and the test fails rather than hangs.
constexpr auto endsAfterTheClockMoved = 150 * client::stopCheckInterval;
// Shares of a deadline on either side of it. Of the one-hour deadline, 29/30 is 58 minutes and
// 31/30 is 62 minutes, so neither move lands on the border itself.
constexpr double justWithin = 29.0 / 30;
constexpr double justBeyond = 31.0 / 30;
// Put into gui::resources once for the whole run. None of the engine replies in these tests
// carries a MAC address, so macAddress must show this value before and after the initial load.
constexpr const char *startupMac = "AA:BB:CC:DD:EE:FF";
// The log message by which tests count or await a failed client-information request. It is
// compared as a whole, so a changed wording in the logging code makes those waits run into their
// time limit.
constexpr const char *infoFailure = "An unknown error occurred while getting client information";

// The misbehaving-engine test gives these commands the same faulty action. A command missing from
// the list would keep its ordinary reply, and its handler would not meet the fault.
constexpr const char *allCommands[] = {"AUTHENTICATE_CMD",
                                       "LOGOUT_CMD",
                                       "SAVE_CONFIGS_CMD",
                                       "VALIDATE_UPLOAD_FOLDER_CMD",
                                       "VALIDATE_DOWNLOAD_FOLDER_CMD",
                                       "GET_CLIENT_INFO_CMD",
                                       "GET_CLIENT_STATUS_CMD",
                                       "UPDATE_TOUR_CMD",
                                       "CHECK_UPLOAD_FOLDERS_CMD"};

// The reply init sets as the default. One folder is written with a backslash and one with a slash
// to exercise JSON escaping: the raw text C:\\A decodes to C:\A and has to be published escaped
// again as C:\\A.
const char *clientInfo
        = R"({"Error":"","ClientWebDetailLink":"https://x/m/1",)"
          R"("ClientHostname":"host-1","UploadFolders":["C:\\A","D:/B"],)"
          R"("DownloadFolder":"E:/Down","UserEmail":"u@x","IsAuthenticated":true,)"
          R"("LogsPath":"C:/Logs","IsMainTourViewed":true,"IsConfigTourViewed":false})";

// Start-up scenarios: the same logged-in, configured account, reported with
// one set of folders by the start-up request and another by the status ticks.
const char *startUpInfo
        = R"({"Error":"","ClientWebDetailLink":"https://x/m/1","ClientHostname":"host-1",)"
          R"("UploadFolders":["C:/A"],"DownloadFolder":"E:/A","UserEmail":"u@x",)"
          R"("IsAuthenticated":true,"LogsPath":"C:/Logs","IsMainTourViewed":true,)"
          R"("IsConfigTourViewed":false})";
// Differs from startUpInfo in its folders alone, so the upload and download paths tell which of
// the two requests had its answer applied.
const char *tickInfo
        = R"({"Error":"","ClientWebDetailLink":"https://x/m/1","ClientHostname":"host-1",)"
          R"("UploadFolders":["C:/B1","C:/B2"],"DownloadFolder":"E:/B","UserEmail":"u@x",)"
          R"("IsAuthenticated":true,"LogsPath":"C:/Logs","IsMainTourViewed":true,)"
          R"("IsConfigTourViewed":false})";

// A clock that moves only when the test says: the exchange deadlines of the
// requests the test makes pass exactly then.
class ManualClock
{
public:
    using Clock = std::chrono::steady_clock;

    // The client may ask for the time on another thread while the test moves the clock. The
    // elapsed part is atomic and the start is constant, so no lock is needed.
    Clock::time_point now() const { return m_start + Clock::duration(m_elapsed.load()); }
    // To the given share of a deadline counted from the clock's start.
    void moveTo(double share, std::chrono::milliseconds deadline)
    {
        // Sets the elapsed time rather than adding to it: a share of 31/30 of one hour gives 62
        // minutes from the start whatever moves came before, and a smaller share later would turn
        // the clock back. The cast is needed because a double times milliseconds has a fractional
        // count, while the atomic holds whole clock ticks.
        m_elapsed = std::chrono::duration_cast<Clock::duration>(share * deadline).count();
    }

private:
    // Real time is read once, at construction; after that the clock stands still until the first
    // move.
    const Clock::time_point m_start = Clock::now();
    std::atomic<Clock::duration::rep> m_elapsed{0};
};

// An absolute folder of this build's system, named by its last part, and the
// address a folder chooser gives for it: the bridge makes the one of the other.
#ifdef Q_OS_WIN
QString absoluteFolder(const QString &name)
{
    return "C:/" + name;
}

QString chooserAddress(const QString &name)
{
    return "file:///C:/" + name;
}
#else
QString absoluteFolder(const QString &name)
{
    return "/" + name;
}

QString chooserAddress(const QString &name)
{
    return "file:///" + name;
}
#endif

// Replaces the shared client for the requests made from now on. Constructing a bridge already
// sends the start-up request, so a test that wants other terms for it calls this first; one that
// wants them just for later requests calls it after the load. The clock is held by pointer and has
// to outlive the requests that ask it for the time.
void useEngine(std::uint16_t port, std::chrono::milliseconds exchangeDeadline = testDeadline,
               const ManualClock *clock = nullptr)
{
    client::Settings settings;
    settings.port = port;
    // Not taken from the argument: tests vary the time allowed for the exchange, while connecting
    // keeps its ordinary limit.
    settings.connectDeadline = testDeadline;
    settings.exchangeDeadline = exchangeDeadline;
    if (clock)
        settings.clock = [clock] {
            return clock->now();
        };
    gui::resources.useCases.client = client::Client(settings);
}

// Walks the meta-object from propertyOffset, which skips inherited properties such as objectName.
// A property added to QmlBridge therefore turns up here by itself, and the comparisons of the
// whole map fail until they are given an expected value for it.
QVariantMap properties(const QmlBridge &bridge)
{
    QVariantMap out;
    const QMetaObject *meta = bridge.metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
        out.insert(meta->property(i).name(), meta->property(i).read(&bridge));
    return out;
}

// The longest engine text of two-byte characters a reply under the reply-line
// cap can carry (about 2 million characters, 4 MB); "%1" in a reply stands for
// it, in an expected value for its shown part.
std::string hugeText()
{
    // Bytes set aside for the JSON around the text. What remains under the cap is halved, because
    // é takes two bytes in UTF-8; a reply with more than 256 bytes of its own could exceed the cap
    // and be refused instead of cut.
    constexpr std::size_t roomForTheRestOfTheReply = 256;
    constexpr std::size_t characters = (client::maxReplyLineBytes - roomForTheRestOfTheReply) / 2;
    std::string text;
    text.reserve(2 * characters);
    for (std::size_t i = 0; i < characters; ++i)
        text += "é";
    return text;
}

// The reply must contain "%1": the text before it is kept, its two characters are skipped and the
// huge text is put between. Just the first occurrence is replaced.
std::string withHugeText(const QString &reply)
{
    const std::string text = reply.toStdString();
    const auto at = text.find("%1");
    return text.substr(0, at) + hugeText() + text.substr(at + 2);
}

// Builds the value expected after the cut: maxShownTextChars times é. Since é is one UTF-16 unit,
// the length of the QString equals the number of characters.
QString withShownPart(const QString &expected)
{
    return expected.arg(QString(int(gui::maxShownTextChars), QChar(u'é')));
}

// For a value that travels back to the engine: the whole text in place of "%1".
QString withWholeText(const QString &expected)
{
    return expected.arg(QString::fromStdString(hugeText()));
}

// Spells a flag the way QVariant::toString does, so signal arguments and property changes read
// alike in the event lists.
QString str(bool v)
{
    return v ? "true" : "false";
}

// Everything the bridge announces, in order, as text; a handler of a result
// signal also notes the properties it reads at that moment.
class Recorder
{
public:
    // Records from its construction on, so a bridge that has finished loading starts with an empty
    // list. The handlers hold this and are connected without a receiver object, hence Qt does not
    // cut them when the recorder goes: the bridge must not emit once the recorder is destroyed.
    explicit Recorder(QmlBridge &b)
        : m_bridge(b)
    {
        // Returns a handler bound to one property name, which notes each announcement as
        // name=value. The name is captured by value as a pointer to a string literal, so it stays
        // valid after the constructor has returned.
        auto change = [this](const char *name) {
            return [this, name](const QVariant &v) {
                events << QString(name) + "=" + v.toString();
            };
        };
        connectChange(&QmlBridge::isAuthenticatedChanged, change("isAuthenticated"));
        connectChange(&QmlBridge::uploadFolderPathsChanged, change("uploadFolderPaths"));
        connectChange(&QmlBridge::downloadFolderPathChanged, change("downloadFolderPath"));
        connectChange(&QmlBridge::hostNameChanged, change("hostName"));
        connectChange(&QmlBridge::userEmailChanged, change("userEmail"));
        connectChange(&QmlBridge::webDetailLinkChanged, change("webDetailLink"));
        connectChange(&QmlBridge::logsPathChanged, change("logsPath"));
        connectChange(&QmlBridge::macAddressChanged, change("macAddress"));
        connectChange(&QmlBridge::isMainTourViewedChanged, change("isMainTourViewed"));
        connectChange(&QmlBridge::isConfigTourViewedChanged, change("isConfigTourViewed"));
        connectChange(&QmlBridge::isLoadedChanged, change("isLoaded"));

        QObject::connect(&b, &QmlBridge::authenticateSignal, [this](bool s, const QString &m) {
            result("authenticateSignal(" + str(s) + "," + m + ")");
        });
        QObject::connect(&b, &QmlBridge::logoutSignal, [this](bool s, const QString &c) {
            result("logoutSignal(" + str(s) + "," + c + ")");
        });
        QObject::connect(&b, &QmlBridge::saveConfigsSignal, [this](bool s, const QString &c) {
            result("saveConfigsSignal(" + str(s) + "," + c + ")");
        });
        QObject::connect(&b, &QmlBridge::validateUploadFolderSignal,
                         [this](bool s, const QString &c, const QString &f) {
                             result("validateUploadFolderSignal(" + str(s) + "," + c + "," + f
                                    + ")");
                         });
        QObject::connect(&b, &QmlBridge::validateDownloadFolderSignal,
                         [this](bool s, const QString &c, const QString &f) {
                             result("validateDownloadFolderSignal(" + str(s) + "," + c + "," + f
                                    + ")");
                         });
        // The authenticated property is read during the delivery of the status signal. This lets
        // the poller tests prove that a tick's status comes before its account update: the first
        // status line still says true, though the same tick turns the property false. The sent
        // count stands before the total.
        QObject::connect(&b, &QmlBridge::uploadStatusSignal,
                         [this](const QString &p, int sent, int total, bool err) {
                             events << QString("upload(%1,%2,%3,%4) authenticated=%5")
                                               .arg(p)
                                               .arg(sent)
                                               .arg(total)
                                               .arg(str(err), str(m_bridge.isAuthenticated()));
                         });
        QObject::connect(&b, &QmlBridge::downloadStatusSignal, [this](const QString &p, int n) {
            events << QString("download(%1,%2)").arg(p).arg(n);
        });
    }

    QStringList events;
    // Overwritten at each result signal, so after several it holds the state seen at the last.
    // Property changes and status signals leave it alone.
    QVariantMap atResult; // the properties a result-signal handler read

private:
    // The generic lambda accepts whatever single argument the change signal carries, a flag or a
    // text, and wraps it in a QVariant, so one form of handler serves properties of different
    // types.
    template<class Signal, class F>
    void connectChange(Signal signal, F f)
    {
        QObject::connect(&m_bridge, signal, [f](auto v) { f(QVariant(v)); });
    }
    // Takes the snapshot inside the delivery of the signal. Properties read after the wait could
    // not show whether they were written before the signal or after it, which is what several
    // tests are about.
    void result(const QString &text)
    {
        events << text;
        atResult = properties(m_bridge);
    }
    QmlBridge &m_bridge;
};

// Records notifications where they would reach the desktop.
class RecordingTray : public gui::QSystemTrayIconCustomSlot
{
public:
    // Given the recorder's own list, so notifications and bridge signals form one sequence whose
    // order can be compared. The list has to outlive the tray.
    explicit RecordingTray(QStringList &events)
        : m_events(events)
    { }

protected:
    // Replaces the last step towards the desktop, so the code that decides whether to notify, and
    // with which words, still runs. The icon and the number are not recorded.
    void presentMessage(const QString &title, const QString &message, MessageIcon, int) override
    {
        m_events << "tray:" + title + ":" + message;
    }

private:
    QStringList &m_events;
};

} // namespace

class GuiTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs initTestCase once, then init before each test and before each of its data rows.
    // The rows come from the slot with the same name and _data at its end.
    void initTestCase();
    void init();

    void initialLoadWritesEveryPropertyFromTheEngine();
    void initialLoadFallsBackWhenTheEngineIsUnreachable();
    void initialLoadIsAppliedWhenASlowEngineAnswersAfterTheConstruction();
    void initialLoadIsTheFirstAnswerOfAnyRequest_data();
    void initialLoadIsTheFirstAnswerOfAnyRequest();
    void loginAnswerAfterTheStartUpFallbackIsTheInitialLoad();
    void resultsArrivingOutOfOrderLeaveTheNewestAnswer_data();
    void resultsArrivingOutOfOrderLeaveTheNewestAnswer();
    void theLaterOfAReadsSendingAndAChangesAnswerStands_data();
    void theLaterOfAReadsSendingAndAChangesAnswerStands();
    void aChangeWritesOnlyWhatTheEngineAccepted_data();
    void aChangeWritesOnlyWhatTheEngineAccepted();
    void aCheckPublishesTheFoldersItBroughtOrNothing_data();
    void aCheckPublishesTheFoldersItBroughtOrNothing();
    void resultsWaitingWhenTheStopBeginsAreNotApplied();
    void folderListIsPublishedAsCompactJson_data();
    void folderListIsPublishedAsCompactJson();
    void openGlSettingIsNotPassedOnToChildren_data();
    void openGlSettingIsNotPassedOnToChildren();
    void folderPathLosesItsAddressPrefixes_data();
    void folderPathLosesItsAddressPrefixes();
    void shownTextCutsWholeCharacters_data();
    void shownTextCutsWholeCharacters();
    void initialLoadCutsHugeTextsOnlyWhereTheyAreOnlyShown_data();
    void initialLoadCutsHugeTextsOnlyWhereTheyAreOnlyShown();
    void folderPathsRoundTripFromInitToSaveConfigsUnchanged();

    void authenticateRefreshesTheAccountBeforeItsSignal_data();
    void authenticateRefreshesTheAccountBeforeItsSignal();
    void logoutEmptiesTheFoldersBeforeItsSignal_data();
    void logoutEmptiesTheFoldersBeforeItsSignal();
    void saveConfigsStoresWhatWasSentBeforeItsSignal_data();
    void saveConfigsStoresWhatWasSentBeforeItsSignal();
    void validationsAskAboutTheBarePathAndReturnIt();
    void checkUploadFoldersPublishesHealthyThenCodedList();
    void everyHandlerDeliversFallbacksWhenTheEngineMisbehaves_data();
    void everyHandlerDeliversFallbacksWhenTheEngineMisbehaves();
    void slotCallReturnsAtOnceWhileTheEngineDelays();
    void resultsCarryHugeEngineTextsCut_data();
    void resultsCarryHugeEngineTextsCut();

    void syncStatusNarrowsCountsToTheirLow32Bits_data();
    void syncStatusNarrowsCountsToTheirLow32Bits();
    void aTicksTwoResultsAreUnderWayUntilApplied();
    void pollerTickEmitsStatusThenAccountThenNotifies();
    void pollerWithoutEngineReportsUnknownStatusAndLoggedOut();

private:
    std::unique_ptr<QmlBridge> loadedBridge();
    std::unique_ptr<QmlBridge> connectedBridge();
    void waitForEvents(const Recorder &recorder, int count);
    // Waits until the engine has received count requests in all.
    void waitForRequests(std::size_t count);
    // Waits until at most `left` results are still to be applied.
    void waitForResultsUnderWay(int left, std::chrono::milliseconds within = 10s);
    // Waits until a client-information request's failure has been logged
    // since the log was last taken; takes the log.
    void waitForInfoFailureLogged();

    // Captures for the whole run, and take empties it. A test that counts or awaits entries
    // therefore takes once beforehand to drop what others left behind.
    LogCapture m_log;
    // Made once and kept for the run, so requests() goes on growing. Tests read its size first and
    // add the number of requests they expect.
    std::unique_ptr<fake_engine::FakeEngine> m_engine;
    // Whether the engine the bridge asks runs, as the launcher would tell.
    std::atomic<bool> m_engineRuns{true};
};

void GuiTest::initTestCase()
{
    m_engine = std::make_unique<fake_engine::FakeEngine>();
    gui::resources.mac = startupMac;
    // Asked through the shared resources rather than copied, so a test can end the engine in the
    // middle of a wait by changing the flag. The flag is atomic because the question may come from
    // another thread.
    gui::resources.engineRuns = [this] {
        return m_engineRuns.load();
    };
}

// The order matters in the middle: clearActions after setReply would drop the default client
// information that the initial load of most bridges here rests on. The client is renewed too,
// because a test may have left a shorter deadline, another port or a manual clock in it.
void GuiTest::init()
{
    m_engineRuns = true;
    m_engine->clearActions();
    m_engine->setReply("GET_CLIENT_INFO_CMD", clientInfo);
    useEngine(m_engine->port());
}

// A bridge whose initial load is in, so that nothing of it arrives later.
std::unique_ptr<QmlBridge> GuiTest::loadedBridge()
{
    auto bridge = std::make_unique<QmlBridge>();
    // On failure the macro leaves the enclosing function with a bare return, which does not
    // compile in a function that returns a bridge. The lambda takes that return; the test is then
    // marked as failed and the bridge is still handed back.
    [&] {
        QTRY_VERIFY_WITH_TIMEOUT(bridge->isLoaded(), 10000);
    }();
    return bridge;
}

// Loads first and connects the handlers afterwards. With the load behind it, whatever a recorder
// attached later notes stems from the test's own calls.
std::unique_ptr<QmlBridge> GuiTest::connectedBridge()
{
    auto bridge = loadedBridge();
    gui::connectSlotHandlers(*bridge);
    return bridge;
}

// Runs the event loop while it waits and returns as soon as count events are there, although more
// may follow. A test that has to show that nothing came waits for the results under way to run out
// instead.
void GuiTest::waitForEvents(const Recorder &recorder, int count)
{
    QTRY_VERIFY_WITH_TIMEOUT(recorder.events.size() >= count, 10000);
}

// On return the engine has the request, but its reply may still be held back. That is the moment
// at which tests move the clock, begin the stop or look at properties that must not have changed
// yet.
void GuiTest::waitForRequests(std::size_t count)
{
    QVERIFY(m_engine->waitForRequests(count, 10s));
}

// The macro processes events between its looks, so queued results are applied during the wait. The
// count is global, not kept by bridge: 0 means that nothing is pending, a higher number leaves
// room for slot calls whose answers the test still holds back.
void GuiTest::waitForResultsUnderWay(int left, std::chrono::milliseconds within)
{
    QTRY_VERIFY_WITH_TIMEOUT(gui::resultsUnderWay() <= left, int(within.count()));
}

void GuiTest::waitForInfoFailureLogged()
{
    bool logged = false;
    auto loggedSinceLastLook = [&] {
        const auto records = m_log.take();
        return std::any_of(records.begin(), records.end(),
                           [](const auto &record) { return record.message == infoFailure; });
    };
    // The macro evaluates its condition repeatedly, and each take empties the log. The flag keeps
    // a sighting that the next look would no longer find, and the short circuit stops taking
    // entries once it is set.
    QTRY_VERIFY_WITH_TIMEOUT(logged = logged || loggedSinceLastLook(), 10000);
}

void GuiTest::initialLoadWritesEveryPropertyFromTheEngine()
{
    const auto bridge = loadedBridge();
    const QVariantMap expected
            = {{"isAuthenticated", true},
               {"uploadFolderPaths", R"([{"code":"","path":"C:\\A"},{"code":"","path":"D:/B"}])"},
               {"downloadFolderPath", "E:/Down"},
               {"hostName", "host-1"},
               {"userEmail", "u@x"},
               {"webDetailLink", "https://x/m/1"},
               {"logsPath", "file:///C:/Logs"},
               {"macAddress", startupMac},
               {"isMainTourViewed", true},
               {"isConfigTourViewed", false},
               {"isLoaded", true}};
    QCOMPARE(properties(*bridge), expected);
}

void GuiTest::initialLoadFallsBackWhenTheEngineIsUnreachable()
{
    const fake_engine::RefusingPort nobody;
    // No engine runs to say more: the failure is the fallback at once.
    m_engineRuns = false;
    useEngine(nobody.port());
    const auto bridge = loadedBridge();
    // The fallback is more than untouched defaults: the logs path is the bare prefix and the
    // folder list is "null", while both are empty texts before anything has been loaded.
    const QVariantMap expected = {{"isAuthenticated", false},  {"uploadFolderPaths", "null"},
                                  {"downloadFolderPath", ""},  {"hostName", ""},
                                  {"userEmail", ""},           {"webDetailLink", ""},
                                  {"logsPath", "file:///"},    {"macAddress", startupMac},
                                  {"isMainTourViewed", false}, {"isConfigTourViewed", false},
                                  {"isLoaded", true}};
    QCOMPARE(properties(*bridge), expected);
}

// The construction returns before the engine has answered: only the MAC
// address of the start-up record is in. The answer, however late within the
// exchange deadline, is then written in one step in the initial load's
// order, and isLoaded follows it; an engine that never answers gives the
// fallback once the deadline has passed, logged as any failed exchange.
void GuiTest::initialLoadIsAppliedWhenASlowEngineAnswersAfterTheConstruction()
{
    const QVariantMap atConstruction = {{"isAuthenticated", false},
                                        {"uploadFolderPaths", ""},
                                        {"downloadFolderPath", ""},
                                        {"hostName", ""},
                                        {"userEmail", ""},
                                        {"webDetailLink", ""},
                                        {"logsPath", ""},
                                        {"macAddress", startupMac},
                                        {"isMainTourViewed", false},
                                        {"isConfigTourViewed", false},
                                        {"isLoaded", false}};
    const struct
    {
        const char *name;
        Action action;
        double atShareOfTheDeadline;
        // Lists changes, not all properties. isConfigTourViewed is false before and after, and
        // macAddress was set at construction, so neither is announced; in the fallback just the
        // logs path, the folder list and isLoaded differ from the starting state.
        QStringList writes;
        int failuresLogged;
    } cases[] = {
            {"an answer just within the deadline",
             {.reply = clientInfo, .untilReleased = true},
             justWithin,
             {"userEmail=u@x", "hostName=host-1", "webDetailLink=https://x/m/1",
              "isAuthenticated=true", "downloadFolderPath=E:/Down", "logsPath=file:///C:/Logs",
              "isMainTourViewed=true",
              R"(uploadFolderPaths=[{"code":"","path":"C:\\A"},{"code":"","path":"D:/B"}])",
              "isLoaded=true"},
             0},
            {"no answer: the fallback once the deadline has passed",
             {.mode = Action::Mode::silent},
             justBeyond,
             {"logsPath=file:///", "uploadFolderPaths=null", "isLoaded=true"},
             1},
    };
    for (const auto &c : cases) {
        // Drops the entries of the previous case, whose failure would otherwise be counted for
        // this one.
        m_log.take();
        ManualClock clock;
        m_engine->setAction("GET_CLIENT_INFO_CMD", c.action);
        useEngine(m_engine->port(), unreachableDeadline, &clock);
        // Read before the bridge exists, because its construction sends the start-up request; read
        // afterwards, the count might already include it.
        const std::size_t requests = m_engine->requests().size();
        const auto bridge = std::make_unique<QmlBridge>();
        QVERIFY2(properties(*bridge) == atConstruction, c.name);

        // No event loop has run since the construction, so the result is not applied yet and the
        // recorder misses none of its writes.
        Recorder recorder(*bridge);
        waitForRequests(requests + 1);
        // The clock moves while the engine still holds the answer, so the answer arrives at 58 of
        // 60 minutes and counts. In the silent case there is no answer to let go, and the move to
        // 62 minutes is what ends the exchange.
        clock.moveTo(c.atShareOfTheDeadline, unreachableDeadline);
        m_engine->release("GET_CLIENT_INFO_CMD");
        waitForResultsUnderWay(0, endsAfterTheClockMoved);
        QCOMPARE(recorder.events, c.writes);
        int failures = 0;
        for (const auto &record : m_log.take())
            failures += record.message == infoFailure;
        QCOMPARE(failures, c.failuresLogged);
    }
}

// A logged-in, configured account whose start-up request ("A" folders) is
// answered at different points of its deadline, or fails, before or after
// the first status tick's request ("B" folders), on a clock the test moves
// (each move, and the engine's end, marked among the writes). The first
// answer of any request is the initial load, in init's order, then isLoaded;
// an answer or a fallback to an older request is never applied over it. A
// failure is not the engine's word, but only an engine that runs can say
// more: with none, the start-up fallback comes at once; with one, it waits
// for a status tick's request (an answer is the initial load, a failure lets
// the fallback go) or for the start-up deadline, whichever comes first, and
// for no longer than the engine runs. The first answer after the fallback is
// still the initial load.
void GuiTest::initialLoadIsTheFirstAnswerOfAnyRequest_data()
{
    // The writes expected for the folders of startUpInfo ("A") or tickInfo ("B"), in the order in
    // which the bridge makes them. isLoaded is left out on purpose: an initial load that follows
    // the fallback finds it already true and does not announce it again, so the rows add it where
    // it belongs.
    auto initialLoad = [](const QString &folders) {
        const bool a = folders == "A";
        return QStringList{
                "userEmail=u@x",
                "hostName=host-1",
                "webDetailLink=https://x/m/1",
                "isAuthenticated=true",
                a ? "downloadFolderPath=E:/A" : "downloadFolderPath=E:/B",
                "logsPath=file:///C:/Logs",
                "isMainTourViewed=true",
                a ? R"(uploadFolderPaths=[{"code":"","path":"C:/A"}])"
                  : R"(uploadFolderPaths=[{"code":"","path":"C:/B1"},{"code":"","path":"C:/B2"}])"};
    };
    const QStringList loaded{"isLoaded=true"};
    const QStringList fallback{"logsPath=file:///", "uploadFolderPaths=null", "isLoaded=true"};
    const QStringList within{"clock at 29/30"};
    const QStringList beyond{"clock at 31/30"};
    const QStringList engineEnded{"engine ended"};
    QTest::addColumn<Action>("startUp");
    QTest::addColumn<bool>("engineRuns");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("writes");
    const Action held{.reply = startUpInfo, .untilReleased = true};
    QTest::newRow("at once") << held << true << QStringList{"start-up answered", "tick answered"}
                             << initialLoad("A") + loaded;
    QTest::newRow("after the first tick's answer")
            << held << true << QStringList{"tick answered", "start-up answered"}
            << initialLoad("B") + loaded;
    QTest::newRow("just within the deadline, before any tick")
            << held << true << QStringList{"clock at 29/30", "start-up answered", "tick answered"}
            << within + initialLoad("A") + loaded;
    QTest::newRow("just within the deadline, after a tick's answer")
            << held << true << QStringList{"tick answered", "clock at 29/30", "start-up answered"}
            << initialLoad("B") + loaded + within;
    // At 62 minutes the start-up exchange fails, but the tick's answer has made the initial load,
    // so no fallback is written and the clock mark is the last entry.
    QTest::newRow("just beyond the deadline, after a tick's answer")
            << held << true << QStringList{"tick answered", "clock at 31/30", "start-up answered"}
            << initialLoad("B") + loaded + beyond;
    // The fallback at 62 minutes sets isLoaded. The start-up answer let go afterwards comes too
    // late to count, so the next writes are the tick's, complete and in the order of an initial
    // load.
    QTest::newRow("just beyond the deadline, before any tick")
            << held << true << QStringList{"clock at 31/30", "start-up answered", "tick answered"}
            << beyond + fallback + initialLoad("B");
    QTest::newRow("never") << Action{.mode = Action::Mode::silent} << true
                           << QStringList{"tick answered", "clock at 31/30"}
                           << initialLoad("B") + loaded + beyond;
    const Action closed{.mode = Action::Mode::reset};
    // A reply that carries an error text counts as a failure, like a connection closed without an
    // answer; the rows with both expect the same writes.
    const Action refused{.reply = R"({"Error":"EEE"})"};
    QTest::newRow("closed unanswered, then a tick's answer")
            << closed << true << QStringList{"start-up failed", "tick answered"}
            << initialLoad("B") + loaded;
    QTest::newRow("answered with an error, then a tick's answer")
            << refused << true << QStringList{"start-up failed", "tick answered"}
            << initialLoad("B") + loaded;
    // While the engine runs, the failure alone publishes nothing, which the mark at 58 minutes
    // standing before any write shows. The fallback follows the move to 62 minutes.
    QTest::newRow("failed, and no answer by the deadline: the fallback then")
            << closed << true << QStringList{"start-up failed", "clock at 29/30", "clock at 31/30"}
            << within + beyond + fallback;
    QTest::newRow("failed, and a tick fails too: the fallback then")
            << closed << true << QStringList{"start-up failed", "clock at 29/30", "tick failed"}
            << within + fallback;
    QTest::newRow("failed, and the engine ends: the fallback then")
            << closed << true << QStringList{"start-up failed", "clock at 29/30", "engine ended"}
            << within + engineEnded + fallback;
    // The tick fails while the start-up request is still open, so there is no failed start-up
    // result yet that it could let go. The fallback then depends on the start-up deadline, not on
    // the tick.
    QTest::newRow("silent while a tick fails: the fallback at its deadline")
            << Action{.mode = Action::Mode::silent} << true
            << QStringList{"tick failed", "clock at 29/30", "clock at 31/30"}
            << within + beyond + fallback;
    // The step "start-up result in" waits while the clock stands still, so the fallback it finds
    // cannot be owed to the deadline. The tick's answer then still counts as the initial load.
    QTest::newRow("failed with no engine running: the fallback at once")
            << closed << false
            << QStringList{"start-up failed", "start-up result in", "tick answered"}
            << fallback + initialLoad("B");
}

void GuiTest::initialLoadIsTheFirstAnswerOfAnyRequest()
{
    QFETCH(Action, startUp);
    QFETCH(bool, engineRuns);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, writes);
    ManualClock clock;
    m_engineRuns = engineRuns;
    m_engine->setActions("GET_CLIENT_INFO_CMD", {startUp, {.reply = tickInfo}});
    useEngine(m_engine->port(), unreachableDeadline, &clock);

    // Keeps a failure logged by an earlier row from satisfying the step that waits for this row's
    // failure.
    m_log.take();
    const std::size_t requests = m_engine->requests().size();
    const auto bridge = std::make_unique<QmlBridge>();
    // The scripted actions go to requests in their order of arrival. The start-up request has to
    // be at the engine before a step lets a tick ask, or the tick would be served the action meant
    // for the start-up.
    waitForRequests(requests + 1);
    Recorder recorder(*bridge);
    for (const QString &step : steps) {
        if (step == "tick answered") {
            // syncStatus is run off the GUI thread and makes its request there. After the join its
            // results are queued but not applied; sendPostedEvents applies them now, so the next
            // step starts from a settled state.
            std::thread([&] { bridge->syncStatus({}); }).join();
            QCoreApplication::sendPostedEvents();
        } else if (step == "tick failed") {
            // The failure is meant for this tick alone, so the ordinary tick reply is put back
            // after the join, when the request has been served.
            m_engine->setAction("GET_CLIENT_INFO_CMD", {.mode = Action::Mode::reset});
            std::thread([&] { bridge->syncStatus({}); }).join();
            m_engine->setAction("GET_CLIENT_INFO_CMD", {.reply = tickInfo});
            QCoreApplication::sendPostedEvents();
        } else if (step == "start-up answered") {
            m_engine->release("GET_CLIENT_INFO_CMD");
            waitForResultsUnderWay(0);
        } else if (step == "start-up failed") {
            // Looks for the log entry instead of waiting for the results to run out: with an
            // engine running, the failed start-up result stays under way until a tick, the
            // deadline or the engine's end decides it.
            waitForInfoFailureLogged();
        } else if (step == "start-up result in") {
            waitForResultsUnderWay(0);
        } else if (step == "engine ended") {
            // Applies what is already queued before writing the mark, so that the mark divides the
            // effects from before the engine's end from those after it. The fallback itself is
            // awaited after the loop.
            QCoreApplication::sendPostedEvents();
            recorder.events << step;
            m_engineRuns = false;
        } else {
            QCoreApplication::sendPostedEvents();
            recorder.events << step;
            const double share = step == "clock at 29/30" ? justWithin : justBeyond;
            clock.moveTo(share, unreachableDeadline);
            // A move to 58 minutes must not cause anything, so there is nothing to wait for.
            // Beyond the deadline the pending start-up result has to end, within the time allowed
            // for noticing the moved clock.
            if (share > 1)
                waitForResultsUnderWay(0, endsAfterTheClockMoved); // the fallback is in
        }
    }
    waitForResultsUnderWay(0);
    // Keeps the property writes and the marks. The upload(...) and download(...) entries that each
    // tick adds do not match, because a bracket follows their first word where the pattern wants
    // an equals sign.
    QCOMPARE(recorder.events.filter(QRegularExpression("^([a-zA-Z]+=|clock at |engine ended)")),
             writes);
}

// The start-up request fell back (nobody logged in, no folders): the splash
// has sent the user to the login screen. The login's own answer is the
// first one, so it is the initial load: the engine's folders come with it,
// and the login lands where they call for instead of on an empty
// configuration that "Salvar" would write back over them.
void GuiTest::loginAnswerAfterTheStartUpFallbackIsTheInitialLoad()
{
    // The first action leaves the start-up request unanswered until the short real deadline
    // passes, which produces the fallback. The second serves the client-information request that
    // follows the login.
    m_engine->setActions("GET_CLIENT_INFO_CMD",
                         {{.mode = Action::Mode::silent}, {.reply = tickInfo}});
    useEngine(m_engine->port(), shortDeadline);
    const auto bridge = loadedBridge();
    QCOMPARE(bridge->uploadFolderPaths(), QString("null"));
    QCOMPARE(bridge->isAuthenticated(), false);

    gui::connectSlotHandlers(*bridge);
    Recorder recorder(*bridge);
    bridge->authenticate("u@x", "pw");
    // Waits for the signal itself and not for a number of events: it comes after the account's
    // writes, so once it is there the list is complete.
    QTRY_VERIFY_WITH_TIMEOUT(recorder.events.filter("authenticateSignal").size() == 1, 10000);
    // The complete set of writes of an initial load, folders included, precedes the signal.
    // isLoaded is missing because the fallback had already turned it true.
    QCOMPARE(recorder.events,
             (QStringList{
                     "userEmail=u@x", "hostName=host-1", "webDetailLink=https://x/m/1",
                     "isAuthenticated=true", "downloadFolderPath=E:/B", "logsPath=file:///C:/Logs",
                     "isMainTourViewed=true",
                     R"(uploadFolderPaths=[{"code":"","path":"C:/B1"},{"code":"","path":"C:/B2"}])",
                     "authenticateSignal(true,)"}));
}

void GuiTest::resultsArrivingOutOfOrderLeaveTheNewestAnswer_data()
{
    // Two client-information results of status ticks, the newer one applied
    // first: whether the older one is then applied over it.
    QTest::addColumn<bool>("olderAnswered");
    QTest::addColumn<bool>("newerAnswered");
    QTest::addColumn<QString>("left");
    QTest::newRow("an answer stays against an older answer") << true << true << "newer";
    QTest::newRow("an answer stays against an older fallback") << false << true << "newer";
    // The fallback belongs to the newer request, but it is no word from the engine. The older
    // result is one, so it is still written although it was sent earlier.
    QTest::newRow("a fallback gives way to an older answer") << true << false << "older";
    QTest::newRow("a fallback stays against an older fallback") << false << false << "newer";
}

void GuiTest::resultsArrivingOutOfOrderLeaveTheNewestAnswer()
{
    QFETCH(bool, olderAnswered);
    QFETCH(bool, newerAnswered);
    QFETCH(QString, left);
    // Makes a result as a tick would bring it back. The link names the result that was written
    // last, and the login flag follows answered, since a fallback reports nobody logged in.
    auto result = [](const char *link, bool answered) {
        application::Answer<client::commands::clientinfo::Response> info;
        info.reply.ClientWebDetailLink = link;
        info.reply.IsAuthenticated = answered;
        info.answered = answered;
        return info;
    };
    // Sent in this order.
    auto tick = [](const auto &info) {
        // The unit's age is settled when it is made, not when it is applied. This is why the older
        // one has to be built first, while the two bridges below take the pair in either order.
        return gui::Unit::read([&] { return info; },
                               [](gui::ResultWriter &w, const auto &answer) {
                                   w.writeClientInformation(answer.reply,
                                                            QmlBridge::InfoRequest::statusTick);
                               });
    };
    const gui::Unit older = tick(result("older", olderAnswered));
    const gui::Unit newer = tick(result("newer", newerAnswered));

    QmlBridge inOrder(QmlBridge::InitialLoad{});
    older.applyTo(inOrder);
    newer.applyTo(inOrder);
    QCOMPARE(inOrder.webDetailLink(), QString("newer"));

    // A second, fresh bridge: the first has already seen both results and would refuse the older
    // one for that reason alone.
    QmlBridge outOfOrder(QmlBridge::InitialLoad{});
    newer.applyTo(outOfOrder);
    older.applyTo(outOfOrder);
    QCOMPARE(outOfOrder.webDetailLink(), left);
    QCOMPARE(outOfOrder.isAuthenticated(), left == "older" ? olderAnswered : newerAnswered);
}

// A read (the folder check, or a status tick's client information that makes
// the initial load) and a change (saving, logging out) under way together,
// each answered when the engine lets it go. The engine serves them side by
// side, so a read answered before the change's answer may carry the state
// from before the change: the change counts from its answer, a read from its
// sending, and the later of the two stands.
void GuiTest::theLaterOfAReadsSendingAndAChangesAnswerStands_data()
{
    QTest::addColumn<QString>("read");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("stands");
    // The six orders in which two sendings and two answers can follow one another with each answer
    // after its own sending. In the last one alone the read is sent after the change was answered,
    // so it is the one order in which the read stands.
    const struct
    {
        QStringList steps;
        const char *stands;
    } orders[] = {
            {{"read sent", "read answered", "change sent", "change answered"}, "change"},
            {{"read sent", "change sent", "read answered", "change answered"}, "change"},
            {{"read sent", "change sent", "change answered", "read answered"}, "change"},
            {{"change sent", "read sent", "read answered", "change answered"}, "change"},
            {{"change sent", "read sent", "change answered", "read answered"}, "change"},
            {{"change sent", "change answered", "read sent", "read answered"}, "read"},
    };
    // Two reads, two changes and six orders give 24 rows, each named after its steps so that a
    // failure tells the order that broke.
    for (const char *read : {"check", "tick"})
        for (const char *change : {"save", "logout"})
            for (const auto &order : orders)
                QTest::addRow("%s, %s: %s", read, change, qPrintable(order.steps.join(", ")))
                        << read << change << order.steps << order.stands;
}

void GuiTest::theLaterOfAReadsSendingAndAChangesAnswerStands()
{
    QFETCH(QString, read);
    QFETCH(QString, change);
    QFETCH(QStringList, steps);
    QFETCH(QString, stands);
    const bool tick = read == "tick";
    const std::string readCommand = tick ? "GET_CLIENT_INFO_CMD" : "CHECK_UPLOAD_FOLDERS_CMD";
    const std::string changeCommand = change == "save" ? "SAVE_CONFIGS_CMD" : "LOGOUT_CMD";
    if (tick) {
        // The start-up request failed and its deadline passed, so the tick's
        // answer is the initial load.
        m_engine->setActions(readCommand,
                             {{.mode = Action::Mode::reset},
                              {.reply = R"({"UploadFolders":["C:/read"],"IsAuthenticated":true})",
                               .untilReleased = true}});
    } else {
        m_engine->setAction(
                readCommand,
                {.reply = R"({"Folders":[{"Code":"NO_READ_PERMISSION","Path":"C:/read"}]})",
                 .untilReleased = true});
    }
    m_engine->setAction(changeCommand,
                        {.reply = R"({"Success":true,"Code":"NO_ERROR"})", .untilReleased = true});
    // A tick's client information brings bare paths, so the code is empty; the folder check
    // reports a code with each path, and the list keeps it.
    const QString readFolders = tick ? R"([{"code":"","path":"C:/read"}])"
                                     : R"([{"code":"NO_READ_PERMISSION","path":"C:/read"}])";
    // What an accepted change leaves: a save the one folder it sent, a logout an empty list, which
    // is published as null.
    const QString changeFolders = change == "save" ? R"([{"code":"","path":"C:/change"}])" : "null";

    ManualClock clock;
    useEngine(m_engine->port(), unreachableDeadline, &clock);
    const std::size_t startUp = m_engine->requests().size();
    const auto bridge = std::make_unique<QmlBridge>();
    // The failed start-up result stays pending while the engine runs. Moving the clock past its
    // deadline brings the fallback in before the first step. For the folder check the start-up
    // request gets the ordinary reply and the clock can stay where it is.
    if (tick) {
        waitForRequests(startUp + 1);
        clock.moveTo(justBeyond, unreachableDeadline);
    }
    waitForResultsUnderWay(0);
    gui::connectSlotHandlers(*bridge);
    std::thread tickThread;
    // If a comparison or wait makes the test return early, the tick's thread may still be blocked
    // in its request, and destroying a joinable std::thread ends the program. The guard therefore
    // releases the answer first and then joins; declared after the thread, it runs before the
    // thread's destructor.
    auto joinTick = qScopeGuard([&] {
        if (tickThread.joinable()) {
            m_engine->release(readCommand);
            tickThread.join();
        }
    });
    // Slot calls whose answers are still held back. A tick's request is not counted: the wait
    // after "change answered" expects zero even when a tick's answer is still at the engine.
    int slotResults = 0;
    for (const QString &step : steps) {
        const std::size_t requests = m_engine->requests().size();
        if (step == "change sent") {
            ++slotResults;
            if (change == "save")
                bridge->saveConfigs({"C:/change"}, "E:/change");
            else
                bridge->logout();
            // The sending must have reached the engine before the next step begins, because the
            // order of sendings and answers is exactly what the row lays down.
            waitForRequests(requests + 1);
        } else if (step == "read sent") {
            if (tick) {
                tickThread = std::thread([&] { bridge->syncStatus({}); });
            } else {
                ++slotResults;
                bridge->checkUploadFolders();
            }
            waitForRequests(requests + 1);
        } else if (step == "change answered") {
            m_engine->release(changeCommand);
            waitForResultsUnderWay(--slotResults);
        } else if (tick) {
            // Released before the join, since the thread comes back from syncStatus only with its
            // answer. The queued result is then applied by hand to finish the step.
            m_engine->release(readCommand);
            tickThread.join();
            QCoreApplication::sendPostedEvents();
        } else {
            m_engine->release(readCommand);
            waitForResultsUnderWay(--slotResults);
        }
    }
    QCOMPARE(bridge->uploadFolderPaths(), stands == "read" ? readFolders : changeFolders);
}

// A change writes its effect only once the engine accepted it: one it refused
// or never answered leaves what the engine still holds. The tour flags are
// the user's own: they turn true as the request leaves, whatever comes back,
// and the other tour's flag stays as it was.
void GuiTest::aChangeWritesOnlyWhatTheEngineAccepted_data()
{
    const QString held = R"([{"code":"","path":"C:\\A"},{"code":"","path":"D:/B"}])";
    const QString saved = R"([{"code":"","path":"C:/new"}])";
    QTest::addColumn<QString>("change");
    QTest::addColumn<Action>("outcome");
    QTest::addColumn<QString>("whileUnderWay");
    QTest::addColumn<QString>("afterwards");
    const Action refused{.reply = R"({"Success":false,"Code":"UNKNOWN_SERVER_ERROR"})"};
    const Action refusedWithCode{.reply = R"({"Error":"NO_WRITE_PERMISSION","Success":false})"};
    const Action noAnswer{.mode = Action::Mode::reset};
    const Action accepted{.reply = R"({"Success":true,"Code":"NO_ERROR"})"};
    // The two texts hold the folder list and the download folder for logout and save, and the main
    // and the config tour flag for the tours. "null " ends in a space because the emptied download
    // folder stands after it.
    const struct
    {
        const char *change, *outcome;
        Action action;
        QString whileUnderWay, afterwards;
    } rows[] = {
            {"logout", "accepted", accepted, held + " E:/Down", "null "},
            {"logout", "refused", refused, held + " E:/Down", held + " E:/Down"},
            {"logout", "not answered", noAnswer, held + " E:/Down", held + " E:/Down"},
            {"save", "accepted", accepted, held + " E:/Down", saved + " E:/new"},
            {"save", "refused with the engine's code", refusedWithCode, held + " E:/Down",
             held + " E:/Down"},
            {"save", "not answered", noAnswer, held + " E:/Down", held + " E:/Down"},
            {"main tour", "accepted", accepted, "true false", "true false"},
            {"main tour", "refused", refused, "true false", "true false"},
            {"main tour", "not answered", noAnswer, "true false", "true false"},
            {"config tour", "accepted", accepted, "false true", "false true"},
            {"config tour", "refused", refused, "false true", "false true"},
            {"config tour", "not answered", noAnswer, "false true", "false true"},
    };
    for (const auto &row : rows)
        QTest::addRow("%s %s", row.change, row.outcome)
                << row.change << row.action << row.whileUnderWay << row.afterwards;
}

void GuiTest::aChangeWritesOnlyWhatTheEngineAccepted()
{
    QFETCH(QString, change);
    QFETCH(Action, outcome);
    QFETCH(QString, whileUnderWay);
    QFETCH(QString, afterwards);
    const bool tour = change.endsWith("tour");
    const std::string command = change == "logout" ? "LOGOUT_CMD"
            : change == "save"                     ? "SAVE_CONFIGS_CMD"
                                                   : "UPDATE_TOUR_CMD";
    // Leaves the tour flags out, so both start as false and a change can be seen. The default
    // reply reports the main tour as viewed already, and setting it again would show nothing.
    m_engine->setReply("GET_CLIENT_INFO_CMD",
                       R"({"UploadFolders":["C:\\A","D:/B"],"DownloadFolder":"E:/Down"})");
    // Applies to the closed connection too: it is closed at the release and not before, so the
    // state under way can be compared in each row.
    outcome.untilReleased = true;
    m_engine->setAction(command, outcome);
    const auto bridge = connectedBridge();
    auto held = [&] {
        return tour ? str(bridge->isMainTourViewed()) + " " + str(bridge->isConfigTourViewed())
                    : bridge->uploadFolderPaths() + " " + bridge->downloadFolderPath();
    };

    const std::size_t requests = m_engine->requests().size();
    if (change == "logout")
        bridge->logout();
    else if (change == "save")
        bridge->saveConfigs({"C:/new"}, "E:/new");
    else if (change == "main tour")
        bridge->setMainTourIsViewed();
    else
        bridge->setConfigTourIsViewed();
    waitForRequests(requests + 1);
    QCOMPARE(held(), whileUnderWay);

    m_engine->release(command);
    waitForResultsUnderWay(0);
    QCOMPARE(held(), afterwards);
}

// The check's own error is not looked at, what it brought is: folders are
// published twice as ever, emptied codes first
// (checkUploadFoldersPublishesHealthyThenCodedList), whatever the "Error"
// beside them. A check that brought no list leaves the one published, and
// the screens that follow it, as they were.
void GuiTest::aCheckPublishesTheFoldersItBroughtOrNothing_data()
{
    QTest::addColumn<Action>("check");
    QTest::addColumn<QStringList>("published");
    const QStringList nothing;
    QTest::newRow("connection closed unanswered") << Action{.mode = Action::Mode::reset} << nothing;
    QTest::newRow("no answer within the deadline")
            << Action{.mode = Action::Mode::silent} << nothing;
    QTest::newRow("not JSON") << Action{.reply = "<html>"} << nothing;
    // The second entry has a number where a text belongs. That spoils the reply as a whole: the
    // first folder, read without trouble, is not published either.
    QTest::newRow("not decodable, though a folder came before the fault")
            << Action{.reply = R"({"Folders":[{"Code":"NO_READ_PERMISSION","Path":"C:/other"},)"
                               R"({"Code":7,"Path":"C:/x"}]})"}
            << nothing;
    QTest::newRow("an error and no folders") << Action{.reply = R"({"Error":"BUSY"})"} << nothing;
    QTest::newRow("an error and null folders")
            << Action{.reply = R"({"Error":"BUSY","Folders":null})"} << nothing;
    // With an error beside it, an empty list counts as no list and the published one stays. The
    // last row is the counterpart: null folders without an error mean that there are none, and
    // null is published.
    QTest::newRow("an error and an empty folder list")
            << Action{.reply = R"({"Error":"BUSY","Folders":[]})"} << nothing;

    QTest::newRow("an error beside a folder")
            << Action{.reply
                      = R"({"Error":"x","Folders":[{"Code":"NO_READ_PERMISSION","Path":"/tmp"}]})"}
            << QStringList{R"(uploadFolderPaths=[{"code":"","path":"/tmp"}])",
                           R"(uploadFolderPaths=[{"code":"NO_READ_PERMISSION","path":"/tmp"}])"};
    // With an empty code, the list with emptied codes and the list as received are the same text,
    // so the second publication changes nothing and is not announced.
    QTest::newRow("an empty error beside a healthy folder")
            << Action{.reply = R"({"Error":"","Folders":[{"Code":"","Path":"C:/other"}]})"}
            << QStringList{R"(uploadFolderPaths=[{"code":"","path":"C:/other"}])"};
    QTest::newRow("no error and null folders: no folders")
            << Action{.reply = R"({"Folders":null})"} << QStringList{"uploadFolderPaths=null"};
}

void GuiTest::aCheckPublishesTheFoldersItBroughtOrNothing()
{
    QFETCH(Action, check);
    QFETCH(QStringList, published);
    // The silent row waits out this deadline on the real clock.
    useEngine(m_engine->port(), shortDeadline);
    m_engine->setAction("CHECK_UPLOAD_FOLDERS_CMD", check);
    const auto bridge = connectedBridge();
    Recorder recorder(*bridge);

    bridge->checkUploadFolders();
    // Half of the rows expect no event at all, so there is no event to wait for. Once the results
    // have run out, an empty list proves that nothing was published.
    waitForResultsUnderWay(0);
    QCOMPARE(recorder.events, published);
}

// "Sair" or a signal begins the stop while a save and a status tick still
// wait for the engine, and the start-up's failed request for its deadline:
// the wait ends, and what they bring back afterwards is neither applied nor
// logged.
void GuiTest::resultsWaitingWhenTheStopBeginsAreNotApplied()
{
    m_engine->setAction("SAVE_CONFIGS_CMD",
                        {.reply = R"({"Success":true})", .untilReleased = true});
    // The first action fails the start-up request at once and leaves its result waiting for the
    // deadline. The second keeps the tick's request open until the release after the stop has
    // begun.
    m_engine->setActions(
            "GET_CLIENT_INFO_CMD",
            {{.mode = Action::Mode::reset}, {.mode = Action::Mode::reset, .untilReleased = true}});
    // A clock that never reaches the start-up deadline: only the stop ends the wait.
    ManualClock clock;
    useEngine(m_engine->port(), unreachableDeadline, &clock);
    m_log.take();
    // loadedBridge would run into its time limit here: the start-up failure waits for a clock that
    // does not move, so isLoaded stays false.
    const auto bridge = std::make_unique<QmlBridge>();
    gui::connectSlotHandlers(*bridge);
    waitForInfoFailureLogged();
    Recorder recorder(*bridge);
    const std::size_t requestsBefore = m_engine->requests().size();
    // A fresh Shutdown takes the place of the one begun here, also when the test returns early;
    // otherwise the tests that follow would find the stop already begun.
    const auto restore = qScopeGuard(
            [] { gui::resources.useCases.shutdown = std::make_shared<application::Shutdown>(); });

    bridge->saveConfigs({"C:/new"}, "E:/Down");
    std::thread tick([&] { bridge->syncStatus({}); });
    const auto joinTick = qScopeGuard([&] {
        if (tick.joinable()) {
            m_engine->release("GET_CLIENT_INFO_CMD");
            tick.join();
        }
    });
    waitForRequests(requestsBefore + 2);
    // At this point the save and the tick are both at the engine and unanswered. The stop has to
    // begin before the releases, or an answer might be applied while that was still allowed.
    gui::resources.useCases.shutdown->Begin();
    m_engine->release("SAVE_CONFIGS_CMD");
    m_engine->release("GET_CLIENT_INFO_CMD");
    // The save's result has reached the GUI thread, and the tick's both units.
    waitForResultsUnderWay(0);
    // The join makes sure that the thread has left syncStatus, and the delivery after it brings
    // out whatever it queued late, so the empty list below covers that as well.
    tick.join();
    QCoreApplication::sendPostedEvents();

    // Not even the tick's status signals may appear, though they do not depend on the client
    // information that was held back.
    QCOMPARE(recorder.events, QStringList{});
    QCOMPARE(m_log.take().size(), std::size_t(0));
}

void GuiTest::folderListIsPublishedAsCompactJson_data()
{
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QString>("json");
    QTest::newRow("no folders") << QStringList{} << QStringList{} << "null";
    QTest::newRow("healthy folders in order")
            << QStringList{"", ""} << QStringList{"C:/a", "C:/b"}
            << R"([{"code":"","path":"C:/a"},{"code":"","path":"C:/b"}])";
    // The path ends in \"x". In the pair \" the backslash and the quote each get a backslash of
    // their own, which gives the three before the first quote; the last quote gets one.
    QTest::newRow("codes kept, backslash doubled, quote escaped")
            << QStringList{"NO_READ_PERMISSION"} << QStringList{R"(C:\Docs\"x")"}
            << R"([{"code":"NO_READ_PERMISSION","path":"C:\\Docs\\\"x\""}])";
    QTest::newRow("markup characters escaped, other characters as they are")
            << QStringList{""} << QStringList{"C:/a<b>&c/Relatórios"}
            << R"([{"code":"","path":"C:/a\u003cb\u003e\u0026c/Relatórios"}])";
}

void GuiTest::folderListIsPublishedAsCompactJson()
{
    QFETCH(QStringList, codes);
    QFETCH(QStringList, paths);
    QFETCH(QString, json);

    std::vector<gui::Folder> folders;
    for (int i = 0; i < paths.size(); ++i)
        folders.push_back({codes[i].toStdString(), paths[i].toStdString()});
    // Fills the bridge directly through a ResultWriter, so the formatting is tested without any
    // exchange with the engine.
    const QmlBridge bridge([&](gui::ResultWriter &w) { w.setUploadFolders(folders); });
    QCOMPARE(bridge.uploadFolderPaths(), json);

    // setUploadFolderPaths takes paths without codes, so it can match the expected text just where
    // the codes are empty. The row without folders passes this test too and must give null both
    // ways.
    if (codes.join("").isEmpty()) {
        const QmlBridge fromPaths([&](gui::ResultWriter &w) { w.setUploadFolderPaths(paths); });
        QCOMPARE(fromPaths.uploadFolderPaths(), json);
    }
}

void GuiTest::openGlSettingIsNotPassedOnToChildren_data()
{
    QTest::addColumn<bool>("userSet");
    QTest::addColumn<QByteArray>("userValue");
    QTest::newRow("not set by the user") << false << QByteArray();
    QTest::newRow("set by the user") << true << QByteArray("xcb_egl");
    // qgetenv gives an empty value for a variable that is empty and for one that is not set. This
    // row needs the check with qEnvironmentVariableIsSet to tell the two apart.
    QTest::newRow("set empty by the user") << true << QByteArray();
}

// The interface turns off the X11 plugin's OpenGL set-up while its first
// windows are made; a program it starts afterwards (the desktop's handler for
// an address) gets the environment as the user gave it.
void GuiTest::openGlSettingIsNotPassedOnToChildren()
{
    QFETCH(bool, userSet);
    QFETCH(QByteArray, userValue);
    constexpr const char *variable = "QT_XCB_GL_INTEGRATION";
    if (userSet)
        qputenv(variable, userValue);
    else
        qunsetenv(variable);

    gui::useSoftwareSceneGraph();
    QCOMPARE(qgetenv(variable), QByteArray("none"));
    gui::restoreOpenGlSettingForChildren();
    QCOMPARE(qEnvironmentVariableIsSet(variable), userSet);
    QCOMPARE(qgetenv(variable), userValue);
    // The environment belongs to the whole process; without this the last row's value would reach
    // the tests that follow.
    qunsetenv(variable);
}

void GuiTest::folderPathLosesItsAddressPrefixes_data()
{
    // The Windows rule removes every prefix anywhere: ":" cannot stand in a
    // Windows folder name. Elsewhere it can, so only a leading prefix goes.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("onWindows");
    QTest::addColumn<QString>("elsewhere");
    QTest::newRow("file:/// and a drive path") << "file:///C:/Docs"
                                               << "C:/Docs"
                                               << "/C:/Docs";
    QTest::newRow("file:/// and an absolute POSIX path") << "file:///tmp/x"
                                                         << "tmp/x"
                                                         << "/tmp/x";
    QTest::newRow("file: and a drive path") << "file:C:/Docs"
                                            << "C:/Docs"
                                            << "C:/Docs";
    // Neither long prefix matches a single slash. Both rules fall back to removing "file:" and
    // leave /tmp/x.
    QTest::newRow("file: and an absolute POSIX path") << "file:/tmp/x"
                                                      << "/tmp/x"
                                                      << "/tmp/x";
    QTest::newRow("bare drive path unchanged") << "C:/Docs"
                                               << "C:/Docs"
                                               << "C:/Docs";
    QTest::newRow("bare POSIX path unchanged") << "/tmp/x"
                                               << "/tmp/x"
                                               << "/tmp/x";
    QTest::newRow("file: in the middle") << "C:/a/file:b"
                                         << "C:/a/b"
                                         << "C:/a/file:b";
    QTest::newRow("POSIX folder named with file:") << "/srv/notas file:2024"
                                                   << "/srv/notas 2024"
                                                   << "/srv/notas file:2024";
    QTest::newRow("address of a folder named with file:") << "file:///srv/notas file:2024"
                                                          << "srv/notas 2024"
                                                          << "/srv/notas file:2024";
    QTest::newRow("every occurrence on Windows, the first elsewhere")
            << "file:///C:/file:///x/file:y"
            << "C:/x/y"
            << "/C:/file:///x/file:y";
    QTest::newRow("empty") << ""
                           << ""
                           << "";
}

void GuiTest::folderPathLosesItsAddressPrefixes()
{
    QFETCH(QString, path);
    QFETCH(QString, onWindows);
    QFETCH(QString, elsewhere);
    // Both platforms' rules, as their files give them, run everywhere.
    QCOMPARE(gui::removeSchemes(path, {"file:///", "file:"}, impl::file::SchemePlace::anywhere),
             onWindows);
    QCOMPARE(gui::removeSchemes(path, {"file://", "file:"}, impl::file::SchemePlace::start),
             elsewhere);
#ifdef Q_OS_WIN
    const QString formatted = onWindows;
#else
    const QString formatted = elsewhere;
#endif
    // The functions the bridge code uses follow the rule of the platform they are built for, hence
    // the expected value chosen at compile time above. A list is treated entry by entry and keeps
    // its order and its duplicates.
    QCOMPARE(gui::formatFolderPath(path), formatted);
    QCOMPARE(gui::formatFolderPaths({path, path}), (QStringList{formatted, formatted}));
}

void GuiTest::shownTextCutsWholeCharacters_data()
{
    // The bound counts characters, neither bytes nor UTF-16 units. A cut by bytes would show a
    // third of the € row, and a cut by units half of the emoji row, whose expected text is two
    // units for each character shown.
    constexpr int bound = int(gui::maxShownTextChars);
    QTest::addColumn<QString>("character");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("shown");
    QTest::newRow("shorter: whole") << "a" << 10 << 10;
    QTest::newRow("at the bound: whole") << "a" << bound << bound;
    QTest::newRow("one over: cut") << "a" << bound + 1 << bound;
    QTest::newRow("three-byte characters") << "€" << bound + 7 << bound;
    QTest::newRow("four-byte characters, two UTF-16 units each") << "😀" << bound + 7 << bound;
}

void GuiTest::shownTextCutsWholeCharacters()
{
    QFETCH(QString, character);
    QFETCH(int, count);
    QFETCH(int, shown);
    QCOMPARE(gui::shownText(character.repeated(count).toStdString()), character.repeated(shown));
}

void GuiTest::initialLoadCutsHugeTextsOnlyWhereTheyAreOnlyShown_data()
{
    // Folder paths go back to the engine on "Salvar": a cut one would change
    // the configured folder. The screens cut what they draw.
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("whole");
    // In reply and expected, "%1" marks the place of the huge text. In the logs path row the bound
    // applies to the engine's text alone: the prefix is added to the shown part and does not count
    // against it.
    const struct
    {
        const char *name, *reply, *property, *expected;
        bool whole;
    } rows[] = {
            {"e-mail", R"({"UserEmail":"%1"})", "userEmail", "%1", false},
            {"host name", R"({"ClientHostname":"%1"})", "hostName", "%1", false},
            {"web detail link", R"({"ClientWebDetailLink":"%1"})", "webDetailLink", "%1", false},
            {"logs path after its address prefix", R"({"LogsPath":"%1"})", "logsPath", "file:///%1",
             false},
            {"download folder whole", R"({"DownloadFolder":"%1"})", "downloadFolderPath", "%1",
             true},
            {"each upload folder whole, the list still JSON", R"({"UploadFolders":["%1","C:/B"]})",
             "uploadFolderPaths", R"([{"code":"","path":"%1"},{"code":"","path":"C:/B"}])", true},
    };
    for (const auto &row : rows)
        QTest::newRow(row.name) << QString(row.reply) << QString(row.property)
                                << QString(row.expected) << row.whole;
}

void GuiTest::initialLoadCutsHugeTextsOnlyWhereTheyAreOnlyShown()
{
    QFETCH(QString, reply);
    QFETCH(QString, property);
    QFETCH(QString, expected);
    QFETCH(bool, whole);

    m_engine->setReply("GET_CLIENT_INFO_CMD", withHugeText(reply));
    const auto bridge = loadedBridge();
    QCOMPARE(properties(*bridge).value(property).toString(),
             whole ? withWholeText(expected) : withShownPart(expected));
}

void GuiTest::folderPathsRoundTripFromInitToSaveConfigsUnchanged()
{
    // Longer than the shown bound, with characters of two and three bytes.
    const QString upload = "/srv/" + QString("pasta-ação-€/").repeated(400);
    // 13 characters 400 times and the 5 of "/srv/" make 5205; 11 characters 500 times and the 6 of
    // "/home/" make 5506. The check below fails if an edit of these texts brings them under the
    // length the test needs.
    const QString download = "/home/" + QString("baixados-ü/").repeated(500);
    QVERIFY(upload.size() > 5000 && download.size() > 5000);
    QJsonObject info{{"UploadFolders", QJsonArray{upload, "/srv/b"}}, {"DownloadFolder", download}};
    m_engine->setReply("GET_CLIENT_INFO_CMD",
                       QJsonDocument(info).toJson(QJsonDocument::Compact).toStdString());
    const auto bridge = connectedBridge();

    QStringList paths;
    // Takes the paths out of the JSON the bridge published, not from the test's own strings, so
    // the way back to the engine starts from what a screen can read.
    for (const QJsonValue &folder :
         QJsonDocument::fromJson(bridge->uploadFolderPaths().toUtf8()).array())
        paths << folder.toObject().value("path").toString();
    QCOMPARE(paths, (QStringList{upload, "/srv/b"}));
    QCOMPARE(bridge->downloadFolderPath(), download);

    Recorder recorder(*bridge);
    m_engine->setReply("SAVE_CONFIGS_CMD", R"({"Success":true})");
    bridge->saveConfigs(paths, bridge->downloadFolderPath());
    // The folders saved equal those held, so no property change is announced and the result signal
    // is the single event.
    waitForEvents(recorder, 1);
    const QJsonObject sent
            = QJsonDocument::fromJson(QByteArray::fromStdString(m_engine->requests().back()))
                      .object();
    QCOMPARE(sent.value("UploadFolders").toArray(), (QJsonArray{upload, "/srv/b"}));
    QCOMPARE(sent.value("DownloadFolder").toString(), download);
}

void GuiTest::authenticateRefreshesTheAccountBeforeItsSignal_data()
{
    QTest::addColumn<QString>("loginReply");
    QTest::addColumn<QString>("infoAfter");
    QTest::addColumn<QStringList>("events");

    // isAuthenticated is true already from the load, so it is not announced. The reply names no
    // folders, yet none are emptied: after the initial load, the read that follows a login
    // refreshes the account and leaves the folders alone.
    QTest::newRow("login accepted")
            << R"({"Error":"","Success":true,"Message":"bem-vindo"})"
            << R"({"ClientWebDetailLink":"L2","ClientHostname":"h2","UserEmail":"v@x",)"
               R"("IsAuthenticated":true})"
            << QStringList{"userEmail=v@x", "hostName=h2", "webDetailLink=L2",
                           "authenticateSignal(true,bem-vindo)"};
    // The e-mail and the link are missing from the reply and are written as empty. The host name
    // equals the one held, so it causes no event.
    QTest::newRow("login refused, account read all the same")
            << R"({"Success":false,"Message":"senha"})"
            << R"({"ClientHostname":"host-1","IsAuthenticated":false})"
            << QStringList{"userEmail=", "webDetailLink=", "isAuthenticated=false",
                           "authenticateSignal(false,senha)"};
}

void GuiTest::authenticateRefreshesTheAccountBeforeItsSignal()
{
    QFETCH(QString, loginReply);
    QFETCH(QString, infoAfter);
    QFETCH(QStringList, events);

    const auto bridge = connectedBridge();
    Recorder recorder(*bridge);
    m_engine->setReply("AUTHENTICATE_CMD", loginReply.toStdString());
    m_engine->setReply("GET_CLIENT_INFO_CMD", infoAfter.toStdString());
    bridge->authenticate("v@x", "s3cret");
    waitForEvents(recorder, events.size());

    QCOMPARE(recorder.events, events);
    // atResult was filled during authenticateSignal. That it agrees with the present e-mail shows
    // that the account was in before the signal was emitted.
    QCOMPARE(recorder.atResult.value("userEmail"), QVariant(bridge->userEmail()));
    QCOMPARE(recorder.atResult.value("macAddress").toString(), QString(startupMac));
    const auto requests = m_engine->requests();
    // The account is read after the login, so the login is the last request but one. Compared as
    // text, which fixes the order of the keys as well.
    QCOMPARE(QString::fromStdString(requests.at(requests.size() - 2)).trimmed(),
             QString(R"({"Name":"AUTHENTICATE_CMD","Email":"v@x","Password":"s3cret"})"));
}

void GuiTest::logoutEmptiesTheFoldersBeforeItsSignal_data()
{
    QTest::addColumn<bool>("alreadyEmpty");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QStringList>("events");
    QTest::newRow("logout accepted") << false << R"({"Success":true,"Code":"NO_ERROR"})"
                                     << QStringList{"downloadFolderPath=", "uploadFolderPaths=null",
                                                    "logoutSignal(true,NO_ERROR)"};
    // The reply has neither an error text nor a code, so the signal falls back to
    // UNKNOWN_SERVER_ERROR.
    QTest::newRow("logout failed: the folders stay, only the signal")
            << false << R"({"Error":"","Success":false})"
            << QStringList{"logoutSignal(false,UNKNOWN_SERVER_ERROR)"};
    QTest::newRow("folders already empty: only the signal")
            << true << R"({"Success":true,"Code":"NO_ERROR"})"
            << QStringList{"logoutSignal(true,NO_ERROR)"};
}

void GuiTest::logoutEmptiesTheFoldersBeforeItsSignal()
{
    QFETCH(bool, alreadyEmpty);
    QFETCH(QString, reply);
    QFETCH(QStringList, events);

    // An empty object still counts as an answer: the bridge loads with no folders, so the accepted
    // logout finds nothing to change.
    if (alreadyEmpty)
        m_engine->setReply("GET_CLIENT_INFO_CMD", "{}");
    const auto bridge = connectedBridge();
    Recorder recorder(*bridge);
    m_engine->setReply("LOGOUT_CMD", reply.toStdString());
    bridge->logout();
    waitForEvents(recorder, events.size());

    QCOMPARE(recorder.events, events);
    QCOMPARE(recorder.atResult.value("uploadFolderPaths").toString(), bridge->uploadFolderPaths());
    QCOMPARE(recorder.atResult.value("downloadFolderPath").toString(),
             bridge->downloadFolderPath());
}

void GuiTest::saveConfigsStoresWhatWasSentBeforeItsSignal_data()
{
    QTest::addColumn<QStringList>("uploads");
    QTest::addColumn<QString>("download");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QStringList>("events");

    // The upload addresses are stripped once for both uses: the request and the property carry the
    // same bare path, C:/A or /A depending on the system. The download folder keeps its prefix in
    // both.
    QTest::newRow("upload addresses stripped, download folder as received")
            << QStringList{chooserAddress("A"), "file:D:/B"} << "file:///E:/D"
            << R"({"Success":true})"
            << R"({"Name":"SAVE_CONFIGS_CMD","UploadFolders":[")" + absoluteFolder("A")
                    + R"(","D:/B"],"DownloadFolder":"file:///E:/D"})"
            << QStringList{"downloadFolderPath=file:///E:/D",
                           R"(uploadFolderPaths=[{"code":"","path":")" + absoluteFolder("A")
                                   + R"("},{"code":"","path":"D:/B"}])",
                           "saveConfigsSignal(true,NO_ERROR)"};
    // The download folder equals the one the load brought, so the upload list is the one property
    // announced.
    QTest::newRow("no upload folders: null on the wire and in the property")
            << QStringList{} << "E:/Down"
            << R"({"Success":true})"
            << R"({"Name":"SAVE_CONFIGS_CMD","UploadFolders":null,"DownloadFolder":"E:/Down"})"
            << QStringList{"uploadFolderPaths=null", "saveConfigsSignal(true,NO_ERROR)"};
    // The refusal shows in the upload list: had the empty list been written,
    // uploadFolderPaths=null would stand before the signal.
    QTest::newRow("refused: the engine's code, the folders stay")
            << QStringList{} << "E:/Down"
            << R"({"Error":"NO_WRITE_PERMISSION","Success":false})"
            << R"({"Name":"SAVE_CONFIGS_CMD","UploadFolders":null,"DownloadFolder":"E:/Down"})"
            << QStringList{"saveConfigsSignal(false,NO_WRITE_PERMISSION)"};
}

void GuiTest::saveConfigsStoresWhatWasSentBeforeItsSignal()
{
    QFETCH(QStringList, uploads);
    QFETCH(QString, download);
    QFETCH(QString, reply);
    QFETCH(QString, sent);
    QFETCH(QStringList, events);

    const auto bridge = connectedBridge();
    Recorder recorder(*bridge);
    m_engine->setReply("SAVE_CONFIGS_CMD", reply.toStdString());
    bridge->saveConfigs(uploads, download);
    waitForEvents(recorder, events.size());

    QCOMPARE(recorder.events, events);
    QCOMPARE(recorder.atResult.value("downloadFolderPath").toString(), download);
    // trimmed drops the line end of the request. The rest is compared as text, so the order of the
    // keys and the null for an empty list are checked too.
    QCOMPARE(QString::fromStdString(m_engine->requests().back()).trimmed(), sent);
}

void GuiTest::validationsAskAboutTheBarePathAndReturnIt()
{
    const auto bridge = connectedBridge();
    Recorder recorder(*bridge);
    // Each reply gives one half: an error alone makes the result false with that code, and success
    // without a code gives true with NO_ERROR.
    m_engine->setReply("VALIDATE_UPLOAD_FOLDER_CMD", R"({"Error":"NO_READ_PERMISSION"})");
    m_engine->setReply("VALIDATE_DOWNLOAD_FOLDER_CMD", R"({"Success":true})");

    bridge->validateUploadFolder(chooserAddress("Up"));
    // The second call waits for the first result. Under way together, the two could be served in
    // either order, and the comparisons of events and requests below rely on this one.
    waitForEvents(recorder, 1);
    bridge->validateDownloadFolder("file:D:/Down");
    waitForEvents(recorder, 2);

    QCOMPARE(recorder.events,
             (QStringList{"validateUploadFolderSignal(false,NO_READ_PERMISSION,"
                                  + absoluteFolder("Up") + ")",
                          "validateDownloadFolderSignal(true,NO_ERROR,D:/Down)"}));
    const auto requests = m_engine->requests();
    QCOMPARE(QString::fromStdString(requests.at(requests.size() - 2)).trimmed(),
             R"({"Name":"VALIDATE_UPLOAD_FOLDER_CMD","Path":")" + absoluteFolder("Up") + R"("})");
    QCOMPARE(QString::fromStdString(requests.back()).trimmed(),
             QString(R"({"Name":"VALIDATE_DOWNLOAD_FOLDER_CMD","Path":"D:/Down"})"));
}

void GuiTest::checkUploadFoldersPublishesHealthyThenCodedList()
{
    const auto bridge = connectedBridge();
    Recorder recorder(*bridge);
    const QString healthy
            = R"(uploadFolderPaths=[{"code":"","path":"C:\\A"},{"code":"","path":"D:/B"}])";
    const QString coded
            = R"(uploadFolderPaths=[{"code":"","path":"C:\\A"},{"code":"NO_READ_PERMISSION","path":"D:/B"}])";

    m_engine->setReply(
            "CHECK_UPLOAD_FOLDERS_CMD",
            R"({"Folders":[{"Code":"","Path":"C:\\A"},{"Code":"NO_READ_PERMISSION","Path":"D:/B"}]})");
    bridge->checkUploadFolders();
    waitForEvents(recorder, 1);
    QCOMPARE(recorder.events, QStringList{coded}); // the healthy list was already published

    // The same lasting error is announced anew at every check.
    bridge->checkUploadFolders();
    // From the second check on, the coded list is the one published, so the list with emptied
    // codes is a change as well and each check adds two events: 1, then 3, then 5.
    waitForEvents(recorder, 3);
    bridge->checkUploadFolders();
    waitForEvents(recorder, 5);
    QCOMPARE(recorder.events, (QStringList{coded, healthy, coded, healthy, coded}));

    // Healthy again: one change, no second.
    m_engine->setReply("CHECK_UPLOAD_FOLDERS_CMD",
                       R"({"Folders":[{"Code":"","Path":"C:\\A"},{"Code":"","Path":"D:/B"}]})");
    bridge->checkUploadFolders();
    waitForEvents(recorder, 6);
    QCOMPARE(recorder.events.mid(5), QStringList{healthy});
}

void GuiTest::everyHandlerDeliversFallbacksWhenTheEngineMisbehaves_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("loginMessage");
    // The login result tells two failures apart: no answer gives the message about communication,
    // an answer that cannot be decoded the one about an unknown error. The other results report
    // UNKNOWN_SERVER_ERROR for both.
    const QString connectionMessage = "Erro na comunicação entre a interface de processamento. "
                                      "Por favor, entre em contato conosco";
    const QString unknownMessage = "Ocorreu um erro desconhecido. Por favor, entre em contato "
                                   "conosco";
    QTest::newRow("connection reset") << int(Action::Mode::reset) << "" << connectionMessage;
    QTest::newRow("never answers") << int(Action::Mode::silent) << "" << connectionMessage;
    QTest::newRow("garbage") << int(Action::Mode::line) << "<html>" << unknownMessage;
}

void GuiTest::everyHandlerDeliversFallbacksWhenTheEngineMisbehaves()
{
    QFETCH(int, mode);
    QFETCH(QString, reply);
    QFETCH(QString, loginMessage);

    const auto bridge = connectedBridge();
    Recorder recorder(*bridge);
    // Changed after the load, which needs a working engine and the ordinary deadline. From here on
    // the silent row has its requests given up after 400 ms.
    useEngine(m_engine->port(), shortDeadline);
    for (const char *command : allCommands)
        m_engine->setAction(command, {.mode = Action::Mode(mode), .reply = reply.toStdString()});

    // The calls follow one another without waiting, so their results may arrive in any order. The
    // check below therefore looks for each text in the list and does not compare the sequence.
    bridge->authenticate("a@x", "p");
    bridge->logout();
    bridge->saveConfigs({chooserAddress("A")}, "E:/D");
    bridge->validateUploadFolder(chooserAddress("U"));
    bridge->validateDownloadFolder("C:/W");
    bridge->setConfigTourIsViewed();

    const QStringList results
            = {"authenticateSignal(false," + loginMessage + ")",
               "logoutSignal(false,UNKNOWN_SERVER_ERROR)",
               "saveConfigsSignal(false,UNKNOWN_SERVER_ERROR)",
               "validateUploadFolderSignal(false,UNKNOWN_SERVER_ERROR," + absoluteFolder("U") + ")",
               "validateDownloadFolderSignal(false,UNKNOWN_SERVER_ERROR,C:/W)"};
    QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (const QString &r : results)
                    if (!recorder.events.contains(r))
                        return false;
                // The tour has no result signal among those recorded; its flag turning true is
                // what can be seen of the call.
                return recorder.events.contains("isConfigTourViewed=true");
            }(),
            10000);
}

void GuiTest::slotCallReturnsAtOnceWhileTheEngineDelays()
{
    const auto bridge = connectedBridge();
    Recorder recorder(*bridge);
    m_engine->setAction("AUTHENTICATE_CMD",
                        {.reply = R"({"Success":true,"Message":"ok"})", .delay = 1s});

    bridge->authenticate("a@x", "p");
    // The event loop keeps running while the engine holds the answer back.
    QTimer::singleShot(20ms, [&] { recorder.events << "event loop ran"; });
    waitForEvents(recorder, 2);
    // 20 ms stand against one second. Had authenticate waited for the reply, the timer would have
    // been started after it and could not be sure to come first.
    QCOMPARE(recorder.events.first(), QString("event loop ran"));
    QTRY_VERIFY_WITH_TIMEOUT(recorder.events.contains("authenticateSignal(true,ok)"), 10000);
}

void GuiTest::resultsCarryHugeEngineTextsCut_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("at"); // the place of the result among the bridge's events
    QTest::addColumn<QString>("expected");
    QTest::newRow("login message") << "AUTHENTICATE_CMD"
                                   << R"({"Message":"%1"})" << 0 << "authenticateSignal(false,%1)";
    QTest::newRow("logout code") << "LOGOUT_CMD"
                                 << R"({"Code":"%1"})" << 0 << "logoutSignal(false,%1)";
    QTest::newRow("save code") << "SAVE_CONFIGS_CMD"
                               << R"({"Error":"%1"})" << 0 << "saveConfigsSignal(false,%1)";
    QTest::newRow("validation code")
            << "VALIDATE_UPLOAD_FOLDER_CMD"
            << R"({"Error":"%1"})" << 0 << "validateUploadFolderSignal(false,%1,C:/U)";
    // Index 1, because a check publishes the list with emptied codes first; the coded list with
    // the cut text is the second event.
    QTest::newRow("checked folder's code") << "CHECK_UPLOAD_FOLDERS_CMD"
                                           << R"({"Folders":[{"Code":"%1","Path":"C:/A"}]})" << 1
                                           << R"(uploadFolderPaths=[{"code":"%1","path":"C:/A"}])";
    QTest::newRow("checked folder's path whole")
            << "CHECK_UPLOAD_FOLDERS_CMD"
            << R"({"Folders":[{"Code":"NO_VALID_FOLDER","Path":"%1"}]})" << 1
            << R"(uploadFolderPaths=[{"code":"NO_VALID_FOLDER","path":"%1"}])";
    QTest::newRow("processing status") << "GET_CLIENT_STATUS_CMD"
                                       << R"({"Upload":{"ProcessingStatus":"%1"}})" << 0
                                       << "upload(%1,0,0,false) authenticated=true";
}

void GuiTest::resultsCarryHugeEngineTextsCut()
{
    QFETCH(QString, command);
    QFETCH(QString, reply);
    QFETCH(int, at);
    QFETCH(QString, expected);

    const auto bridge = connectedBridge();
    Recorder recorder(*bridge);
    m_engine->setReply(command.toStdString(), withHugeText(reply));
    if (command == "AUTHENTICATE_CMD")
        bridge->authenticate("a@x", "p");
    else if (command == "LOGOUT_CMD")
        bridge->logout();
    else if (command == "SAVE_CONFIGS_CMD")
        bridge->saveConfigs({"C:/A"}, "E:/D");
    else if (command == "VALIDATE_UPLOAD_FOLDER_CMD")
        bridge->validateUploadFolder("C:/U");
    else if (command == "CHECK_UPLOAD_FOLDERS_CMD")
        bridge->checkUploadFolders();
    else
        std::thread([&] { bridge->syncStatus(gui::resources.useCases.GetClientStatus()); }).join();
    waitForEvents(recorder, at + 1);
    // Folder paths go back to the engine on saving, so that row expects the whole text. It is
    // recognised by its name: renaming it in the data function without changing this literal would
    // make the test expect a cut path.
    QCOMPARE(recorder.events.at(at),
             QTest::currentDataTag() == QByteArray("checked folder's path whole")
                     ? withWholeText(expected)
                     : withShownPart(expected));
}

void GuiTest::syncStatusNarrowsCountsToTheirLow32Bits_data()
{
    QTest::addColumn<qint64>("sent");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("downloaded");
    QTest::addColumn<QString>("upload");
    QTest::addColumn<QString>("download");
    // The signal gives the sent count first and the total second, the reverse of the order in the
    // status structure. With 3 and 10, a swap would show.
    QTest::newRow("sent before total")
            << qint64(3) << qint64(10) << qint64(7) << "upload(S,3,10,true) authenticated=true"
            << "download(D,7)";
    // 2^32 + 5 leaves 5 in its low 32 bits. 2^31 sets just the top one of them, which as a signed
    // number is -2147483648, and -1 remains -1.
    QTest::newRow("2^32 + 5 arrives as 5, 2^31 as its negative")
            << (qint64(1) << 32) + 5 << (qint64(1) << 31) << -1LL
            << "upload(S,5,-2147483648,true) authenticated=true"
            << "download(D,-1)";
}

void GuiTest::syncStatusNarrowsCountsToTheirLow32Bits()
{
    QFETCH(qint64, sent);
    QFETCH(qint64, total);
    QFETCH(qint64, downloaded);
    QFETCH(QString, upload);
    QFETCH(QString, download);

    const auto bridge = connectedBridge();
    Recorder recorder(*bridge);
    client::commands::clientstatus::Response status;
    // The structure takes the total before the sent count; the test's own columns are the other
    // way round.
    status.Upload = {"S", total, sent, true};
    status.Download = {"D", downloaded};
    bridge->syncStatus(status);
    // Two events are the whole outcome: the account that this call also reads equals the one
    // already held, so it announces nothing.
    waitForEvents(recorder, 2);
    QCOMPARE(recorder.events, (QStringList{upload, download}));
}

// Tests wait for the count to fall before they look at what a tick changed,
// or left alone: the status signals and the account both count until the GUI
// thread has taken them.
void GuiTest::aTicksTwoResultsAreUnderWayUntilApplied()
{
    const auto bridge = connectedBridge();
    Recorder recorder(*bridge);
    const int before = gui::resultsUnderWay();
    // The thread has ended, yet its results are queued for the GUI thread, which has not processed
    // events since. So both still count and the recorder is empty.
    std::thread([&] { bridge->syncStatus({}); }).join();
    QCOMPARE(gui::resultsUnderWay(), before + 2);
    QCOMPARE(recorder.events, QStringList{});

    QCoreApplication::sendPostedEvents();
    QCOMPARE(gui::resultsUnderWay(), before);
    // Both events come from the status result, upload and download. The account result was applied
    // as well but changed nothing.
    QCOMPARE(recorder.events.size(), 2);
}

void GuiTest::pollerTickEmitsStatusThenAccountThenNotifies()
{
    const auto bridge = connectedBridge();
    Recorder recorder(*bridge);
    RecordingTray tray(recorder.events);
    m_engine->setReply(
            "GET_CLIENT_STATUS_CMD",
            R"({"Upload":{"ProcessingStatus":"STATUS_FINISHED","TotalDocuments":10,"TotalSent":3,)"
            R"("HasDocumentError":false},"Download":{"ProcessingStatus":"STATUS_FINISHED",)"
            R"("TotalDownloaded":4}})");
    m_engine->setReply(
            "GET_CLIENT_INFO_CMD",
            R"({"ClientWebDetailLink":"L2","IsAuthenticated":false,"UserEmail":"ignored"})");

    {
        // The block bounds the life of the poller. What it left in the queue is delivered after
        // the block, so the list is compared once no further tick can add to it. Eight events are
        // the six of the first tick and the two status signals of the second.
        const auto poller = gui::startStatusPoller(*bridge, tray, 30ms);
        QTRY_VERIFY_WITH_TIMEOUT(recorder.events.size() >= 8, 10000);
    }
    QCoreApplication::sendPostedEvents();

    const QString upload = "upload(STATUS_FINISHED,3,10,false) authenticated=";
    const QString download = "download(STATUS_FINISHED,4)";
    // The first status line still says true because the account of the same tick is written after
    // it. Notifications come last, the download before the upload, and the unchanged finished
    // status of the second tick does not notify again.
    const QStringList firstTwoTicks = {upload + "true",
                                       download,
                                       "isAuthenticated=false",
                                       "webDetailLink=L2",
                                       "tray:Trevolin:O download dos documentos terminou",
                                       "tray:Trevolin:O envio dos documentos terminou",
                                       upload + "false",
                                       download};
    QCOMPARE(recorder.events.mid(0, 8), firstTwoTicks);
    // Later ticks repeat the status signals only.
    for (int i = 8; i < recorder.events.size(); ++i)
        QCOMPARE(recorder.events[i], i % 2 == 0 ? upload + "false" : download);
    // The replies carried another e-mail. A tick that follows the initial load writes the login
    // state and the link, but leaves the e-mail as it was.
    QCOMPARE(bridge->userEmail(), QString("u@x"));
}

void GuiTest::pollerWithoutEngineReportsUnknownStatusAndLoggedOut()
{
    const auto bridge = connectedBridge();
    Recorder recorder(*bridge);
    RecordingTray tray(recorder.events);
    const fake_engine::RefusingPort nobody;
    // Switched after the load, so the bridge holds a logged-in account that the failing ticks can
    // be seen to take away.
    useEngine(nobody.port());
    {
        const auto poller = gui::startStatusPoller(*bridge, tray, 30ms);
        QTRY_VERIFY_WITH_TIMEOUT(recorder.events.size() >= 6, 10000);
    }
    QCoreApplication::sendPostedEvents();

    const QString upload = "upload(STATUS_ERROR_UNKNOWN,0,0,false) authenticated=";
    const QString download = "download(STATUS_ERROR_UNKNOWN,0)";
    // A failed account read of a tick is applied at once here, as logged out with an empty link,
    // since the initial load is already in. The second tick brings the same values and announces
    // just its status.
    QCOMPARE(recorder.events.mid(0, 6),
             (QStringList{upload + "true", download, "isAuthenticated=false",
                          "webDetailLink=", upload + "false", download}));
    // STATUS_ERROR_UNKNOWN is not a finished status, so however many ticks have run, no
    // notification may appear.
    QVERIFY(!recorder.events.join(';').contains("tray:"));
}

// Provides the main function with its application object. The include after it is needed because a
// class with Q_OBJECT is defined in a .cpp file, so its generated code has to be compiled together
// with it.
QTEST_MAIN(GuiTest)
#include "gui_test.moc"
