/*
 * Records what the interface asks of the bridge and puts the bridge back to its starting state
 * between tests. The constructor connects a handler to the bridge's slots; each passes a name and
 * its arguments to record, which appends them and signals the change. Tests then filter that
 * record by name.
 */
#include "support/bridge_calls.h"

#include <QMetaProperty>
#include <QStringList>
#include <QVariantMap>

namespace qmltest {

BridgeCalls::BridgeCalls(StandInBridge *bridge)
    : QObject(bridge)
    , m_bridge(bridge)
{
    bridge->ConnectAuthenticate([this](const QString &email, const QString &password) {
        record(QStringLiteral("authenticate"), {email, password});
    });
    bridge->ConnectLogout([this] { record(QStringLiteral("logout")); });
    bridge->ConnectSaveConfigs(
            [this](const QStringList &uploadFolder, const QString &downloadFolder) {
                record(QStringLiteral("saveConfigs"), {uploadFolder, downloadFolder});
            });
    bridge->ConnectValidateUploadFolder([this](const QString &folder) {
        record(QStringLiteral("validateUploadFolder"), {folder});
    });
    bridge->ConnectValidateDownloadFolder([this](const QString &folder) {
        record(QStringLiteral("validateDownloadFolder"), {folder});
    });
    bridge->ConnectSetMainTourIsViewed([this] { record(QStringLiteral("setMainTourIsViewed")); });
    bridge->ConnectSetConfigTourIsViewed(
            [this] { record(QStringLiteral("setConfigTourIsViewed")); });
    bridge->ConnectCheckUploadFolders([this] { record(QStringLiteral("checkUploadFolders")); });
}

QVariantList BridgeCalls::callsOf(const QString &name) const
{
    QVariantList result;
    for (const QVariant &call : m_calls) {
        const QVariantMap map = call.toMap();
        if (map.value(QStringLiteral("name")).toString() == name) {
            // Appended as one element, so two calls give two nested lists, not one flat list of
            // arguments.
            result.append(QVariant(map.value(QStringLiteral("args"))));
        }
    }
    return result;
}

void BridgeCalls::reset()
{
    // Copied property by property from a bridge with nothing loaded, so that
    // a property the bridge gains is reset too.
    const gui::QmlBridge pristine(gui::QmlBridge::InitialLoad{});
    const QMetaObject &meta = gui::QmlBridge::staticMetaObject;
    // Starts at the bridge's own first property, which leaves out those inherited from its base,
    // such as objectName.
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
        const QMetaProperty property = meta.property(i);
        if (property.isWritable()) {
            property.write(m_bridge, property.read(&pristine));
        }
    }
    // The loop skips read-only properties, so this one is set by hand.
    m_bridge->setIsLoaded(pristine.isLoaded());
    // Emptied after the writes, so that calls recorded while the properties change go too.
    m_calls.clear();
    emit callsChanged();
}

void BridgeCalls::setLoaded(bool loaded)
{
    m_bridge->setIsLoaded(loaded);
}

void BridgeCalls::record(const QString &name, const QVariantList &args)
{
    m_calls.append(QVariantMap{{QStringLiteral("name"), name}, {QStringLiteral("args"), args}});
    emit callsChanged();
}

} // namespace qmltest
