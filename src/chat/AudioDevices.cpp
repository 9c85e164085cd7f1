#include "chat/AudioDevices.h"

#include <QAudioSink>
#include <QAudioSource>
#include <QBuffer>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QPointer>
#include <QTimer>

namespace {

class DeviceAudioInput final : public AudioInput
{
public:
    ~DeviceAudioInput() override { stop(); }

    bool start(SampleSink sink, FailureSink failed) override
    {
        stop();
        const QAudioDevice device = QMediaDevices::defaultAudioInput();
        if (device.isNull())
            return false;
        QAudioFormat format;
        format.setSampleRate(8000);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Int16);
        if (!device.isFormatSupported(format))
            return false;
        m_source = new QAudioSource(device, format);
        QIODevice *io = m_source->start();
        if (!io || m_source->error() != QAudio::NoError) {
            stop();
            return false;
        }
        m_sink = std::move(sink);
        m_failed = std::move(failed);
        QObject::connect(io, &QIODevice::readyRead, m_source, [this, io] {
            const QByteArray pcm = io->readAll();
            // The sink may stop this input: call a copy.
            const SampleSink sink = m_sink;
            if (!pcm.isEmpty() && sink)
                sink(pcm);
        });
        // A source that stops with an error is gone for good: the device was
        // unplugged or the sound server ended. A stop of ours disconnects first.
        QObject::connect(m_source, &QAudioSource::stateChanged, m_source, [this](QAudio::State state) {
            if (state != QAudio::StoppedState || !m_source || m_source->error() == QAudio::NoError)
                return;
            const FailureSink failed = std::move(m_failed);
            stop();
            if (failed)
                failed();
        });
        return true;
    }

    void stop() override
    {
        m_sink = nullptr;
        m_failed = nullptr;
        if (!m_source)
            return;
        // May run inside the source's own readyRead: delete it later.
        QAudioSource *source = m_source;
        m_source = nullptr;
        QObject::disconnect(source, nullptr, nullptr, nullptr);
        source->stop();
        source->deleteLater();
    }

private:
    QPointer<QAudioSource> m_source;
    SampleSink m_sink;
    FailureSink m_failed;
};

class DeviceAudioOutput final : public AudioOutput
{
public:
    ~DeviceAudioOutput() override { stop(); }

    bool play(const QAudioFormat &format, const QByteArray &pcm, std::function<void()> finished,
              QString *error) override
    {
        stop();
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull()) {
            *error = QStringLiteral("no audio output device");
            return false;
        }
        if (!device.isFormatSupported(format)) {
            *error = QStringLiteral("the audio output device cannot play this format");
            return false;
        }
        m_sink = new QAudioSink(device, format);
        auto *buffer = new QBuffer(m_sink);
        buffer->setData(pcm);
        buffer->open(QIODevice::ReadOnly);
        m_finished = std::move(finished);
        const qint64 lengthMs = format.durationForBytes(qint32(pcm.size())) / 1000;
        QAudioSink *sink = m_sink;
        QObject::connect(m_sink, &QAudioSink::stateChanged, m_sink, [this, sink, lengthMs](QAudio::State state) {
            if (state == QAudio::StoppedState && sink->error() != QAudio::NoError) {
                end(sink);
                return;
            }
            if (state != QAudio::IdleState)
                return;
            // Idle means all of the note is with the sound server, which may
            // still hold its last second or more (it lengthens its buffer
            // after underruns on a busy machine): stopping now would cut the
            // note short. It has ended once its length has passed.
            const qint64 leftMs = lengthMs - m_started.elapsed();
            if (leftMs <= 0)
                end(sink);
            else
                QTimer::singleShot(leftMs, sink, [this, sink] { end(sink); });
        });
        m_started.start();
        m_sink->start(buffer);
        if (m_sink->error() != QAudio::NoError) {
            *error = QStringLiteral("the audio output device failed to start");
            stop();
            return false;
        }
        return true;
    }

    void stop() override
    {
        m_finished = nullptr;
        if (!m_sink)
            return;
        QAudioSink *sink = m_sink;
        m_sink = nullptr;
        QObject::disconnect(sink, nullptr, nullptr, nullptr);
        sink->stop();
        sink->deleteLater();
    }

    bool isPlaying() const override { return m_sink != nullptr; }

private:
    // Ends the playback of sink, unless another note has taken its place.
    void end(QAudioSink *sink)
    {
        if (sink != m_sink)
            return;
        std::function<void()> done = std::move(m_finished);
        stop();
        if (done)
            done();
    }

    QPointer<QAudioSink> m_sink;
    std::function<void()> m_finished;
    QElapsedTimer m_started;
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

std::unique_ptr<AudioInput> makeDeviceAudioInput()
{
    return std::make_unique<DeviceAudioInput>();
}
std::unique_ptr<AudioOutput> makeDeviceAudioOutput()
{
    return std::make_unique<DeviceAudioOutput>();
}
std::unique_ptr<IntervalTimer> makeMainLoopTimer()
{
    return std::make_unique<MainLoopTimer>();
}
