#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace client::commands::clientinfo {
struct Response;
}
namespace client::commands::clientstatus {
struct Response;
}

namespace gui {

struct Folder;
class QmlBridge;
class ResultWriter;
class ResultSignals;

// One request's result for the GUI thread, applied there in one step: what
// it writes, through a ResultWriter ranked by where the result comes from,
// and what it emits. Results arrive in any order; the engine serves requests
// side by side, so a read answered before a change may carry the state from
// before it. A unit therefore takes its place in one order of requests
// itself, as it is made: a read as it is sent, a change once its answer or
// failure is back. Nothing else can place a unit, and a unit reaches the
// bridge's properties only through its writer, so none of its writes can
// skip the ranking.
class Unit
{
public:
    // A read's result: fetch sends the request and returns what came back,
    // which tells whether the engine answered (its `answered`); apply then
    // writes and emits what that says, given it. The read is placed just
    // before fetch sends it.
    template<class Fetch, class Apply>
    static Unit read(Fetch &&fetch, Apply apply);
    // A change's result: perform sends it and returns its outcome (or
    // nothing); apply then writes what the engine accepted, and emits, given
    // the outcome. The change is placed once perform has returned, and its
    // writes stand as an answer's do: apply writes only what the engine took.
    template<class Perform, class Apply>
    static Unit change(Perform &&perform, Apply apply);
    // A result that only emits the bridge's result or status signals.
    static Unit signalsOnly(std::function<void(ResultSignals &)> emits);

    // Applies the unit to the bridge now, on the GUI thread: what the
    // results of workers are posted to do there, and what a change the user
    // makes there does at once. Once the process has begun to stop, nothing
    // is applied.
    void applyTo(QmlBridge &bridge) const;

private:
    // Numbers requests in the order of their places, so that results
    // arriving in any order leave what the engine answered last.
    using RequestTicket = std::uint64_t;
    // The next place; callable from any thread.
    static RequestTicket takeTicket();

    // Where a result's writes come from: the request they are made on
    // behalf of, and whether the engine answered it (a fallback made from a
    // failed exchange is no answer).
    struct Origin
    {
        RequestTicket request;
        bool answered;
    };

    Unit(Origin from, std::function<void(ResultWriter &)> apply)
        : m_from(from)
        , m_apply(std::move(apply))
    { }

    friend class QmlBridge;
    friend class ResultWriter;

    Origin m_from;
    std::function<void(ResultWriter &)> m_apply;
};

// The one object through which QML and the shell meet: account, machine and
// configuration values that QML follows, the outcomes of user actions, and
// the actions QML may ask for. It holds values and relays slot calls to the
// handlers attached to it; it asks the engine only through the use cases, in
// init and syncStatus. Every engine text it publishes is cut by shownText,
// but for the folder paths, which travel back to the engine whole: the
// screens cut them where they draw them. Beside the ten values QML follows,
// isLoaded tells whether the initial load (the engine's answer or its
// fallback) is in.
//
// Lives on the GUI thread: every property write and every emission happens
// there, so a QML handler of a result signal reads the properties as last
// written. The results of requests arrive as units, in whatever order, and
// write through a ResultWriter ranked by the unit's place: a property keeps
// what the engine answered to a newer request, and only an answer, never a
// fallback, counts as one. The WRITE accessors are private: QML reaches them
// through the meta-object (no document writes a bridge property), and in C++
// only the construction's load and the writers of results write.
class QmlBridge : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isAuthenticated READ isAuthenticated WRITE setIsAuthenticated NOTIFY
                       isAuthenticatedChanged)
    Q_PROPERTY(QString uploadFolderPaths READ uploadFolderPaths WRITE setUploadFolderPaths NOTIFY
                       uploadFolderPathsChanged)
    Q_PROPERTY(QString downloadFolderPath READ downloadFolderPath WRITE setDownloadFolderPath NOTIFY
                       downloadFolderPathChanged)
    Q_PROPERTY(QString hostName READ hostName WRITE setHostName NOTIFY hostNameChanged)
    Q_PROPERTY(QString userEmail READ userEmail WRITE setUserEmail NOTIFY userEmailChanged)
    Q_PROPERTY(QString webDetailLink READ webDetailLink WRITE setWebDetailLink NOTIFY
                       webDetailLinkChanged)
    Q_PROPERTY(QString logsPath READ logsPath WRITE setLogsPath NOTIFY logsPathChanged)
    Q_PROPERTY(QString macAddress READ macAddress WRITE setMacAddress NOTIFY macAddressChanged)
    Q_PROPERTY(bool isMainTourViewed READ isMainTourViewed WRITE setIsMainTourViewed NOTIFY
                       isMainTourViewedChanged)
    Q_PROPERTY(bool isConfigTourViewed READ isConfigTourViewed WRITE setIsConfigTourViewed NOTIFY
                       isConfigTourViewedChanged)
    // The bridge's own statement, so QML may not write it.
    Q_PROPERTY(bool isLoaded READ isLoaded NOTIFY isLoadedChanged)

