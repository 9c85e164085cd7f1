/*
 * Carries one JSON object from a blocking command-line sender to a running instance over a local
 * socket. send() runs the payload through parsePayload before connecting, writes it in compact
 * form and disconnects; PushServer keeps a byte buffer per accepted socket in m_buffers and parses
 * it only when the client disconnects, then emits payloadReceived. Sockets are dropped for going
 * past the size bound, the connection limit or the read timeout. Every path that takes a socket
 * out of m_buffers also disconnects it from this object before deleting it later, so no late
 * signal reaches a handler.
 */
#include "platform/PushTransport.h"

#include "platform/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

QString PushTransport::defaultServerName()
{
    // A set environment variable wins outright; without a runtime folder the bare file name is
    // returned.
    const QString env = qEnvironmentVariable("QUORVEL_PUSH_SOCKET");
    if (!env.isEmpty())
        return env;
    QString app = QCoreApplication::applicationName();
    if (app.isEmpty())
        app = QStringLiteral("quorvel");
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    const QString file = app + QStringLiteral("-push");
    return dir.isEmpty() ? file : QDir(dir).filePath(file);
}

std::optional<QJsonObject> PushTransport::parsePayload(const QByteArray &bytes, QString *error)
{
    auto fail = [error](const QString &why) -> std::optional<QJsonObject> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    // Size is checked before trimming or parsing, so an oversized buffer is never parsed;
    // whitespace-only input is reported as empty rather than as a parse error.
    if (bytes.size() > kMaxPayloadBytes)
        return fail(QStringLiteral("larger than %1 bytes").arg(kMaxPayloadBytes));
    if (bytes.trimmed().isEmpty())
        return fail(QStringLiteral("empty"));
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &pe);
    if (pe.error != QJsonParseError::NoError)
        return fail(QStringLiteral("not JSON (%1 at %2)").arg(pe.errorString()).arg(pe.offset));
    // Arrays and scalars parse without error but are refused here.
    if (!doc.isObject())
        return fail(QStringLiteral("not a JSON object"));
    return doc.object();
}

bool PushTransport::send(const QByteArray &json, const QString &serverName, QString *error, int timeoutMs)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    QString why;
    const auto payload = parsePayload(json, &why);
    if (!payload)
        return fail(QStringLiteral("payload refused: ") + why);
    // The compact form, not the caller's text, is what the server counts, so the bound is checked
    // again on the bytes actually sent.
    const QByteArray bytes = QJsonDocument(*payload).toJson(QJsonDocument::Compact);
    if (bytes.size() > kMaxPayloadBytes)
        return fail(QStringLiteral("payload refused: larger than %1 bytes").arg(kMaxPayloadBytes));

    QLocalSocket socket;
    socket.connectToServer(serverName, QIODevice::WriteOnly);
    if (!socket.waitForConnected(timeoutMs))
        return fail(QStringLiteral("no running app on %1: %2").arg(serverName, socket.errorString()));
    socket.write(bytes);
    // write() only queues; the loop waits until every byte has left, each wait bounded by
    // timeoutMs, so the whole send can take longer than one timeout.
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(timeoutMs))
            return fail(QStringLiteral("sending failed: ") + socket.errorString());
    }
    // The server parses only when the client disconnects, so this close is what delivers the
    // payload.
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return true;
}

PushServer::PushServer(QObject *parent)
    : QObject(parent)
    , m_server(new QLocalServer(this))
{
    // UserAccessOption limits the socket to the current user; the pending queue is capped at the
    // same count that onNewConnection enforces on live connections.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->setMaxPendingConnections(PushTransport::kMaxConnections);
    connect(m_server, &QLocalServer::newConnection, this, &PushServer::onNewConnection);
}

PushServer::~PushServer()
{
    close();
}

bool PushServer::listen(const QString &name)
{
    close();
    // A live instance answers; a socket file left by a crash does not and
    // is replaced. (Listening alone would silently take over a live socket.)
    QLocalSocket probe;
    probe.connectToServer(name);
    if (probe.waitForConnected(500)) {
        probe.abort();
        Log::line(QStringLiteral("push: another instance receives on %1").arg(name));
        return false;
    }
    // Reached only when nothing answered within 500 ms, so the file left behind is removed before
    // listening.
    QLocalServer::removeServer(name);
    if (m_server->listen(name))
        return true;
    Log::line(QStringLiteral("push: cannot listen on %1: %2").arg(name, m_server->errorString()));
    return false;
}

void PushServer::close()
{
    // Keys are copied first because drop() removes entries from m_buffers during the loop.
    const auto sockets = m_buffers.keys();
    for (QLocalSocket *s : sockets)
        drop(s);
    if (m_server->isListening())
        m_server->close();
}

bool PushServer::isListening() const
{
    return m_server->isListening();
}

QString PushServer::fullServerName() const
{
    return m_server->fullServerName();
}

void PushServer::onNewConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        if (m_buffers.size() >= PushTransport::kMaxConnections) {
            Log::line(QStringLiteral("push: payload rejected: too many connections"));
            socket->abort();
            socket->deleteLater();
            continue;
        }
        m_buffers.insert(socket, QByteArray());
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { onDisconnected(socket); });
        // A client that never finishes must not hold a slot.
        QTimer::singleShot(PushTransport::kReadTimeoutMs, socket, [this, socket] {
            if (!m_buffers.contains(socket))
                return;
            Log::line(QStringLiteral("push: payload rejected: timed out"));
            drop(socket);
        });
        // Data and even the disconnect may have come before the signals were connected, so read
        // now and finish a client that has already left.
        onReadyRead(socket);
        if (m_buffers.contains(socket) && socket->state() == QLocalSocket::UnconnectedState)
            onDisconnected(socket);
    }
}

void PushServer::onReadyRead(QLocalSocket *socket)
{
    auto it = m_buffers.find(socket);
    if (it == m_buffers.end())
        return;
    // Read no more than one byte past the bound.
    const qint64 room = PushTransport::kMaxPayloadBytes + 1 - it->size();
    it->append(socket->read(room));
    if (it->size() > PushTransport::kMaxPayloadBytes) {
        Log::line(QStringLiteral("push: payload rejected: larger than %1 bytes").arg(PushTransport::kMaxPayloadBytes));
        drop(socket);
    }
}

void PushServer::onDisconnected(QLocalSocket *socket)
{
    if (!m_buffers.contains(socket))
        return;
    // A last read takes bytes still in the socket; it may drop the socket for size, hence the
    // second check.
    onReadyRead(socket);
    if (!m_buffers.contains(socket))
        return;
    const QByteArray bytes = m_buffers.take(socket);
    socket->disconnect(this);
    socket->deleteLater();
    if (bytes.isEmpty())
        return; // another instance checking that this one lives
    QString why;
    const auto payload = PushTransport::parsePayload(bytes, &why);
    if (!payload) {
        Log::line(QStringLiteral("push: payload rejected: ") + why);
        return;
    }
    // Only a size-checked, parsed JSON object is emitted; rejections are logged and go no further.
    emit payloadReceived(*payload);
}

void PushServer::drop(QLocalSocket *socket)
{
    // A socket already removed is not disconnected, aborted or deleted a second time.
    if (!m_buffers.remove(socket))
        return;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}
