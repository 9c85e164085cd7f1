/*
 * Judges push payloads and drives both ends of the local push socket through the network module's
 * PushBackend. send() checks the JSON, re-encodes it compactly and calls PushBackend::exchange in
 * a loop that retries only on Busy, all within one deadline, turning every other outcome into an
 * error text. anyoneListens probes the socket path with a bare non-blocking connect, so nothing
 * opens the backend when no app runs. PushServer creates its listener on the first listen(), and
 * each received line passes parsePayload before the answer goes back and payloadReceived is
 * emitted.
 */
#include "device/PushTransport.h"

#include "device/DeviceModule.h"
#include "device/Log.h"
#include "device/PushBackend.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QStandardPaths>
#include <QTimer>

#include <cerrno>
#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Why nothing took the connection: NoSocket, NobodyListens or Gone.
QString noRunningApp(const QString &serverName, PushOutcome outcome, const QString &detail = {})
{
    // detail carries the backend or strerror text; it stays the reason only for Gone, because the
    // two known outcomes replace it with a fixed explanation.
    QString why = detail;
    if (outcome == PushOutcome::NoSocket)
        why = QStringLiteral("no socket there");
    else if (outcome == PushOutcome::NobodyListens)
        why = QStringLiteral("nothing listens on the socket (left by an app that ended)");
    return QStringLiteral("no running app on %1: %2").arg(serverName, why);
}

void pause(int ms)
{
    // Waits while the event loop keeps running, so socket and timer events are still delivered
    // during a busy back-off; the timer's context is the loop, so the quit is dropped if the loop
    // is gone.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Where QLocalSocket looks for a server of that name on Unix.
QString socketPath(const QString &serverName)
{
    // Relative names resolve under the temp folder: with QDir::tempPath() "/tmp", "app-push"
    // becomes "/tmp/app-push". Absolute names, as defaultServerName() returns when a runtime
    // folder exists, are used unchanged.
    return QDir::isAbsolutePath(serverName) ? serverName : QDir::tempPath() + u'/' + serverName;
}

}

QString PushTransport::defaultServerName()
{
    // A non-empty environment value wins outright; an empty or unset one falls through to the
    // derived name.
    const QString env = qEnvironmentVariable("QUORVEL_PUSH_SOCKET");
    if (!env.isEmpty())
        return env;
    QString app = QCoreApplication::applicationName();
    if (app.isEmpty())
        app = QStringLiteral("quorvel");
    // Without a runtime folder only the bare file name is returned, which socketPath then places
    // in the temp folder.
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
    // Size is checked before parsing, so oversized input is never parsed; whitespace-only input is
    // reported as empty rather than as a JSON error.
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
    // The compact bytes, not the caller's text, go on the wire, so the size bound is checked again
    // on them.
    const QByteArray bytes = QJsonDocument(*payload).toJson(QJsonDocument::Compact);
    if (bytes.size() > kMaxPayloadBytes)
        return fail(QStringLiteral("payload refused: larger than %1 bytes").arg(kMaxPayloadBytes));
    PushBackend *push = DeviceModule::backend<PushBackend>();
    if (!push)
        return fail(QStringLiteral("push cannot be sent: the network module is missing"));

    // Compact JSON holds no raw newline, so the newline ends the payload.
    const QByteArray line = bytes + '\n';
    // Each Busy answer costs a 100 ms pause, and tries go on only while more than 100 ms of the
    // single shared deadline remains; with the default 3000 ms that allows about 30 tries at most.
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
        // Each try gets only what is left of the deadline, floored at 1 ms, so no try gets a zero
        // or negative timeout.
        const PushAttempt a = push->exchange(line, serverName, int(qMax<qint64>(1, deadline.remainingTime())));
        switch (a.outcome) {
        case PushOutcome::Accepted:
            return true;
        case PushOutcome::Busy:
            // "busy" means the payload was not read: sending again cannot
            // deliver it twice.
            ++busy;
            if (deadline.remainingTime() > kBusyPauseMs) {
                pause(kBusyPauseMs);
                continue;
            }
            return failBusy();
        case PushOutcome::Refused:
            return fail(QStringLiteral("the running app refused it: ") + a.detail);
        case PushOutcome::NoSocket:
        case PushOutcome::NobodyListens:
        case PushOutcome::Gone:
            return fail(noRunningApp(serverName, a.outcome, a.detail));
        case PushOutcome::Closed:
            return fail(QStringLiteral("the running app closed the connection without acknowledging it"));
        case PushOutcome::Garbled:
            return fail(QStringLiteral("the running app gave an answer that is not an acknowledgement"));
        case PushOutcome::TimedOut:
            // A timeout that follows a Busy answer is reported as busy, since the app was reached
            // but never had a free slot.
            if (busy > 0)
                return failBusy(); // time ran out on a try after "busy"
            return fail(QStringLiteral("no acknowledgement from the running app within %1 ms").arg(timeoutMs));
        }
    }
}