public:
    // The initial load that ends the construction: it writes the properties
    // through a writer that ranks as the engine's first answer.
    using InitialLoad = std::function<void(ResultWriter &)>;

    using AuthenticateHandler = std::function<void(QString email, QString password)>;
    using LogoutHandler = std::function<void()>;
    using SaveConfigsHandler
            = std::function<void(QStringList uploadFolder, QString downloadFolder)>;
    using ValidateUploadFolderHandler = std::function<void(QString folder)>;
    using ValidateDownloadFolderHandler = std::function<void(QString folder)>;
    using SetMainTourIsViewedHandler = std::function<void()>;
    using SetConfigTourIsViewedHandler = std::function<void()>;
    using CheckUploadFoldersHandler = std::function<void()>;

    // Runs init: returns at once, and the account arrives later from the engine.
    explicit QmlBridge(QObject *parent = nullptr);
    // Runs the given load in place of init and is loaded once it has
    // returned; without one, every other property keeps its initial value.
    explicit QmlBridge(const InitialLoad &load, QObject *parent = nullptr);

    // Which request a client-information result answers.
    enum class InfoRequest { initialLoad, statusTick, login };

    bool isAuthenticated() const { return m_isAuthenticated; }
    QString uploadFolderPaths() const { return m_uploadFolderPaths; }
    QString downloadFolderPath() const { return m_downloadFolderPath; }
    QString hostName() const { return m_hostName; }
    QString userEmail() const { return m_userEmail; }
    QString webDetailLink() const { return m_webDetailLink; }
    QString logsPath() const { return m_logsPath; }
    QString macAddress() const { return m_macAddress; }
    bool isMainTourViewed() const { return m_isMainTourViewed; }
    bool isConfigTourViewed() const { return m_isConfigTourViewed; }
    bool isLoaded() const { return m_isLoaded; }

    // The initial load of the construction. Writes macAddress from the
    // start-up record at once, so the window's analytics session has its
    // client id from the start; then fetches the client information on a
    // worker with the ordinary exchange deadline. The GUI thread never waits
    // for the engine: the window and the tray go on meanwhile. The first
    // answer of any client-information request (this one, a status tick's
    // or a login's) is the initial load: every property in init's order,
    // then isLoaded. A failure is no answer, but only an engine that runs
    // (resources.engineRuns) can give one later: with none, this request's
    // fallback is applied as soon as it failed; with one, once a status
    // tick's request sent after it has failed too, or once the start-up
    // deadline (its exchange deadline from its sending, on the client's
    // clock) has passed, or the engine has ended, whichever comes first.
    // The fallback sets isLoaded too, and the first answer after it is still
    // the initial load.
    void init();

    // Called on the status poller's worker with the tick's reply: has the GUI
    // thread emit the two status signals, then fetches the client information
    // and has the GUI thread refresh isAuthenticated and webDetailLink (or,
    // while no answer is in, make the initial load of it).
    void syncStatus(const client::commands::clientstatus::Response &status);

    // Attach the handler that a slot passes its arguments to; a second call
    // replaces the first handler.
    void ConnectAuthenticate(AuthenticateHandler handler);
    void ConnectLogout(LogoutHandler handler);
    void ConnectSaveConfigs(SaveConfigsHandler handler);
    void ConnectValidateUploadFolder(ValidateUploadFolderHandler handler);
    void ConnectValidateDownloadFolder(ValidateDownloadFolderHandler handler);
    void ConnectSetMainTourIsViewed(SetMainTourIsViewedHandler handler);
    void ConnectSetConfigTourIsViewed(SetConfigTourIsViewedHandler handler);
    void ConnectCheckUploadFolders(CheckUploadFoldersHandler handler);

