#include "media/AudioDevices.h"

#include "device/DeviceModule.h"
#include "device/Log.h"
#include "media/SoundBackend.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <QTimer>

#include <utility>

namespace {

// The multimedia module is opened on the pool: opening it maps Qt Multimedia and
// what it pulls in, tens of milliseconds. The backend is handed to the UI
// thread, and until then the devices say there is none.
struct Opening
{
    bool started = false;            // UI thread
    bool ended = false;              // UI thread
    SoundBackend *backend = nullptr; // UI thread; null until ended, and without the module
};

Opening &opening()
{
    static Opening o;
    return o;
}

// The backend once it is at hand; null before and without the module.
SoundBackend *backend()
{
    SoundServer::reach();
    return opening().backend;
}

// The default microphone, made by the module once it is open.
class ModuleAudioInput final : public AudioInput
{
public:
    bool start(SampleSink sink, FailureSink failed) override
    {
        if (!m_device) {
            SoundBackend *sound = backend();
            if (!sound) {
                if (!opening().ended)
                    Log::line(SoundServer::notReached());
                return false;
            }
            m_device = sound->makeInput();
        }
        return m_device->start(std::move(sink), std::move(failed));
    }
    void stop() override
    {
        if (m_device)
            m_device->stop();
    }

private:
    std::unique_ptr<AudioInput> m_device;
};

// The default speaker, made by the module once it is open.
class ModuleAudioOutput final : public AudioOutput
{
public:
    bool play(const PcmFormat &format, const PcmSlice &pcm, std::function<void()> finished,
              std::function<void()> failed, QString *error) override
    {
        if (!m_device) {
            SoundBackend *sound = backend();
            if (!sound) {
                *error = opening().ended ? QStringLiteral("no audio output device") : SoundServer::notReached();
                return false;
            }
            m_device = sound->makeOutput();
        }
        return m_device->play(format, pcm, std::move(finished), std::move(failed), error);
    }
    void stop() override
    {
        if (m_device)
            m_device->stop();
    }
    bool isPlaying() const override { return m_device && m_device->isPlaying(); }

private:
    std::unique_ptr<AudioOutput> m_device;
};

class MainLoopTimer final : public IntervalTimer
{
public:
    MainLoopTimer()
    {
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            // The tick may stop this timer: call a copy.
            const std::function<void()> tick = m_tick;
            if (tick)
                tick();
        });
    }
    void start(int intervalMs, std::function<void()> tick) override
    {
        m_tick = std::move(tick);
        m_timer.start(intervalMs);
    }
    void stop() override
    {
        m_timer.stop();
        m_tick = nullptr;
    }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
    std::function<void()> m_tick;
};

}

void SoundServer::reach()
{
    Opening &o = opening();
    if (o.backend) {
        o.backend->reach();
        return;
    }
    if (o.started || !QCoreApplication::instance())
        return;
    o.started = true;
    QThreadPool::globalInstance()->start([] {
        // What the opening logs is written on the UI thread, where the log's sink lives.
        Log::Held held;
        SoundBackend *sound = DeviceModule::backend<SoundBackend>();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [sound, lines = held.take()] {
                for (const QString &line : lines)
                    Log::line(line);
                Opening &o = opening();
                o.ended = true;
                o.backend = sound;
                if (sound)
                    sound->reach();
            },
            Qt::QueuedConnection);
    });
}

bool SoundServer::reached()
{
    const Opening &o = opening();
    return o.ended && (!o.backend || o.backend->reached());
}

std::unique_ptr<AudioInput> makeDeviceAudioInput()
{
    SoundServer::reach();
    return std::make_unique<ModuleAudioInput>();
}
std::unique_ptr<AudioOutput> makeDeviceAudioOutput()
{
    SoundServer::reach();
    return std::make_unique<ModuleAudioOutput>();
}
std::unique_ptr<IntervalTimer> makeMainLoopTimer()
{
    return std::make_unique<MainLoopTimer>();
}
