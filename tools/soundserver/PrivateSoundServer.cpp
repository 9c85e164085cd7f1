#include "PrivateSoundServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTimer>

namespace fake {

namespace {

// The whole set-up: nothing of the machine's default configuration is loaded.
QString script(const QString &socket)
{
    return QStringLiteral("load-module module-native-protocol-unix socket=%1 auth-anonymous=1\n"
                          "load-module module-null-sink sink_name=speaker rate=48000 channels=2\n"
                          "load-module module-null-sink sink_name=tone rate=48000 channels=2\n"
                          "load-module module-null-sink sink_name=drain rate=48000 channels=2\n"
                          "load-module module-sine sink=tone frequency=%2\n"
                          "load-module module-remap-source master=tone.monitor source_name=microphone channels=2\n"
                          // An idle null sink runs ahead of real time; a reader
                          // that keeps the source running keeps it in step.
                          "load-module module-loopback source=microphone sink=drain\n"
                          // Half the volume: the tone at about -27 dBFS, as speech.
                          "set-source-volume microphone 32768\n"
                          "set-default-sink speaker\n"
                          "set-default-source microphone\n")
        .arg(socket)
        .arg(PrivateSoundServer::kToneHz);
}

QProcessEnvironment privateEnvironment(const QString &root)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Everything the server keeps goes below root; no session bus, no X11.
    env.insert(QStringLiteral("HOME"), root);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root + QStringLiteral("/run"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
    env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), root + QStringLiteral("/run"));
    env.insert(QStringLiteral("PULSE_STATE_PATH"), root + QStringLiteral("/state"));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("PULSE_SERVER"));
    return env;
}

}

PrivateSoundServer::PrivateSoundServer() = default;

PrivateSoundServer::~PrivateSoundServer()
{
    stop();
}

bool PrivateSoundServer::start(QString *error, int timeoutMs)
{
    stop();
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    if (program.isEmpty()) {
        *error = QStringLiteral("pulseaudio is not installed (scripts/install-deps.sh installs it)");
        return false;
    }
    // A short path: a socket's path has room for about 100 bytes.
    m_dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/qsnd-XXXXXX"));
    if (!m_dir->isValid()) {
        *error = QStringLiteral("no folder for the sound server: %1").arg(m_dir->errorString());
        return false;
    }
    const QString root = m_dir->path();
    QDir(root).mkpath(QStringLiteral("run"));
    QFile::setPermissions(root + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile config(root + QStringLiteral("/server.pa"));
    if (!config.open(QIODevice::WriteOnly) || config.write(script(root + QStringLiteral("/run/native")).toUtf8()) < 0) {
        *error = QStringLiteral("cannot write the sound server's script");
        return false;
    }
    config.close();

    m_process = std::make_unique<QProcess>();
    m_process->setProcessEnvironment(privateEnvironment(root));
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    m_process->setStandardOutputFile(QProcess::nullDevice());
    m_process->setProgram(program);
    m_process->setArguments({QStringLiteral("-n"), QStringLiteral("--file=") + config.fileName(),
                             QStringLiteral("--daemonize=no"), QStringLiteral("--system=no"),
                             QStringLiteral("--use-pid-file=no"), QStringLiteral("--disable-shm=yes"),
                             QStringLiteral("--exit-idle-time=%1").arg(kIdleExitSeconds),
                             QStringLiteral("--log-target=stderr"), QStringLiteral("--log-level=info")});

    // Ready when it says so; ended or silent past the deadline is a failure.
    QByteArray said;
    bool ready = false;
    QEventLoop loop;
    QObject::connect(m_process.get(), &QProcess::readyReadStandardError, &loop, [&] {
        said += m_process->readAllStandardError();
        if (said.contains("Daemon startup complete.")) {
            ready = true;
            loop.quit();
        }
    });
    QObject::connect(m_process.get(), &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(m_process.get(), &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    m_process->start();
    loop.exec();
    QObject::disconnect(m_process.get(), nullptr, &loop, nullptr);
    if (!ready) {
        const QString tail = QString::fromLocal8Bit(said.right(600));
        *error = m_process->state() == QProcess::NotRunning
                     ? QStringLiteral("pulseaudio ended at start: %1").arg(tail)
                     : QStringLiteral("pulseaudio did not come up within %1 ms: %2").arg(timeoutMs).arg(tail);
        stop();
        return false;
    }
    // From here on its log is read only so that the pipe never fills.
    QProcess *process = m_process.get();
    QObject::connect(process, &QProcess::readyReadStandardError, process,
                     [process] { process->readAllStandardError(); });
    return true;
}

void PrivateSoundServer::stop()
{
    if (m_process) {
        if (m_process->state() != QProcess::NotRunning) {
            m_process->terminate();
            if (!m_process->waitForFinished(5000)) {
                m_process->kill();
                m_process->waitForFinished(5000);
            }
        }
        m_process.reset();
    }
    m_dir.reset();
}

bool PrivateSoundServer::isRunning() const
{
    return m_process && m_process->state() == QProcess::Running;
}

QString PrivateSoundServer::address() const
{
    return m_dir ? QStringLiteral("unix:") + m_dir->path() + QStringLiteral("/run/native") : QString();
}

QString PrivateSoundServer::sinkState(const QString &name) const
{
    return deviceState(QStringLiteral("sinks"), name);
}

QString PrivateSoundServer::sourceState(const QString &name) const
{
    return deviceState(QStringLiteral("sources"), name);
}

QString PrivateSoundServer::deviceState(const QString &kind, const QString &name) const
{
    if (!isRunning())
        return QString();
    QProcess pactl;
    QProcessEnvironment env = privateEnvironment(m_dir->path());
    env.insert(QStringLiteral("PULSE_SERVER"), address());
    pactl.setProcessEnvironment(env);
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("short"), kind});
    if (!pactl.waitForFinished(10000))
        return QString();
    // "index  name  driver  format  state", one device a line.
    for (const QByteArray &line : pactl.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() >= 5 && QString::fromUtf8(fields[1]) == name)
            return QString::fromUtf8(fields.last().trimmed());
    }
    return QString();
}

}