Q_SIGNALS:
    // A save of the folder choice ended; code is "NO_ERROR" or the reason.
    void saveConfigsSignal(bool success, const QString &code);
    // The engine checked one upload folder; folder is the path it was asked about.
    void validateUploadFolderSignal(bool success, const QString &code, const QString &folder);
    // The engine checked the download folder; folder is the path it was asked about.
    void validateDownloadFolderSignal(bool success, const QString &code, const QString &folder);
    // A login ended; message is for the user.
    void authenticateSignal(bool success, const QString &message);
    // A logout ended.
    void logoutSignal(bool success, const QString &code);
    // The engine's upload progress, at every status tick.
    void uploadStatusSignal(const QString &processingStatus, int totalSent, int total,
                            bool hasDocumentError);
    // The engine's download progress, at every status tick, after the upload progress.
    void downloadStatusSignal(const QString &processingStatus, int totalDownloaded);
    // The user asked the tray to bring the window back.
    void showMainWindowSignal();

    // Each fires when its property took a different value, carrying that value.
    void isAuthenticatedChanged(bool isAuthenticated);
    void uploadFolderPathsChanged(const QString &uploadFolderPaths);
    void downloadFolderPathChanged(const QString &downloadFolderPath);
    void hostNameChanged(const QString &hostName);
    void userEmailChanged(const QString &userEmail);
    void webDetailLinkChanged(const QString &webDetailLink);
    void logsPathChanged(const QString &logsPath);
    void macAddressChanged(const QString &macAddress);
    void isMainTourViewedChanged(bool isMainTourViewed);
    void isConfigTourViewedChanged(bool isConfigTourViewed);
    // Fires when isLoaded changes; in the application once, when the initial
    // load has been applied, after its property writes.
    void isLoadedChanged(bool isLoaded);

public Q_SLOTS:
    void authenticate(const QString &email, const QString &password);
    void logout();
    void saveConfigs(const QStringList &uploadFolder, const QString &downloadFolder);
    void validateUploadFolder(const QString &folder);
    void validateDownloadFolder(const QString &folder);
    void setMainTourIsViewed();
    void setConfigTourIsViewed();
    void checkUploadFolders();

protected:
    // Not a property's WRITE: only the initial load says when it is in (and
    // a test's bridge that stands in for the start-up).
    void setIsLoaded(bool isLoaded);

