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
// connects, writes one JSON object and closes. The bytes are hostile: only a
// JSON object within the size bound passes, nothing else is read from them.
namespace PushTransport {
inline constexpr qsizetype kMaxPayloadBytes = 64 * 1024;
inline constexpr int kMaxConnections = 8;
inline constexpr int kReadTimeoutMs = 5000;

// The socket of this user's running app: QUORVEL_PUSH_SOCKET when set, else
// "<application name>-push" in the user's runtime folder.
QString defaultServerName();
// The payload as a JSON object, or nothing with the reason in error.
std::optional<QJsonObject> parsePayload(const QByteArray &bytes, QString *error = nullptr);
// Hands one payload to the app listening on serverName (blocking, for the
// command line). Refuses what the app would refuse, before connecting.
bool send(const QByteArray &json, const QString &serverName, QString *error = nullptr, int timeoutMs = 3000);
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
    void onNewConnection();
    void onReadyRead(QLocalSocket *socket);
    void onDisconnected(QLocalSocket *socket);
    void drop(QLocalSocket *socket);

    QLocalServer *m_server;
    QHash<QLocalSocket *, QByteArray> m_buffers;
};
