/*
 * Keeps the module host it was built with and hands it to each listener it makes. exchange sends
 * one line and returns its outcome.
 */
#pragma once

#include "device/ModuleEntry.h"
#include "device/PushBackend.h"

// The push socket on Qt's local sockets.
class PushSocket final : public PushBackend
{
public:
    explicit PushSocket(const ModuleHost &host) : m_host(host) {}

    std::unique_ptr<PushListener> makeListener(PushListener::Payload payload) override;
    PushAttempt exchange(const QByteArray &line, const QString &serverName, int waitMs) override;

private:
    ModuleHost m_host;
};
