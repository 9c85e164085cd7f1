#pragma once

#include "device/ModuleEntry.h"
#include "device/PushBackend.h"
#include "device/PushTransport.h"

#include <QHash>
#include <QObject>

class QLocalServer;
class QLocalSocket;

// The receiving end of the push socket on QLocalServer: at most
// PushTransport::kMaxConnections clients at a time, each with its time
// limits, a payload read up to its newline or its close.
class PushSocketListener final : public QObject, public PushListener
{
public:
    PushSocketListener(const ModuleHost &host, Payload payload);
    ~PushSocketListener() override;

    bool listen(const QString &name) override;
    void close() override;
    bool isListening() const override;
    QString fullServerName() const override;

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

    ModuleHost m_host;
    Payload m_payload;
    QLocalServer *m_server;
    static constexpr int kMaxClosing = 4 * PushTransport::kMaxConnections;

    QHash<QLocalSocket *, Incoming> m_incoming;
    quint64 m_accepted = 0;
    int m_closing = 0; // answered, waiting for the client to close
};
