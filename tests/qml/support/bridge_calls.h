#pragma once

#include "dist/gui/qmlbridge.h"

#include <QObject>
#include <QString>
#include <QVariantList>

namespace qmltest {

// The application's bridge with nothing loaded into it and no engine behind
// it, whose start-up the tests stand in for: they say when its initial load
// is in (BridgeCalls::setLoaded). QML sees it as the application's bridge.
class StandInBridge : public gui::QmlBridge
{
public:
    explicit StandInBridge(QObject *parent)
        : QmlBridge(InitialLoad{}, parent)
    { }
    using QmlBridge::setIsLoaded;
};

// Attaches a recording handler to every slot of the application's bridge, so
// that tests see what the interface asked of it; no engine is behind them.
// Lives as a child of that bridge, which drops the handlers before its
// children go.
class BridgeCalls : public QObject
{
    Q_OBJECT
    // Every slot call so far, oldest first: { name: "saveConfigs", args: [...] }.
    Q_PROPERTY(QVariantList calls READ calls NOTIFY callsChanged)

public:
    explicit BridgeCalls(StandInBridge *bridge);

    QVariantList calls() const { return m_calls; }

    // Calls of the slot with this name, oldest first, each the list of its arguments.
    Q_INVOKABLE QVariantList callsOf(const QString &name) const;
    // Every bridge property back to the value of a freshly built bridge
    // (its initial load in), and the call record emptied.
    Q_INVOKABLE void reset();
    // Stands in for the start-up: the bridge's initial load not yet in, or
    // just applied (isLoaded, which QML cannot write, and its change signal).
    Q_INVOKABLE void setLoaded(bool loaded);

signals:
    void callsChanged();

private:
    void record(const QString &name, const QVariantList &args = {});

    StandInBridge *m_bridge;
    QVariantList m_calls;
};

} // namespace qmltest
