/*
 * Stands in for the bridge with plain stored values and a record of calls. Setters go through one
 * helper that stores and signals, while the slots do no work beyond passing their name and
 * arguments to record. Tests read that record back by name, and reset clears both halves.
 */
#include "bridge_double.h"

#include <QVariantMap>

namespace qmltest {

namespace {

// Stores value and notifies only when it changed, like the real bridge.
template<class T, class Signal>
void assign(BridgeDouble *bridge, T &member, const T &value, Signal changed)
{
    // Stops before the signal when nothing changes, so a binding that writes the same value back
    // does not set off another round.
    if (member == value) {
        return;
    }
    member = value;
    // Emitted after the member is stored, so a handler that reads the property sees the new value.
    // The signal comes in as a member pointer, which lets one helper serve every property.
    emit(bridge->*changed)(member);
}

} // namespace

void BridgeDouble::setIsAuthenticated(bool isAuthenticated)
{
    assign(this, m_isAuthenticated, isAuthenticated, &BridgeDouble::isAuthenticatedChanged);
}

void BridgeDouble::setUploadFolderPaths(const QString &uploadFolderPaths)
{
    assign(this, m_uploadFolderPaths, uploadFolderPaths, &BridgeDouble::uploadFolderPathsChanged);
}

void BridgeDouble::setDownloadFolderPath(const QString &downloadFolderPath)
{
    assign(this, m_downloadFolderPath, downloadFolderPath,
           &BridgeDouble::downloadFolderPathChanged);
}

void BridgeDouble::setHostName(const QString &hostName)
{
    assign(this, m_hostName, hostName, &BridgeDouble::hostNameChanged);
}

void BridgeDouble::setUserEmail(const QString &userEmail)
{
    assign(this, m_userEmail, userEmail, &BridgeDouble::userEmailChanged);
}

void BridgeDouble::setWebDetailLink(const QString &webDetailLink)
{
    assign(this, m_webDetailLink, webDetailLink, &BridgeDouble::webDetailLinkChanged);
}

void BridgeDouble::setLogsPath(const QString &logsPath)
{
    assign(this, m_logsPath, logsPath, &BridgeDouble::logsPathChanged);
}

void BridgeDouble::setMacAddress(const QString &macAddress)
{
    assign(this, m_macAddress, macAddress, &BridgeDouble::macAddressChanged);
}

void BridgeDouble::setIsMainTourViewed(bool isMainTourViewed)
{
    assign(this, m_isMainTourViewed, isMainTourViewed, &BridgeDouble::isMainTourViewedChanged);
}

void BridgeDouble::setIsConfigTourViewed(bool isConfigTourViewed)
{
    assign(this, m_isConfigTourViewed, isConfigTourViewed,
           &BridgeDouble::isConfigTourViewedChanged);
}

QVariantList BridgeDouble::callsOf(const QString &name) const
{
    QVariantList result;
    for (const QVariant &call : m_calls) {
        const QVariantMap map = call.toMap();
        if (map.value(QStringLiteral("name")).toString() == name) {
            // Each call contributes its argument list as a single element. A call without
            // arguments adds an empty list, so the length of the result is the number of calls.
            result.append(QVariant(map.value(QStringLiteral("args"))));
        }
    }
    return result;
}

void BridgeDouble::reset()
{
    // Goes through the setters, so only properties that differ from their default send a signal.
    setIsAuthenticated(false);
    setUploadFolderPaths({});
    setDownloadFolderPath({});
    setHostName({});
    setUserEmail({});
    setWebDetailLink({});
    setLogsPath({});
    setMacAddress({});
    setIsMainTourViewed(false);
    setIsConfigTourViewed(false);
    m_calls.clear();
    // Sent even if the record was already empty, unlike the property signals.
    emit callsChanged();
}

void BridgeDouble::record(const QString &name, const QVariantList &args)
{
    // The keys "name" and "args" are what callsOf looks up, so they must change together in both
    // places.
    m_calls.append(QVariantMap{{QStringLiteral("name"), name}, {QStringLiteral("args"), args}});
    emit callsChanged();
}

void BridgeDouble::authenticate(QString email, QString password)
{
    record(QStringLiteral("authenticate"), {email, password});
}

void BridgeDouble::logout()
{
    record(QStringLiteral("logout"));
}

void BridgeDouble::saveConfigs(QStringList uploadFolder, QString downloadFolder)
{
    // The folder list stays nested as the first argument: for folders a and b and download folder
    // c, args is [[a, b], c].
    record(QStringLiteral("saveConfigs"), {uploadFolder, downloadFolder});
}

void BridgeDouble::validateUploadFolder(QString folder)
{
    record(QStringLiteral("validateUploadFolder"), {folder});
}

void BridgeDouble::validateDownloadFolder(QString folder)
{
    record(QStringLiteral("validateDownloadFolder"), {folder});
}

void BridgeDouble::setMainTourIsViewed()
{
    record(QStringLiteral("setMainTourIsViewed"));
}

void BridgeDouble::setConfigTourIsViewed()
{
    record(QStringLiteral("setConfigTourIsViewed"));
}

void BridgeDouble::checkUploadFolders()
{
    record(QStringLiteral("checkUploadFolders"));
}

} // namespace qmltest
