#include "device/PushTransport.h"

#include "device/Log.h"
#include "device/Ticker.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

namespace {

enum class Outcome { Accepted, Refused, Busy, Gone, Closed, Garbled, TimedOut };

struct Attempt
{
    Outcome outcome = Outcome::TimedOut;
    QString detail;
};

// The answer comes from another process: only printable ASCII of it reaches
// the sender's terminal.
QString printable(const QByteArray &bytes)
{
    QString out;
    for (char c : bytes) {
        if (c >= 0x20 && c < 0x7f)
            out += QLatin1Char(c);
    }
    return out;
}

void pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// One connection: the line out, one answer line back. The event loop runs
// meanwhile, so a receiver in this very process answers too.
Attempt exchange(const QByteArray &line, const QString &serverName, int waitMs)
{
    QEventLoop loop;
    QTimer deadline;
    Attempt result;
    bool done = false;
    bool connected = false;
    QByteArray answer;
    QLocalSocket socket;
    auto finish = [&](Outcome outcome, const QString &detail = {}) {
        if (done)
            return;
        done = true;
        result = {outcome, detail};
        loop.quit();
    };
    auto readAnswer = [&] {
        // A closed QLocalSocket warns on read; what it still holds counts.
        if (socket.bytesAvailable() <= 0)
            return;
        answer += socket.read(PushTransport::kMaxAnswerBytes + 1 - answer.size());
        const qsizetype end = answer.indexOf('\n');
        if (end < 0 && answer.size() <= PushTransport::kMaxAnswerBytes)
            return;
        const QByteArray text = answer.left(end < 0 ? PushTransport::kMaxAnswerBytes : end).trimmed();
        if (text == "ok")
            finish(Outcome::Accepted);
        else if (text == "busy")
            finish(Outcome::Busy);
        else if (text.startsWith("refused:"))
            finish(Outcome::Refused, printable(text.mid(8).trimmed()));
        else
            finish(Outcome::Garbled);
    };
    auto closedEarly = [&] {
        readAnswer();
        finish(Outcome::Closed);
    };
    QObject::connect(&socket, &QLocalSocket::connected, &loop, [&] {
        connected = true;
        socket.write(line);
    });
    QObject::connect(&socket, &QLocalSocket::readyRead, &loop, readAnswer);
    QObject::connect(&socket, &QLocalSocket::disconnected, &loop, closedEarly);
    QObject::connect(&socket, &QLocalSocket::errorOccurred, &loop, [&](QLocalSocket::LocalSocketError e) {
        if (connected)
            closedEarly();
        else if (e == QLocalSocket::ServerNotFoundError)
            finish(Outcome::Gone, QStringLiteral("no socket there"));
        else if (e == QLocalSocket::ConnectionRefusedError)
            finish(Outcome::Gone, QStringLiteral("nothing listens on the socket (left by an app that ended)"));
        else
            finish(Outcome::Gone, socket.errorString());
    });
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] { finish(Outcome::TimedOut); });
    deadline.start(waitMs);
    socket.connectToServer(serverName);
    if (!done)
        loop.exec();
    socket.disconnect(&loop);
    socket.abort();
    return result;
}

}

QString PushTransport::defaultServerName()
{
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
    if (bytes.size() > kMaxPayloadBytes)
        return fail(QStringLiteral("larger than %1 bytes").arg(kMaxPayloadBytes));
    if (bytes.trimmed().isEmpty())
        return fail(QStringLiteral("empty"));
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &pe);
    if (pe.error != QJsonParseError::NoError)
        return fail(QStringLiteral("not JSON (%1 at %2)").arg(pe.errorString()).arg(pe.offset));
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
    const QByteArray bytes = QJsonDocument(*payload).toJson(QJsonDocument::Compact);
    if (bytes.size() > kMaxPayloadBytes)
        return fail(QStringLiteral("payload refused: larger than %1 bytes").arg(kMaxPayloadBytes));

    // Compact JSON holds no raw newline, so the newline ends the payload.
    const QByteArray line = bytes + '\n';
    constexpr int kBusyPauseMs = 100;
    const QDeadlineTimer deadline(timeoutMs);
    int busy = 0;
    auto failBusy = [&] {
        return fail(QStringLiteral("the running app is busy: all its %1 push connections are taken (%2 tries in %3 ms)")
                        .arg(kMaxConnections)
                        .arg(busy)
                        .arg(timeoutMs));
    };
    for (;;) {
        const Attempt a = exchange(line, serverName, int(qMax<qint64>(1, deadline.remainingTime())));
        switch (a.outcome) {
        case Outcome::Accepted:
            return true;
        case Outcome::Busy:
            // "busy" means the payload was not read: sending again cannot
            // deliver it twice.
            ++busy;
            if (deadline.remainingTime() > kBusyPauseMs) {
                pause(kBusyPauseMs);
                continue;
            }
            return failBusy();
        case Outcome::Refused:
            return fail(QStringLiteral("the running app refused it: ") + a.detail);
        case Outcome::Gone:
            return fail(QStringLiteral("no running app on %1: %2").arg(serverName, a.detail));
        case Outcome::Closed:
            return fail(QStringLiteral("the running app closed the connection without acknowledging it"));
        case Outcome::Garbled:
            return fail(QStringLiteral("the running app gave an answer that is not an acknowledgement"));
        case Outcome::TimedOut:
            if (busy > 0)
                return failBusy(); // time ran out on a try after "busy"
            return fail(QStringLiteral("no acknowledgement from the running app within %1 ms").arg(timeoutMs));
        }
    }
}

