#include "chat/AudioDevices.h"

#include <QAudioSink>
#include <QAudioSource>
#include <QBuffer>
#include <QMediaDevices>
#include <QPointer>
#include <QTimer>

namespace {

class DeviceAudioInput final : public AudioInput {
public:
    ~DeviceAudioInput() override { stop(); }

    bool start(SampleSink sink) override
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
        source_ = new QAudioSource(device, format);
        QIODevice *io = source_->start();
        if (!io || source_->error() != QAudio::NoError) {
            stop();
            return false;
        }
        sink_ = std::move(sink);
        QObject::connect(io, &QIODevice::readyRead, source_, [this, io] {
            const QByteArray pcm = io->readAll();
            // The sink may stop this input: call a copy.
            const SampleSink sink = sink_;
            if (!pcm.isEmpty() && sink)
                sink(pcm);
        });
        return true;
    }

    void stop() override
    {
        sink_ = nullptr;
        if (!source_)
            return;
        // May run inside the source's own readyRead: delete it later.
        QAudioSource *source = source_;
        source_ = nullptr;
        QObject::disconnect(source, nullptr, nullptr, nullptr);
        source->stop();
        source->deleteLater();
    }

private:
    QPointer<QAudioSource> source_;
    SampleSink sink_;
};

class DeviceAudioOutput final : public AudioOutput {
public:
    ~DeviceAudioOutput() override { stop(); }

    bool play(const QAudioFormat &format, const QByteArray &pcm,
              std::function<void()> finished, QString *error) override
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
        sink_ = new QAudioSink(device, format);
        auto *buffer = new QBuffer(sink_);
        buffer->setData(pcm);
        buffer->open(QIODevice::ReadOnly);
        finished_ = std::move(finished);
        QObject::connect(sink_, &QAudioSink::stateChanged, sink_, [this](QAudio::State state) {
            const bool ended = state == QAudio::IdleState
                || (state == QAudio::StoppedState && sink_ && sink_->error() != QAudio::NoError);
            if (!ended)
                return;
            std::function<void()> done = std::move(finished_);
            stop();
            if (done)
                done();
        });
        sink_->start(buffer);
        if (sink_->error() != QAudio::NoError) {
            *error = QStringLiteral("the audio output device failed to start");
            stop();
            return false;
        }
        return true;
    }

    void stop() override
    {
        finished_ = nullptr;
        if (!sink_)
            return;
        QAudioSink *sink = sink_;
        sink_ = nullptr;
        QObject::disconnect(sink, nullptr, nullptr, nullptr);
        sink->stop();
        sink->deleteLater();
    }

    bool isPlaying() const override { return sink_ != nullptr; }

private:
    QPointer<QAudioSink> sink_;
    std::function<void()> finished_;
};

class MainLoopTimer final : public IntervalTimer {
public:
    MainLoopTimer()
    {
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
            // The tick may stop this timer: call a copy.
            const std::function<void()> tick = tick_;
            if (tick)
                tick();
        });
    }
    void start(int intervalMs, std::function<void()> tick) override
    {
        tick_ = std::move(tick);
        timer_.start(intervalMs);
    }
    void stop() override
    {
        timer_.stop();
        tick_ = nullptr;
    }
    bool isActive() const override { return timer_.isActive(); }

private:
    QTimer timer_;
    std::function<void()> tick_;
};

}

std::unique_ptr<AudioInput> makeDeviceAudioInput() { return std::make_unique<DeviceAudioInput>(); }
std::unique_ptr<AudioOutput> makeDeviceAudioOutput() { return std::make_unique<DeviceAudioOutput>(); }
std::unique_ptr<IntervalTimer> makeMainLoopTimer() { return std::make_unique<MainLoopTimer>(); }
