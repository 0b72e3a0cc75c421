/*
 * Holds the state a QML test sets up and the trail it reads back. Each writable property has one
 * member behind it, an inline getter that QML bindings read, a setter that runs on assignment and
 * a notify signal that makes those bindings evaluate again. The record of calls travels the other
 * way: it has no WRITE accessor, so QML can read it whole or by slot name but not assign it. Both
 * kinds of state last as long as the object, so tests sharing one instance need reset() between
 * them.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace qmltest {

// Stands in for the application's bridge under the same context property
// name "QmlBridge": the same properties, result signals (with the same
// parameter names, which QML handlers read) and slots. Slots only record
// their calls; tests emit the result signals by calling them from QML.
class BridgeDouble : public QObject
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

    // Every slot call so far, oldest first: { name: "saveConfigs", args: [...] }.
    Q_PROPERTY(QVariantList calls READ calls NOTIFY callsChanged)

public:
    using QObject::QObject;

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
    // Returns the list by value, so what a test does with its copy leaves the record itself
    // unchanged.
    QVariantList calls() const { return m_calls; }

    // The setters are neither slots nor Q_INVOKABLE: QML reaches them by assigning to the
    // property, not by calling them by name.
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

    // Calls of the slot with this name, oldest first, each the list of its arguments.
    Q_INVOKABLE QVariantList callsOf(const QString &name) const;
    // Every property back to its initial value and the call record emptied.
    Q_INVOKABLE void reset();

signals:
    // Signals can be called like methods from QML, which lets a test play any outcome without a
    // slot call before it. Renaming a parameter breaks handlers that use it by name, though the
    // C++ still compiles.
    void saveConfigsSignal(bool success, QString code);
    void validateUploadFolderSignal(bool success, QString code, QString folder);
    void validateDownloadFolderSignal(bool success, QString code, QString folder);
    void authenticateSignal(bool success, QString message);
    void logoutSignal(bool success, QString code);
    void uploadStatusSignal(QString processingStatus, int totalSent, int total,
                            bool hasDocumentError);
    void downloadStatusSignal(QString processingStatus, int totalDownloaded);
    void showMainWindowSignal();

    // Qt lets a notify signal carry at most one parameter, which must have the property's type and
    // receives the new value.
    void isAuthenticatedChanged(bool isAuthenticated);
    void uploadFolderPathsChanged(QString uploadFolderPaths);
    void downloadFolderPathChanged(QString downloadFolderPath);
    void hostNameChanged(QString hostName);
    void userEmailChanged(QString userEmail);
    void webDetailLinkChanged(QString webDetailLink);
    void logsPathChanged(QString logsPath);
    void macAddressChanged(QString macAddress);
    void isMainTourViewedChanged(bool isMainTourViewed);
    void isConfigTourViewedChanged(bool isConfigTourViewed);

    // Carries no value, unlike the other notify signals; a listener reads the list again through
    // calls.
    void callsChanged();

public slots:
    void authenticate(QString email, QString password);
    void logout();
    void saveConfigs(QStringList uploadFolder, QString downloadFolder);
    void validateUploadFolder(QString folder);
    void validateDownloadFolder(QString folder);
    // Takes no argument and differs only in word order from setIsMainTourViewed(bool), the
    // property's setter. The same holds for setConfigTourIsViewed, so take care which of the two a
    // change is meant for.
    void setMainTourIsViewed();
    void setConfigTourIsViewed();
    void checkUploadFolders();

private:
    // The default lets slots without parameters, such as logout(), leave out the argument list.
    void record(const QString &name, const QVariantList &args = {});

    // These initializers define the starting state, with the strings starting out null; reset()
    // has to agree with them when one changes.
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
    QVariantList m_calls;
};

} // namespace qmltest
