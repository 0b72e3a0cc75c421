#include "dist/gui/qmlbridge.h"

#include <QMetaType>

namespace gui {

namespace {

// Stores value into member and announces it, unless nothing changes.
template<class T, class Signal>
void store(QmlBridge *bridge, T &member, const T &value, Signal changed)
{
    if (member == value)
        return;
    member = value;
    Q_EMIT(bridge->*changed)(member);
}

template<class Handler, class... Args>
void relay(const Handler &handler, Args &&...args)
{
    if (handler)
        handler(std::forward<Args>(args)...);
}

} // namespace

QmlBridge::QmlBridge(const InitialLoad &load, QObject *parent)
    : QObject(parent)
{
    qRegisterMetaType<QmlBridge *>();
    if (load)
        load(*this);
}

void QmlBridge::setIsAuthenticated(bool isAuthenticated)
{
    store(this, m_isAuthenticated, isAuthenticated, &QmlBridge::isAuthenticatedChanged);
}

void QmlBridge::setUploadFolderPaths(const QString &uploadFolderPaths)
{
    store(this, m_uploadFolderPaths, uploadFolderPaths, &QmlBridge::uploadFolderPathsChanged);
}

void QmlBridge::setDownloadFolderPath(const QString &downloadFolderPath)
{
    store(this, m_downloadFolderPath, downloadFolderPath, &QmlBridge::downloadFolderPathChanged);
}

void QmlBridge::setHostName(const QString &hostName)
{
    store(this, m_hostName, hostName, &QmlBridge::hostNameChanged);
}

void QmlBridge::setUserEmail(const QString &userEmail)
{
    store(this, m_userEmail, userEmail, &QmlBridge::userEmailChanged);
}

void QmlBridge::setWebDetailLink(const QString &webDetailLink)
{
    store(this, m_webDetailLink, webDetailLink, &QmlBridge::webDetailLinkChanged);
}

void QmlBridge::setLogsPath(const QString &logsPath)
{
    store(this, m_logsPath, logsPath, &QmlBridge::logsPathChanged);
}

void QmlBridge::setMacAddress(const QString &macAddress)
{
    store(this, m_macAddress, macAddress, &QmlBridge::macAddressChanged);
}

void QmlBridge::setIsMainTourViewed(bool isMainTourViewed)
{
    store(this, m_isMainTourViewed, isMainTourViewed, &QmlBridge::isMainTourViewedChanged);
}

void QmlBridge::setIsConfigTourViewed(bool isConfigTourViewed)
{
    store(this, m_isConfigTourViewed, isConfigTourViewed, &QmlBridge::isConfigTourViewedChanged);
}

void QmlBridge::ConnectAuthenticate(AuthenticateHandler handler)
{
    m_authenticate = std::move(handler);
}

void QmlBridge::ConnectLogout(LogoutHandler handler)
{
    m_logout = std::move(handler);
}

void QmlBridge::ConnectSaveConfigs(SaveConfigsHandler handler)
{
    m_saveConfigs = std::move(handler);
}

void QmlBridge::ConnectValidateUploadFolder(ValidateUploadFolderHandler handler)
{
    m_validateUploadFolder = std::move(handler);
}

void QmlBridge::ConnectValidateDownloadFolder(ValidateDownloadFolderHandler handler)
{
    m_validateDownloadFolder = std::move(handler);
}

void QmlBridge::ConnectSetMainTourIsViewed(SetMainTourIsViewedHandler handler)
{
    m_setMainTourIsViewed = std::move(handler);
}

void QmlBridge::ConnectSetConfigTourIsViewed(SetConfigTourIsViewedHandler handler)
{
    m_setConfigTourIsViewed = std::move(handler);
}

void QmlBridge::ConnectCheckUploadFolders(CheckUploadFoldersHandler handler)
{
    m_checkUploadFolders = std::move(handler);
}

void QmlBridge::authenticate(const QString &email, const QString &password)
{
    relay(m_authenticate, email, password);
}

void QmlBridge::logout()
{
    relay(m_logout);
}

void QmlBridge::saveConfigs(const QStringList &uploadFolder, const QString &downloadFolder)
{
    relay(m_saveConfigs, uploadFolder, downloadFolder);
}

void QmlBridge::validateUploadFolder(const QString &folder)
{
    relay(m_validateUploadFolder, folder);
}

void QmlBridge::validateDownloadFolder(const QString &folder)
{
    relay(m_validateDownloadFolder, folder);
}

void QmlBridge::setMainTourIsViewed()
{
    relay(m_setMainTourIsViewed);
}

void QmlBridge::setConfigTourIsViewed()
{
    relay(m_setConfigTourIsViewed);
}

void QmlBridge::checkUploadFolders()
{
    relay(m_checkUploadFolders);
}

} // namespace gui

#include "moc_qmlbridge.cpp"
