#pragma once

#include <QNetworkAccessManager>
#include <QQmlNetworkAccessManagerFactory>

namespace qmltest {

// Sends every HTTP(S) request of a QML engine to one loopback port instead of
// its host, keeping path and query byte for byte: the interface addresses the
// configured analytics endpoint and the tests read what arrived, with no
// traffic leaving the machine.
class LoopbackNetworkFactory : public QQmlNetworkAccessManagerFactory
{
public:
    explicit LoopbackNetworkFactory(quint16 port)
        : m_port(port)
    { }

    QNetworkAccessManager *create(QObject *parent) override;

private:
    quint16 m_port;
};

} // namespace qmltest
