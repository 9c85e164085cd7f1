#include "qtnetwork/PushSocketListener.h"

#include <QLocalServer>
#include <QLocalSocket>

PushSocketListener::PushSocketListener(const ModuleHost &host, Payload payload)
    : m_host(host),
      m_payload(std::move(payload)),
      m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->setMaxPendingConnections(PushTransport::kMaxConnections);
    connect(m_server, &QLocalServer::newConnection, this, &PushSocketListener::onNewConnection);
}

PushSocketListener::~PushSocketListener()
{
    close();
}

bool PushSocketListener::listen(const QString &name)
{
    close();
    // A live instance answers; a socket file left by a crash does not and
    // is replaced. (Listening alone would silently take over a live socket.)
    QLocalSocket probe;
    probe.connectToServer(name);
    if (probe.waitForConnected(500)) {
        probe.abort();
        m_host.log(QStringLiteral("push: another instance receives on %1").arg(name));
        return false;
    }
    QLocalServer::removeServer(name);
    if (m_server->listen(name))
        return true;
    m_host.log(QStringLiteral("push: cannot listen on %1: %2").arg(name, m_server->errorString()));
    return false;
}

void PushSocketListener::close()
{
    const auto sockets = m_incoming.keys();
    for (QLocalSocket *s : sockets)
        drop(s);
    if (m_server->isListening())
        m_server->close();
}

bool PushSocketListener::isListening() const
{
    return m_server->isListening();
}

QString PushSocketListener::fullServerName() const
{
    return m_server->fullServerName();
}

void PushSocketListener::onNewConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        if (m_incoming.size() >= PushTransport::kMaxConnections && !makeRoom()) {
            m_host.log(QStringLiteral("push: busy: every connection is still sending"));
            answerAndClose(socket, "busy\n");
            continue;
        }
        m_incoming.insert(socket, Incoming{QByteArray(), ++m_accepted, false});
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { onDisconnected(socket); });
        // The receiver's limits are on the app's timers (Ticker), so a test
        // can hold them while a sender in another process starts at its own
        // pace.
        m_host.after(socket, PushTransport::kIdleTimeoutMs, [this, socket] {
            const auto it = m_incoming.constFind(socket);
            if (it == m_incoming.cend() || it->sentAny)
                return;
            // Bytes that arrived but were not read yet count as sending: a
            // starved app may meet this deadline before the sender's line.
            if (socket->waitForReadyRead(0)) {
                onReadyRead(socket);
                const auto read = m_incoming.constFind(socket);
                if (read == m_incoming.cend() || read->sentAny)
                    return;
            }
            m_host.log(QStringLiteral("push: connection dropped: nothing sent"));
            drop(socket);
        });
        // A client that never finishes must not hold a slot.
        m_host.after(socket, PushTransport::kReadTimeoutMs, [this, socket] {
            if (!m_incoming.remove(socket))
                return;
            m_host.log(QStringLiteral("push: payload rejected: timed out"));
            answerAndClose(socket, "refused: timed out\n");
        });
        onReadyRead(socket);
        if (m_incoming.contains(socket) && socket->state() == QLocalSocket::UnconnectedState)
            onDisconnected(socket);
    }
}

// A client that connected and sent nothing gives its slot to a newcomer, so
// idle connections cannot shut out a sender.
bool PushSocketListener::makeRoom()
{
    // Bytes that arrived but were not read yet count as sending.
    const auto sockets = m_incoming.keys();
    for (QLocalSocket *s : sockets) {
        const auto it = m_incoming.constFind(s);
        if (it != m_incoming.cend() && !it->sentAny && s->waitForReadyRead(0))
            onReadyRead(s);
    }
    if (m_incoming.size() < PushTransport::kMaxConnections)
        return true;
    QLocalSocket *oldest = nullptr;
    quint64 order = 0;
    for (auto it = m_incoming.cbegin(); it != m_incoming.cend(); ++it) {
        if (!it->sentAny && (!oldest || it->order < order)) {
            oldest = it.key();
            order = it->order;
        }
    }
    if (!oldest)
        return false;
    m_host.log(QStringLiteral("push: connection dropped: idle while another waits"));
    drop(oldest);
    return true;
}

void PushSocketListener::onReadyRead(QLocalSocket *socket)
{
    auto it = m_incoming.find(socket);
    if (it == m_incoming.end())
        return;
    // No more than the bound and its newline.
    const qint64 room = PushTransport::kMaxPayloadBytes + 1 - it->bytes.size();
    const QByteArray chunk = socket->bytesAvailable() > 0 ? socket->read(room) : QByteArray();
    if (chunk.isEmpty())
        return;
    it->sentAny = true;
    const qsizetype newline = chunk.indexOf('\n');
    if (newline >= 0) {
        const QByteArray bytes = it->bytes + chunk.left(newline);
        m_incoming.erase(it);
        finish(socket, bytes, true);
        return;
    }
    it->bytes += chunk;
    // Past the bound the payload is judged now: the rest is never read.
    if (it->bytes.size() > PushTransport::kMaxPayloadBytes) {
        const QByteArray bytes = it->bytes;
        m_incoming.erase(it);
        finish(socket, bytes, true);
    }
}

void PushSocketListener::onDisconnected(QLocalSocket *socket)
{
    if (!m_incoming.contains(socket))
        return;
    onReadyRead(socket);
    if (!m_incoming.contains(socket))
        return;
    finish(socket, m_incoming.take(socket).bytes, false);
}

// The payload is out of m_incoming here; canAnswer is false when the client
// ended it by closing.
void PushSocketListener::finish(QLocalSocket *socket, const QByteArray &bytes, bool canAnswer)
{
    if (bytes.isEmpty() && !canAnswer) {
        // another instance checking that this one lives
        socket->disconnect(this);
        socket->deleteLater();
        return;
    }
    bool answered = false;
    m_payload(bytes, [this, socket, &answered](const QByteArray &line) {
        if (answered)
            return;
        answered = true;
        answerAndClose(socket, line);
    });
    if (!answered)
        answerAndClose(socket, "refused: not taken\n");
}

void PushSocketListener::answerAndClose(QLocalSocket *socket, const QByteArray &answer)
{
    socket->disconnect(this);
    if (socket->state() != QLocalSocket::ConnectedState) {
        socket->deleteLater();
        return;
    }
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    socket->write(answer);
    // The client closes once it has its answer. Closing first could cost it
    // the answer (a line it is still writing meets a closed socket), so what
    // it sends meanwhile is read and dropped, for a short while. Past a few
    // such sockets a flood is closed at once.
    if (m_closing >= kMaxClosing) {
        socket->disconnectFromServer();
        return;
    }
    ++m_closing;
    connect(socket, &QObject::destroyed, this, [this] { --m_closing; });
    auto discard = [socket] {
        if (socket->bytesAvailable() > 0)
            socket->readAll();
    };
    connect(socket, &QLocalSocket::readyRead, socket, discard);
    discard();
    m_host.after(socket, PushTransport::kIdleTimeoutMs, [socket] {
        socket->abort();
        socket->deleteLater();
    });
}

void PushSocketListener::drop(QLocalSocket *socket)
{
    if (!m_incoming.remove(socket))
        return;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}
