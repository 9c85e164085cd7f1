#include "media/AudioDevices.h"

#include <QAudioSink>
#include <QAudioSource>
#include <QBuffer>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <utility>

namespace {

// Opening a stream waits on the sound server (a tenth of a second, more under
// load), and so can stopping one: the source lives on a thread of its own,
// with its own event loop, and the UI thread only posts to it. Batches and
// the failure come back as queued calls; each start has a number, and what
// comes back for an older one is dropped, so nothing arrives after stop().
class DeviceAudioInput final : public AudioInput
{
public:
    DeviceAudioInput() { m_thread.setObjectName(QStringLiteral("microphone")); }

    ~DeviceAudioInput() override
    {
        m_sink = nullptr;
        m_failed = nullptr;
        if (!m_capture)
            return;
        // The source closes on its own thread; once the thread has ended
        // nothing posts to m_receiver any more, and the capture holds nothing.
        QMetaObject::invokeMethod(
            m_capture, [capture = m_capture] { capture->want({}); }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
        delete m_capture;
    }

    bool start(SampleSink sink, FailureSink failed) override
    {
        stop();
        // Cheap once Qt Multimedia has reached the sound server: it keeps the device list.
        const QAudioDevice device = QMediaDevices::defaultAudioInput();
        if (device.isNull())
            return false;
        QAudioFormat format;
        format.setSampleRate(8000);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Int16);
        if (!device.isFormatSupported(format))
            return false;
        if (!m_capture) {
            m_capture = new Capture;
            m_capture->moveToThread(&m_thread);
            m_thread.start();
        }
        m_sink = std::move(sink);
        m_failed = std::move(failed);
        Capture::Wish wish;
        wish.run = ++m_run;
        wish.device = device;
        wish.format = format;
        QObject *receiver = &m_receiver;
        wish.batch = [this, receiver, run = wish.run](const QByteArray &pcm) {
            QMetaObject::invokeMethod(receiver, [this, run, pcm] { deliver(run, pcm); });
        };
        wish.ended = [this, receiver, run = wish.run](Failure why) {
            QMetaObject::invokeMethod(receiver, [this, run, why] { fail(run, why); });
        };
        QMetaObject::invokeMethod(m_capture, [capture = m_capture, wish] { capture->want(wish); });
        return true;
    }

    void stop() override
    {
        m_sink = nullptr;
        m_failed = nullptr;
        if (!m_capture)
            return;
        ++m_run;
        QMetaObject::invokeMethod(m_capture, [capture = m_capture] { capture->want({}); });
    }

private:
    // Lives on the input's thread and owns the source there. Deleting a
    // source runs the thread's event loop, so a wish can come while another
    // is being met: the loop in want() meets the newest one.
    class Capture : public QObject
    {
    public:
        struct Wish
        {
            quint64 run = 0; // 0: no source
            QAudioDevice device;
            QAudioFormat format;
            std::function<void(const QByteArray &)> batch;
            std::function<void(Failure)> ended;
        };

        ~Capture() override { closeSource(); }

        void want(Wish wish)
        {
            m_wanted = std::move(wish);
            if (m_meeting)
                return;
            m_meeting = true;
            while (m_met != m_wanted.run) {
                const quint64 run = m_wanted.run;
                closeSource();
                if (m_wanted.run != run)
                    continue;
                m_met = run;
                if (run != 0)
                    openSource(Wish(m_wanted));
            }
            m_meeting = false;
        }

    private:
        void openSource(const Wish &wish)
        {
            auto *source = new QAudioSource(wish.device, wish.format);
            QIODevice *io = source->start();
            if (!io || source->error() != QAudio::NoError) {
                wish.ended(Failure::WouldNotOpen);
                source->stop();
                delete source;
                return;
            }
            m_source = source;
            m_ended = wish.ended;
            QObject::connect(io, &QIODevice::readyRead, source, [io, batch = wish.batch] {
                const QByteArray pcm = io->readAll();
                if (!pcm.isEmpty())
                    batch(pcm);
            });
            // A source that stops with an error is gone for good: the device was
            // unplugged or the sound server ended. A close of ours disconnects first.
            QObject::connect(source, &QAudioSource::stateChanged, this,
                             [this, source, run = wish.run](QAudio::State state) {
                                 if (state != QAudio::StoppedState || source->error() == QAudio::NoError)
                                     return;
                                 // Not from inside the source's own signal: closing deletes it.
                                 QMetaObject::invokeMethod(
                                     this, [this, run] { lost(run); }, Qt::QueuedConnection);
                             });
        }

        void lost(quint64 run)
        {
            if (m_met != run || !m_source)
                return;
            const std::function<void(Failure)> ended = m_ended;
            ended(Failure::Lost);
            if (m_wanted.run == run)
                want({});
        }

        void closeSource()
        {
            QAudioSource *source = std::exchange(m_source, nullptr);
            m_ended = nullptr;
            if (!source)
                return;
            QObject::disconnect(source, nullptr, nullptr, nullptr);
            source->stop();
            delete source;
        }

        Wish m_wanted;
        quint64 m_met = 0; // the run the source stands for
        bool m_meeting = false;
        QAudioSource *m_source = nullptr;
        std::function<void(Failure)> m_ended;
    };

    void deliver(quint64 run, const QByteArray &pcm)
    {
        if (run != m_run)
            return;
        // The sink may stop this input: call a copy.
        const SampleSink sink = m_sink;
        if (sink)
            sink(pcm);
    }

    void fail(quint64 run, Failure why)
    {
        if (run != m_run)
            return;
        const FailureSink failed = std::move(m_failed);
        stop();
        if (failed)
            failed(why);
    }

    QThread m_thread;
    Capture *m_capture = nullptr; // on m_thread; deleted once the thread has ended
    QObject m_receiver;           // the queued calls back on the UI thread
    quint64 m_run = 0;            // read and written on the UI thread only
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
