#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QTcpServer>
#include <QVariantList>

class QTcpSocket;

namespace qmltest {

// A small HTTP/1.1 server on an ephemeral loopback port that answers every
// request with a canned reply and records what it received, so that tests can
// check the exact request line, headers and body without any network.
class RecordingHttpServer : public QObject
{
    Q_OBJECT
    // Requests received so far, oldest first: { method, target, path, query,
    // headers: { name: value }, headerNames: [...], body }.
    Q_PROPERTY(QVariantList requests READ requests NOTIFY requestsChanged)
    Q_PROPERTY(int count READ count NOTIFY requestsChanged)
    Q_PROPERTY(quint16 port READ port CONSTANT)

public:
    explicit RecordingHttpServer(QObject *parent = nullptr);
    ~RecordingHttpServer() override;

    QVariantList requests() const { return m_requests; }
    int count() const { return static_cast<int>(m_requests.size()); }
    quint16 port() const { return m_server.serverPort(); }

    // Forgets the recorded requests and goes back to answering 200 with an empty body.
    Q_INVOKABLE void clear();
    // The status and body of every following reply.
    Q_INVOKABLE void respondWith(int status, const QString &body);

signals:
    void requestsChanged();

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    bool takeRequest(QByteArray &buffer);

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QVariantList m_requests;
    int m_status = 200;
    QByteArray m_body;
};

} // namespace qmltest
