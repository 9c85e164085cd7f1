#pragma once

#include "device/NetworkBackend.h"
#include "device/PushBackend.h"

// The push socket on Qt's local sockets.
class PushSocket final : public PushBackend
{
public:
    explicit PushSocket(const NetworkHost &host) : m_host(host) {}

    std::unique_ptr<PushListener> makeListener(PushListener::Payload payload) override;
    PushAttempt exchange(const QByteArray &line, const QString &serverName, int waitMs) override;

private:
    NetworkHost m_host;
};
