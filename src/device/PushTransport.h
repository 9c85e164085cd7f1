#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <optional>

class QLocalServer;
class QLocalSocket;

// Push payloads reach the running app through a local socket: a client
// connects, writes one JSON object ended by a newline and reads one answer
// line: "ok" when the app took the payload, "refused: <why>" when it did not,
// "busy" when every connection slot is taken by a client still sending.
// Only an "ok" means the payload arrived. A payload ended by closing the
// connection is still read, but nobody hears of its fate.
// The bytes are hostile: only a JSON object within the size bound passes,
// nothing else is read from them.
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
}

class PushServer : public QObject
{
    Q_OBJECT
public:
    explicit PushServer(QObject *parent = nullptr);
    ~PushServer() override;

    // Takes over a stale socket left by a crashed run; fails when another
    // instance is listening.
    bool listen(const QString &name);
    void close();
    bool isListening() const;
    QString fullServerName() const;

signals:
    void payloadReceived(const QJsonObject &payload);

private:
    struct Incoming
    {
        QByteArray bytes;
        quint64 order = 0;
        bool sentAny = false;
    };

    void onNewConnection();
    bool makeRoom();
    void onReadyRead(QLocalSocket *socket);
    void onDisconnected(QLocalSocket *socket);
    void finish(QLocalSocket *socket, const QByteArray &bytes, bool canAnswer);
    void answerAndClose(QLocalSocket *socket, const QByteArray &answer);
    void drop(QLocalSocket *socket);

    QLocalServer *m_server;
    static constexpr int kMaxClosing = 4 * PushTransport::kMaxConnections;

    QHash<QLocalSocket *, Incoming> m_incoming;
    quint64 m_accepted = 0;
    int m_closing = 0; // answered, waiting for the client to close
};
