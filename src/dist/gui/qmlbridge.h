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

// Numbers the requests whose results the bridge applies, so that results
// arriving in any order leave what the engine answered last. The engine
// serves requests side by side, so a read answered before a change may carry
// the state from before it: a read (client information, the folder check)
// takes its ticket when it is sent, a change (logout, saving, a tour) when
// its answer or its failure comes back.
using RequestTicket = std::uint64_t;
// The next ticket; callable from any thread.
RequestTicket takeRequestTicket();

// Where a result's property writes come from: the request they are made on
// behalf of, and whether the engine answered it (a fallback made from a
// failed exchange is no answer).
struct Origin
{
    Origin(RequestTicket request, bool answered)
        : request(request)
        , answered(answered)
    { }

    RequestTicket request;
    bool answered;
};

class ResultWriter;

// One request's result for the GUI thread, applied there in one step: what
// it writes and emits, through the writer the bridge builds with the
// result's Origin. A unit reaches the bridge only through that writer, so
// none of its writes can skip the ranking.
struct Unit
{
    using Apply = std::function<void(ResultWriter &)>;

    Unit(Origin from, Apply apply)
        : from(from)
        , apply(std::move(apply))
    { }
    // A result that only emits signals. It takes a ticket all the same, so
    // that every result has the one form; ranking compares only writes, so
    // this Origin never decides anything.
    explicit Unit(Apply apply);

    Origin from;
    Apply apply;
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
// write through a ResultWriter that carries their Origin: a property keeps
// what the engine answered to a newer request, and only an answer, never a
// fallback, counts as one. The WRITE accessors below are QML's and the
// initial load's of tests; they are not ranked.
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
    // The initial load that ends the construction: it writes every property.
    using InitialLoad = std::function<void(QmlBridge &)>;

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
    // Not the property's WRITE: only the shell says when the initial load is in.
    void setIsLoaded(bool isLoaded);

    // Publishes the folders as JSON text through setUploadFolderPaths: one
    // healthy folder per path, or the folders with their codes, each code cut
    // as shownText cuts and each path whole; an empty list is "null".
    void setUploadFolderPaths(const QStringList &paths);
    void setUploadFolders(const std::vector<Folder> &folders);

    // The ranked writes of a result from `from`, made at once: for what a
    // slot handler writes on the GUI thread as the slot is entered. Results
    // that come back later are units (runOffGuiThread, applyOnGuiThread).
    ResultWriter writerFor(const Origin &from);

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

private:
    friend class ResultWriter;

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
    bool admits(Property property, const Origin &from);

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
    // gone.
    struct StartUpWatch
    {
        // Whether an engine's answer, not a fallback, made the initial load.
        std::atomic<bool> answered{false};
        // The newest status tick's client-information request that failed.
        std::atomic<RequestTicket> newestFailedTick{0};
    };
    std::shared_ptr<StartUpWatch> m_startUp = std::make_shared<StartUpWatch>();

    // Per property, the newest request that wrote it, and the newest whose
    // answer did.
    std::array<RequestTicket, static_cast<std::size_t>(Property::count)> m_writtenBy{};
    std::array<RequestTicket, static_cast<std::size_t>(Property::count)> m_answeredBy{};

    AuthenticateHandler m_authenticate;
    LogoutHandler m_logout;
    SaveConfigsHandler m_saveConfigs;
    ValidateUploadFolderHandler m_validateUploadFolder;
    ValidateDownloadFolderHandler m_validateDownloadFolder;
    SetMainTourIsViewedHandler m_setMainTourIsViewed;
    SetConfigTourIsViewedHandler m_setConfigTourIsViewed;
    CheckUploadFoldersHandler m_checkUploadFolders;
};

// What a request's result may do to the bridge, on the GUI thread: ranked
// writes, each left out when the engine answered a newer request and, for a
// fallback, when any newer result wrote the property; and the bridge's
// result and status signals. Only the bridge builds one, with the result's
// Origin.
class ResultWriter
{
public:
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

    // Each emits the bridge's signal of the same name with these arguments.
    void emitSaveConfigs(bool success, const QString &code);
    void emitValidateUploadFolder(bool success, const QString &code, const QString &folder);
    void emitValidateDownloadFolder(bool success, const QString &code, const QString &folder);
    void emitAuthenticate(bool success, const QString &message);
    void emitLogout(bool success, const QString &code);
    void emitUploadStatus(const QString &processingStatus, int totalSent, int total,
                          bool hasDocumentError);
    void emitDownloadStatus(const QString &processingStatus, int totalDownloaded);

private:
    friend class QmlBridge;
    ResultWriter(QmlBridge &bridge, const Origin &from)
        : m_bridge(bridge)
        , m_from(from)
    { }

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

    QmlBridge &m_bridge;
    const Origin m_from;
};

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
