#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace fake {

// A PulseAudio server of our own, for tests, benchmarks and trying voice
// notes on a machine without a desktop: no system daemon, its own runtime
// folder, no autospawn, no D-Bus, and it runs as root. Its speaker is a null
// sink; its only microphone is a 48 kHz stereo tone (a null sink fed by a
// sine, its monitor remapped as a source). A loopback keeps that source
// running, so a recording gets its first second too.
//
// Clients reach it through PULSE_SERVER=address(). It stops with this
// object, and by itself a minute after its last client has gone, should the
// process that started it die first.
class PrivateSoundServer
{
public:
    static constexpr int kToneHz = 440;
    // The tone's level as recorded: a sine at half scale, at half volume.
    static constexpr double kToneDbfs = -27.1;
    static constexpr int kIdleExitSeconds = 60;

    PrivateSoundServer();
    ~PrivateSoundServer();
    PrivateSoundServer(const PrivateSoundServer &) = delete;
    PrivateSoundServer &operator=(const PrivateSoundServer &) = delete;

    // Starts it and waits until it takes clients; false with `error` set when
    // it is not installed or does not come up within `timeoutMs`.
    bool start(QString *error, int timeoutMs = 15000);
    // Ends it as a server that goes away ends: clients see their streams fail.
    void stop();
    bool isRunning() const;

    // The value for PULSE_SERVER.
    QString address() const;
    // The state of a sink or source ("RUNNING", "IDLE", "SUSPENDED"), as the
    // server reports it; empty when it has none of that name.
    QString sinkState(const QString &name) const;
    QString sourceState(const QString &name) const;

    static QString speakerName() { return QStringLiteral("speaker"); }
    static QString microphoneName() { return QStringLiteral("microphone"); }

private:
    QString deviceState(const QString &kind, const QString &name) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QProcess> m_process;
};

}