private:
    friend class ResultWriter;
    friend class Unit;

    // Each stores and notifies only when the value differs from the stored one.
    void setIsAuthenticated(bool isAuthenticated);
    void setUploadFolderPaths(const QString &uploadFolderPaths);
    void setDownloadFolderPath(const QString &downloadFolderPath);
    void setHostName(const QString &hostName);
    void setUserEmail(const QString &userEmail);
    void setWebDetailLink(const QString &webDetailLink);
    void setLogsPath(const QString &logsPath);
    void setMacAddress(const QString &macAddress);
    void setIsMainTourViewed(bool isMainTourViewed);
    void setIsConfigTourViewed(bool isConfigTourViewed);

    // The properties whose writes are ordered by request.
    enum class Property {
        isAuthenticated,
        uploadFolderPaths,
        downloadFolderPath,
        hostName,
        userEmail,
        webDetailLink,
        logsPath,
        macAddress,
        isMainTourViewed,
        isConfigTourViewed,
        count
    };

    template<class T, class Signal>
    void store(T &member, const T &value, Signal changed);
    // Whether a write from `from` stands against what newer results wrote;
    // when it does, the property counts as written by it.
    bool admits(Property property, const Unit::Origin &from);

    bool m_isAuthenticated = false;
    QString m_uploadFolderPaths;
    QString m_downloadFolderPath;
    QString m_hostName;
    QString m_userEmail;
    QString m_webDetailLink;
    QString m_logsPath;
    QString m_macAddress;
    bool m_isMainTourViewed = false;
    bool m_isConfigTourViewed = false;
    bool m_isLoaded = false;
    // What the start-up request's worker watches while its failure waits
    // for the engine's next word: it stops once an answer is in, once a
    // status tick's request sent after it has failed, or once the bridge is
    // gone. Status ticks are counted as their client-information requests
    // are sent; the status poller, one worker, alone counts them.
    struct StartUpWatch
    {
        // Whether an engine's answer, not a fallback, made the initial load.
        std::atomic<bool> answered{false};
        std::atomic<std::uint64_t> ticksSent{0};
        // The newest of them whose request failed.
        std::atomic<std::uint64_t> newestFailedTick{0};
    };
    std::shared_ptr<StartUpWatch> m_startUp = std::make_shared<StartUpWatch>();

    // Per property, the newest request that wrote it, and the newest whose
    // answer did.
    using Tickets = std::array<Unit::RequestTicket, static_cast<std::size_t>(Property::count)>;
    Tickets m_writtenBy{};
    Tickets m_answeredBy{};

    AuthenticateHandler m_authenticate;
    LogoutHandler m_logout;
    SaveConfigsHandler m_saveConfigs;
    ValidateUploadFolderHandler m_validateUploadFolder;
    ValidateDownloadFolderHandler m_validateDownloadFolder;
    SetMainTourIsViewedHandler m_setMainTourIsViewed;
    SetConfigTourIsViewedHandler m_setConfigTourIsViewed;
    CheckUploadFoldersHandler m_checkUploadFolders;
};

// What any result may do to the bridge: emit its result and status signals.
class ResultSignals
{
public:
    // Emits the bridge's result or status signal `signal` (a pointer to it,
    // as &QmlBridge::logoutSignal) with these arguments. A change signal
    // follows its property's write alone, so it is refused here.
    template<auto signal, class... Args>
    void emitSignal(Args &&...args);

protected:
    explicit ResultSignals(QmlBridge &bridge)
        : m_bridge(bridge)
    { }

    QmlBridge &m_bridge;
};

// What a request's result may do to the bridge, on the GUI thread: beside
// the signals, writes ranked by the result's Origin, each left out when the
// engine answered a newer request and, for a fallback, when any newer result
// wrote the property. Only a unit, as it is applied, and the construction's
// load have one.
class ResultWriter : public ResultSignals
{
public:
    // Publishes the upload folders as JSON text: one healthy folder per
    // path, or the folders with their codes, each code cut as shownText cuts
    // and each path whole; an empty list is "null".
    void setUploadFolderPaths(const QStringList &paths);
    void setUploadFolders(const std::vector<Folder> &folders);
    void setDownloadFolderPath(const QString &downloadFolderPath);
    void setIsMainTourViewed(bool isMainTourViewed);
    void setIsConfigTourViewed(bool isConfigTourViewed);
    // The client information, as the request of the given kind writes it
    // (see QmlBridge::init; a status tick refreshes the session, a login the
    // whole account and macAddress).
    void writeClientInformation(const client::commands::clientinfo::Response &info,
                                QmlBridge::InfoRequest from);

private:
    friend class QmlBridge;
    friend class Unit;
    ResultWriter(QmlBridge &bridge, const Unit::Origin &from)
        : ResultSignals(bridge)
        , m_from(from)
    { }

