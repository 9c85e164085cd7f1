#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class PushListener;

// Push payloads reach the running app through a local socket: a client
// connects, writes one JSON object ended by a newline and reads one answer
// line: "ok" when the app took the payload, "refused: <why>" when it did not,
// "busy" when every connection slot is taken by a client still sending.
// Only an "ok" means the payload arrived. A payload ended by closing the
// connection is still read, but nobody hears of its fate.
// The bytes are hostile: only a JSON object within the size bound passes,
// nothing else is read from them.
// The socket itself is in the network module (device/PushBackend.h); what
// the lines say is judged here.
namespace PushTransport {
inline constexpr qsizetype kMaxPayloadBytes = 64 * 1024;
inline constexpr int kMaxConnections = 8;
// A client that has sent nothing yet loses its slot soon; one that is
// sending has longer to finish.
inline constexpr int kIdleTimeoutMs = 1000;
inline constexpr int kReadTimeoutMs = 5000;
inline constexpr qsizetype kMaxAnswerBytes = 256;
inline constexpr int kSendTimeoutMs = 3000;

// The socket of this user's running app: QUORVEL_PUSH_SOCKET when set, else
// "<application name>-push" in the user's runtime folder.
QString defaultServerName();
// The payload as a JSON object, or nothing with the reason in error.
std::optional<QJsonObject> parsePayload(const QByteArray &bytes, QString *error = nullptr);
// Hands one payload to the app listening on serverName and waits, running
// the event loop, for its answer; true only when the app acknowledged it.
// Refuses what the app would refuse, before connecting; tries again while
// the app answers "busy". timeoutMs bounds the whole exchange.
bool send(const QByteArray &json, const QString &serverName, QString *error = nullptr, int timeoutMs = kSendTimeoutMs);
// Whether something accepts connections on serverName, asked with a plain
// socket that closes without a byte (the receiver takes that for another
// instance checking on it), so that a start with no app running opens no
// network module. True when it cannot tell; otherwise false with the same
// reason send() would give.
bool anyoneListens(const QString &serverName, QString *error = nullptr);
}

class PushServer : public QObject
{
    Q_OBJECT
public:
    explicit PushServer(QObject *parent = nullptr);
    ~PushServer() override;

    // Takes over a stale socket left by a crashed run; fails when another
    // instance is listening, or without the network module.
    bool listen(const QString &name);
    void close();
    bool isListening() const;
    QString fullServerName() const;

signals:
    void payloadReceived(const QJsonObject &payload);

private:
    void take(const QByteArray &bytes, const std::function<void(const QByteArray &)> &answer);

    // Made by the network module on the first listen(), so that making the
    // app's client opens nothing.
    std::unique_ptr<PushListener> m_listener;
};