bool PushTransport::anyoneListens(const QString &serverName, QString *error)
{
    const QByteArray path = QFile::encodeName(socketPath(serverName));
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // An empty or too-long path returns true, so the caller goes on to the real connection, which
    // reports the problem with the name.
    if (path.isEmpty() || size_t(path.size()) >= sizeof(addr.sun_path))
        return true; // QLocalSocket says what is wrong with the name
    std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
    // Non-blocking, so connect never waits on a listener whose backlog is full.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return true;
    // A full backlog (EAGAIN) is a receiver too.
    const int rc = ::connect(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof(addr));
    // errno is read before close(), which may overwrite it.
    const int err = rc == 0 ? 0 : errno;
    ::close(fd);
    // In-progress and interrupted connects are counted as a listener, matching the rule that an
    // unknown answer means true.
    if (rc == 0 || err == EAGAIN || err == EINPROGRESS || err == EINTR)
        return true;
    if (error) {
        // ENOENT means no socket file, ECONNREFUSED a file with no listener, and any other error
        // falls to Gone with the strerror text.
        const PushOutcome outcome = err == ENOENT         ? PushOutcome::NoSocket
                                    : err == ECONNREFUSED ? PushOutcome::NobodyListens
                                                          : PushOutcome::Gone;
        *error = noRunningApp(serverName, outcome, QString::fromLocal8Bit(std::strerror(err)));
    }
    return false;
}

PushServer::PushServer(QObject *parent) : QObject(parent) {}

PushServer::~PushServer()
{
    // Stops listening before m_listener is released.
    close();
}

bool PushServer::listen(const QString &name)
{
    // The listener is made once and reused by later listen() calls; its callback captures this,
    // and the listener is owned by this object, so it cannot outlive it.
    if (!m_listener) {
        PushBackend *push = DeviceModule::backend<PushBackend>();
        if (!push)
            return false;
        m_listener = push->makeListener(
            [this](const QByteArray &bytes, const PushListener::Answer &answer) { take(bytes, answer); });
    }
    return m_listener->listen(name);
}

void PushServer::close()
{
    if (m_listener)
        m_listener->close();
}

bool PushServer::isListening() const
{
    return m_listener && m_listener->isListening();
}

QString PushServer::fullServerName() const
{
    return m_listener ? m_listener->fullServerName() : QString();
}

void PushServer::take(const QByteArray &bytes, const std::function<void(const QByteArray &)> &answer)
{
    QString why;
    const auto payload = PushTransport::parsePayload(bytes, &why);
    if (!payload) {
        Log::line(QStringLiteral("push: payload rejected: ") + why);
        // The client reads this line as the refusal reason; nothing is emitted for a rejected
        // payload.
        answer("refused: " + why.toUtf8() + '\n');
        return;
    }
    // The acknowledgement goes out before the signal, so the client does not wait on whatever the
    // connected slots do.
    answer("ok\n");
    emit payloadReceived(*payload);
}