    // The one ranked write: stores value through set unless the ranking
    // leaves it out.
    template<class Value>
    void write(QmlBridge::Property property, void (QmlBridge::*set)(Value),
               std::type_identity_t<Value> value);

    // Which account properties writeAccount writes: all four, or the two a
    // status tick refreshes.
    enum class AccountScope { whole, session };

    // Writes the account properties from the engine's client information:
    // userEmail, hostName, webDetailLink, isAuthenticated for the whole
    // account; isAuthenticated, webDetailLink for the session.
    void writeAccount(const client::commands::clientinfo::Response &info,
                      AccountScope scope = AccountScope::whole);
    void writeInitialLoad(const client::commands::clientinfo::Response &info);

    const Unit::Origin m_from;
};

namespace detail {
// The signals a result may emit: the outcomes of user actions and the
// engine's status; not the change signals, nor the tray's request to show
// the window.
template<auto signal>
inline constexpr bool isResultSignal = false;
template<>
inline constexpr bool isResultSignal<&QmlBridge::saveConfigsSignal> = true;
template<>
inline constexpr bool isResultSignal<&QmlBridge::validateUploadFolderSignal> = true;
template<>
inline constexpr bool isResultSignal<&QmlBridge::validateDownloadFolderSignal> = true;
template<>
inline constexpr bool isResultSignal<&QmlBridge::authenticateSignal> = true;
template<>
inline constexpr bool isResultSignal<&QmlBridge::logoutSignal> = true;
template<>
inline constexpr bool isResultSignal<&QmlBridge::uploadStatusSignal> = true;
template<>
inline constexpr bool isResultSignal<&QmlBridge::downloadStatusSignal> = true;
} // namespace detail

template<auto signal, class... Args>
void ResultSignals::emitSignal(Args &&...args)
{
    static_assert(detail::isResultSignal<signal>,
                  "a result emits only the bridge's result and status signals");
    Q_EMIT(m_bridge.*signal)(std::forward<Args>(args)...);
}

template<class Fetch, class Apply>
Unit Unit::read(Fetch &&fetch, Apply apply)
{
    const RequestTicket request = takeTicket();
    auto answer = std::forward<Fetch>(fetch)();
    const bool answered = answer.answered;
    return Unit({request, answered},
                [apply = std::move(apply), answer = std::move(answer)](ResultWriter &w) {
                    apply(w, answer);
                });
}

template<class Perform, class Apply>
Unit Unit::change(Perform &&perform, Apply apply)
{
    if constexpr (std::is_void_v<std::invoke_result_t<Perform>>) {
        std::forward<Perform>(perform)();
        return Unit({takeTicket(), true}, std::move(apply));
    } else {
        auto outcome = std::forward<Perform>(perform)();
        return Unit({takeTicket(), true},
                    [apply = std::move(apply), outcome = std::move(outcome)](ResultWriter &w) {
                        apply(w, outcome);
                    });
    }
}

// Has the GUI thread apply unit to the bridge in one step, without waiting
// for it; callable from any thread. The bridge is looked at only there; a
// bridge gone meanwhile gets nothing, and once the process has begun to
// stop nothing is applied.
void applyOnGuiThread(const QPointer<QmlBridge> &bridge, Unit unit);

// Runs work on a worker of its own; the unit work returns is then applied on
// the GUI thread as applyOnGuiThread applies it. Any number of these run at
// once. Called on the GUI thread.
void runOffGuiThread(QmlBridge &bridge, std::function<Unit()> work);

// How many results have yet to be applied, or dropped, on the GUI thread: a
// worker's from the moment its work starts, one handed to applyOnGuiThread
// from the moment it is posted. Tests wait for it to fall before they look
// at what a result changed, or left alone.
int resultsUnderWay();

} // namespace gui
