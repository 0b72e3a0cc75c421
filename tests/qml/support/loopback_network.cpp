/*
 * Swaps the destination of a QML engine's web requests inside createRequest, the one virtual that
 * every operation of a network access manager passes through.
 */
#include "loopback_network.h"

#include <QNetworkRequest>

namespace qmltest {

namespace {

class LoopbackNetworkAccessManager : public QNetworkAccessManager
{
public:
    LoopbackNetworkAccessManager(quint16 port, QObject *parent)
        : QNetworkAccessManager(parent)
        , m_port(port)
    { }

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request,
                                 QIODevice *outgoingData) override
    {
        QUrl url = request.url();
        if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) {
            url.setScheme(QStringLiteral("http"));
            url.setHost(QStringLiteral("127.0.0.1"));
            url.setPort(m_port);
        }
        // Copying the request first keeps its headers and attributes.
        QNetworkRequest redirected(request);
        redirected.setUrl(url);
        return QNetworkAccessManager::createRequest(op, redirected, outgoingData);
    }

private:
    quint16 m_port;
};

} // namespace

QNetworkAccessManager *LoopbackNetworkFactory::create(QObject *parent)
{
    return new LoopbackNetworkAccessManager(m_port, parent);
}

} // namespace qmltest