PushServer::PushServer(QObject *parent) : QObject(parent), m_server(new QLocalServer(this))
{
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
    QLocalServer::removeServer(name);
    if (m_server->listen(name))
        return true;
    Log::line(QStringLiteral("push: cannot listen on %1: %2").arg(name, m_server->errorString()));
    return false;
}

void PushServer::close()
{
    const auto sockets = m_incoming.keys();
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
        if (m_incoming.size() >= PushTransport::kMaxConnections && !makeRoom()) {
            Log::line(QStringLiteral("push: busy: every connection is still sending"));
            answerAndClose(socket, "busy\n");
            continue;
        }
        m_incoming.insert(socket, Incoming{QByteArray(), ++m_accepted, false});
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { onDisconnected(socket); });
        // The receiver's limits are on Ticker, so a test can hold them while
        // a sender in another process starts at its own pace.
        Ticker::after(socket, PushTransport::kIdleTimeoutMs, [this, socket] {
            const auto it = m_incoming.constFind(socket);
            if (it == m_incoming.cend() || it->sentAny)
                return;
            Log::line(QStringLiteral("push: connection dropped: nothing sent"));
            drop(socket);
        });
        // A client that never finishes must not hold a slot.
        Ticker::after(socket, PushTransport::kReadTimeoutMs, [this, socket] {
            if (!m_incoming.remove(socket))
                return;
            Log::line(QStringLiteral("push: payload rejected: timed out"));
            answerAndClose(socket, "refused: timed out\n");
        });
        onReadyRead(socket);
        if (m_incoming.contains(socket) && socket->state() == QLocalSocket::UnconnectedState)
            onDisconnected(socket);
    }
}

// A client that connected and sent nothing gives its slot to a newcomer, so
// idle connections cannot shut out a sender.
bool PushServer::makeRoom()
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
    Log::line(QStringLiteral("push: connection dropped: idle while another waits"));
    drop(oldest);
    return true;
}

void PushServer::onReadyRead(QLocalSocket *socket)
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
    if (it->bytes.size() > PushTransport::kMaxPayloadBytes) {
        m_incoming.erase(it);
        const QString why = QStringLiteral("larger than %1 bytes").arg(PushTransport::kMaxPayloadBytes);
        Log::line(QStringLiteral("push: payload rejected: ") + why);
        answerAndClose(socket, "refused: " + why.toUtf8() + '\n');
    }
}

void PushServer::onDisconnected(QLocalSocket *socket)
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
void PushServer::finish(QLocalSocket *socket, const QByteArray &bytes, bool canAnswer)
{
    if (bytes.isEmpty() && !canAnswer) {
        // another instance checking that this one lives
        socket->disconnect(this);
        socket->deleteLater();
        return;
    }
    QString why;
    const auto payload = PushTransport::parsePayload(bytes, &why);
    if (!payload) {
        Log::line(QStringLiteral("push: payload rejected: ") + why);
        answerAndClose(socket, "refused: " + why.toUtf8() + '\n');
        return;
    }
    answerAndClose(socket, "ok\n");
    emit payloadReceived(*payload);
}

void PushServer::answerAndClose(QLocalSocket *socket, const QByteArray &answer)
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
    Ticker::after(socket, PushTransport::kIdleTimeoutMs, [socket] {
        socket->abort();
        socket->deleteLater();
    });
}

void PushServer::drop(QLocalSocket *socket)
{
    if (!m_incoming.remove(socket))
        return;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}
