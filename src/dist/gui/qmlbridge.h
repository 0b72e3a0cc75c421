#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace client::commands::clientstatus {
struct Response;
}

namespace gui {

class ResultWriter;
struct StartUpWatch;

// The one object through which QML and the shell meet: account, machine and
// configuration values that QML follows, the outcomes of user actions, and
// the actions QML may ask for. It holds values and relays slot calls to the
// handlers attached to it; it asks the engine only through the use cases, in
// its construction and syncStatus. Every engine text it publishes is cut by
// shownText, but for the folder paths, which travel back to the engine
// whole: the screens cut them where they draw them. Beside the ten values
// QML follows, isLoaded tells whether the initial load (the engine's answer
// or its fallback) is in.
//
// Lives on the GUI thread: every property write and every emission happens
// there, so a QML handler of a result signal reads the properties as last
// written. The results of requests arrive as units (results.h), in whatever
// order, and write through a ResultWriter ranked by the unit's place: a
// property keeps what the engine answered to a newer request, and only an
// answer, never a fallback, counts as one.
//
// What the types hold, and the doors they leave open:
// - A call in C++ reaches a property only through a ranked writer: the
//   WRITE accessors are private, and only ResultWriter calls them, but for
//   the construction, which writes macAddress before any result can arrive.
// - A change signal is emitted only by its property's write: the change
//   signals are private signals (Qt's QPrivateSignal), so code outside the
//   class can connect to them but not emit them. Code that deduces the
//   private tag's type from a signal's pointer could still make one; the
//   idiom stops naming it, not deducing it.
// - The meta-object is not ranked: setProperty, QMetaProperty::write and a
//   QML assignment call the WRITE accessors directly, and invokeMethod can
//   emit a change signal by name. Those belong to tests alone; no QML
//   document and no file under src/ writes a bridge property that way.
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
    // Runs the given load in place of init, applied as a unit is, and is
    // loaded once it has returned; without one, every other property keeps
    // its initial value.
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

    // Each fires when its property took a different value, carrying that
    // value; only the property's write emits it.
    void isAuthenticatedChanged(bool isAuthenticated, QPrivateSignal);
    void uploadFolderPathsChanged(const QString &uploadFolderPaths, QPrivateSignal);
    void downloadFolderPathChanged(const QString &downloadFolderPath, QPrivateSignal);
    void hostNameChanged(const QString &hostName, QPrivateSignal);
    void userEmailChanged(const QString &userEmail, QPrivateSignal);
    void webDetailLinkChanged(const QString &webDetailLink, QPrivateSignal);
    void logsPathChanged(const QString &logsPath, QPrivateSignal);
    void macAddressChanged(const QString &macAddress, QPrivateSignal);
    void isMainTourViewedChanged(bool isMainTourViewed, QPrivateSignal);
    void isConfigTourViewedChanged(bool isConfigTourViewed, QPrivateSignal);
    // Fires when isLoaded changes; in the application once, when the initial
    // load has been applied, after its property writes.
    void isLoadedChanged(bool isLoaded, QPrivateSignal);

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
    // tick's request has failed too (the poller starts after the
    // construction, so every tick's request is sent after this one), or once
    // the start-up deadline (its exchange deadline from its sending, on the
    // client's clock) has passed, or the engine has ended, whichever comes
    // first. The fallback sets isLoaded too, and the first answer after it
    // is still the initial load.
    void init();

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
    // Whether a write on behalf of request (numbered in the order of the
    // requests' places), which the engine answered or not, stands against
    // what newer results wrote; when it does, the property counts as
    // written by it.
    bool admits(Property property, std::uint64_t request, bool answered);
    // Whether a client-information result of the given kind makes the
    // initial load: the first answer of any request does, and the start-up
    // request's fallback does while no answer has. An answer that does is
    // marked in.
    bool takesInitialLoad(bool answered, InfoRequest from);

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
    // for the engine's next word; shared with it, so that it outlives the
    // bridge.
    std::shared_ptr<StartUpWatch> m_startUp;

    // Per property, the newest request that wrote it, and the newest whose
    // answer did.
    using Tickets = std::array<std::uint64_t, static_cast<std::size_t>(Property::count)>;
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

} // namespace gui
