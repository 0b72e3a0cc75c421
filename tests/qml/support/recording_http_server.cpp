/*
 * Serves one request per connection, driven by socket signals on the event loop. Bytes gather in a
 * buffer per socket until takeRequest finds a whole request, stores it and announces it; then the
 * canned reply goes out and the connection closes.
 */
#include "recording_http_server.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QVariantMap>

namespace qmltest {

namespace {

const QByteArray kHeaderEnd = QByteArrayLiteral("\r\n\r\n");

} // namespace

RecordingHttpServer::RecordingHttpServer(QObject *parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &RecordingHttpServer::onNewConnection);
    // Port 0 lets the system choose a free port. A failure only warns, and port() then returns 0.
    if (!m_server.listen(QHostAddress::LocalHost, 0)) {
        qWarning("RecordingHttpServer: cannot listen: %s", qPrintable(m_server.errorString()));
    }
}

RecordingHttpServer::~RecordingHttpServer()
{
    // Connections still open at the end belong to m_server, which goes after
    // m_buffers; their disconnection must not reach the buffers any more.
    for (QTcpSocket *socket : m_server.findChildren<QTcpSocket *>()) {
        socket->disconnect(this);
    }
}

void RecordingHttpServer::clear()
{
    m_requests.clear();
    m_status = 200;
    m_body.clear();
    emit requestsChanged();
}

void RecordingHttpServer::respondWith(int status, const QString &body)
{
    m_status = status;
    // Kept as UTF-8 so that its size is the byte count Content-Length needs: "é" counts as 2.
    m_body = body.toUtf8();
}

void RecordingHttpServer::onNewConnection()
{
    // One signal may stand for several waiting connections, so the queue is drained.
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            // The socket is still emitting its signal here, so deletion waits for the event loop.
            socket->deleteLater();
        });
    }
}

void RecordingHttpServer::onReadyRead(QTcpSocket *socket)
{
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    if (!takeRequest(buffer)) {
        return;
    }
    // Built after requestsChanged has been emitted, so a directly connected handler that calls
    // respondWith still shapes this reply.
    const QByteArray reply = "HTTP/1.1 " + QByteArray::number(m_status) + " Canned\r\n"
            + "Content-Type: text/plain; charset=utf-8\r\n" + "Content-Length: "
            + QByteArray::number(m_body.size()) + "\r\n" + "Connection: close\r\n\r\n" + m_body;
    socket->write(reply);
    // Closes only once the pending reply bytes are written.
    socket->disconnectFromHost();
}

// Records the request at the head of buffer once it is complete.
bool RecordingHttpServer::takeRequest(QByteArray &buffer)
{
    const int headerEnd = buffer.indexOf(kHeaderEnd);
    if (headerEnd < 0) {
        return false;
    }
    // Splitting at '\n' leaves a '\r' on the lines, which the trimming below removes.
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');

    QVariantMap headers;
    QVariantList headerNames;
    int contentLength = 0;
    for (int i = 1; i < lines.size(); ++i) {
        const int colon = lines[i].indexOf(':');
        if (colon < 0) {
            continue;
        }
        const QString name = QString::fromLatin1(lines[i].left(colon).trimmed());
        const QString value = QString::fromUtf8(lines[i].mid(colon + 1).trimmed());
        // A repeated name overwrites the earlier value here, while headerNames keeps both
        // occurrences in order of arrival.
        headers.insert(name, value);
        headerNames.append(name);
        if (name.compare(QLatin1String("Content-Length"), Qt::CaseInsensitive) == 0) {
            contentLength = value.toInt();
        }
    }
    const int bodyStart = headerEnd + kHeaderEnd.size();
    // With headerEnd 40 and Content-Length 5, the body starts at 44 and 49 bytes are needed; until
    // then the buffer stays untouched and is parsed again on the next read.
    if (buffer.size() < bodyStart + contentLength) {
        return false;
    }

    // "/a?v=2" gives path "/a" and query "v=2".
    const QString target = QString::fromLatin1(requestLine.value(1));
    const int question = target.indexOf(QLatin1Char('?'));
    m_requests.append(QVariantMap{
            {QStringLiteral("method"), QString::fromLatin1(requestLine.value(0))},
            {QStringLiteral("target"), target},
            {QStringLiteral("path"), question < 0 ? target : target.left(question)},
            {QStringLiteral("query"), question < 0 ? QString() : target.mid(question + 1)},
            {QStringLiteral("headers"), headers},
            {QStringLiteral("headerNames"), headerNames},
            {QStringLiteral("body"), QString::fromUtf8(buffer.mid(bodyStart, contentLength))},
    });
    buffer.remove(0, bodyStart + contentLength);
    emit requestsChanged();
    return true;
}

} // namespace qmltest
