#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

// The push socket's side on Qt Network, in the network module: it carries
// lines and keeps the receiver's limits, while PushTransport and PushServer
// judge what the lines say. A start that finds no app running never opens
// the module (PushTransport::anyoneListens).

// How one exchange with a receiver ended.
enum class PushOutcome { Accepted, Refused, Busy, NoSocket, NobodyListens, Gone, Closed, Garbled, TimedOut };

struct PushAttempt
{
    PushOutcome outcome = PushOutcome::TimedOut;
    QString detail; // Refused: the receiver's reason, printable; Gone: the socket's error
};

// Receives on a local socket; main thread.
class PushListener
{
public:
    // Writes the answer line and closes the connection; a client that
    // already closed gets nothing.
    using Answer = std::function<void(const QByteArray &line)>;
    // A payload's bytes without their newline (at most one byte past the
    // bound, so that an overlong one can be told), called once per payload;
    // it must call answer before it returns.
    using Payload = std::function<void(const QByteArray &bytes, const Answer &answer)>;

    virtual ~PushListener() = default;
    // Takes over a stale socket left by a crashed run; fails, with a log
    // line, when another instance is listening.
    virtual bool listen(const QString &name) = 0;
    virtual void close() = 0;
    virtual bool isListening() const = 0;
    virtual QString fullServerName() const = 0;
};

class PushBackend
{
public:
    virtual ~PushBackend() = default;
    virtual std::unique_ptr<PushListener> makeListener(PushListener::Payload payload) = 0;
    // One connection: `line` out, one answer line back, within waitMs. The
    // event loop runs meanwhile, so a receiver in this very process answers
    // too.
    virtual PushAttempt exchange(const QByteArray &line, const QString &serverName, int waitMs) = 0;
};
