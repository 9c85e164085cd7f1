/*
 * Sends one line to a local socket server and reads its one-line answer, waiting in a nested event
 * loop. Socket signals and a single-shot deadline all end in finish, which keeps only the first
 * outcome and quits the loop. makeListener builds the receiving end with the same host.
 */
#include "qtnetwork/PushSocket.h"

#include "device/PushTransport.h"
#include "qtnetwork/PushSocketListener.h"

#include <QEventLoop>
#include <QLocalSocket>
#include <QTimer>

namespace {

// The answer comes from another process: only printable ASCII of it reaches
// the sender's terminal.
QString printable(const QByteArray &bytes)
{
    // Bytes below 0x20, and 0x7f and above, are dropped whether char is signed or not.
    QString out;
    for (char c : bytes) {
        if (c >= 0x20 && c < 0x7f)
            out += QLatin1Char(c);
    }
    return out;
}

}

std::unique_ptr<PushListener> PushSocket::makeListener(PushListener::Payload payload)
{
    return std::make_unique<PushSocketListener>(m_host, std::move(payload));
}

PushAttempt PushSocket::exchange(const QByteArray &line, const QString &serverName, int waitMs)
{
    QEventLoop loop;
    QTimer deadline;
    PushAttempt result;
    bool done = false;
    bool connected = false;
    QByteArray answer;
    QLocalSocket socket;
    auto finish = [&](PushOutcome outcome, const QString &detail = {}) {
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
        // Never reads more than one byte past the bound, so with a bound of N the buffer holds at
        // most N + 1 bytes. Past N with no newline, the first N bytes are judged.
        answer += socket.read(PushTransport::kMaxAnswerBytes + 1 - answer.size());
        const qsizetype end = answer.indexOf('\n');
        if (end < 0 && answer.size() <= PushTransport::kMaxAnswerBytes)
            return;
        // The 8 characters skipped below are the "refused:" prefix.
        const QByteArray text = answer.left(end < 0 ? PushTransport::kMaxAnswerBytes : end).trimmed();
        if (text == "ok")
            finish(PushOutcome::Accepted);
        else if (text == "busy")
            finish(PushOutcome::Busy);
        else if (text.startsWith("refused:"))
            finish(PushOutcome::Refused, printable(text.mid(8).trimmed()));
        else
            finish(PushOutcome::Garbled);
    };
    // What is still buffered is judged first. If it holds a whole answer, that outcome wins, since
    // finish keeps the first.
    auto closedEarly = [&] {
        readAnswer();
        finish(PushOutcome::Closed);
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
            finish(PushOutcome::NoSocket);
        else if (e == QLocalSocket::ConnectionRefusedError)
            finish(PushOutcome::NobodyListens);
        else
            finish(PushOutcome::Gone, socket.errorString());
    });
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] { finish(PushOutcome::TimedOut); });
    deadline.start(waitMs);
    socket.connectToServer(serverName);
    // An error raised inside connectToServer can finish before the loop starts, and a quit before
    // exec would not end it.
    if (!done)
        loop.exec();
    // Every handler used the loop as context, so the abort below no longer reaches them.
    socket.disconnect(&loop);
    socket.abort();
    return result;
}
