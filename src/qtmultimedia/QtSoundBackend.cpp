#include "qtmultimedia/QtSoundBackend.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QAudioSource>
#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QSet>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <utility>

namespace {

void (*s_log)(const QString &) = nullptr;

QAudioFormat qtFormat(const PcmFormat &pcm)
{
    QAudioFormat format;
    format.setSampleRate(pcm.sampleRate);
    format.setChannelCount(pcm.channels);
    switch (pcm.sample) {
    case PcmFormat::Sample::UInt8:
        format.setSampleFormat(QAudioFormat::UInt8);
        break;
    case PcmFormat::Sample::Int16:
        format.setSampleFormat(QAudioFormat::Int16);
        break;
    case PcmFormat::Sample::Int32:
        format.setSampleFormat(QAudioFormat::Int32);
        break;
    case PcmFormat::Sample::Float:
        format.setSampleFormat(QAudioFormat::Float);
        break;
    }
    return format;
}

// The thread of the first contact and of every stream of the default
// devices. Its objects are made on the UI thread and moved here; the UI
// thread only posts to them. It ends with the application: what is still
// open is deleted on it first.
class SoundThread
{
public:
    // Nothing once the application has begun to end.
    static SoundThread *get()
    {
        if (!s_thread && !s_ended && QCoreApplication::instance()) {
            s_thread = new SoundThread;
            qAddPostRoutine(&SoundThread::endAll);
        }
        return s_ended ? nullptr : s_thread;
    }

    void reach()
    {
        if (m_reaching)
            return;
        m_reaching = true;
        QMetaObject::invokeMethod(m_home, [this] {
            // The first question connects; the lists are kept from then on.
            QMediaDevices::audioInputs();
            QMediaDevices::audioOutputs();
            m_reached.store(true, std::memory_order_release);
        });
    }
    bool reached() const { return m_reached.load(std::memory_order_acquire); }

    // Moves a new object to the thread; it is deleted there by forget() or
    // when the thread ends.
    void adopt(QObject *object)
    {
        object->moveToThread(&m_thread);
        m_objects.insert(object);
    }
    void forget(QObject *object)
    {
        if (m_objects.remove(object))
            object->deleteLater();
    }

private:
    SoundThread()
    {
        m_thread.setObjectName(QStringLiteral("sound"));
        m_home = new QObject;
        m_home->moveToThread(&m_thread);
        m_thread.start();
    }
    ~SoundThread() { delete m_home; }

    static void endAll()
    {
        s_ended = true;
        // One stuck on a server that does not answer is left to the end of the process.
        if (s_thread->end())
            delete std::exchange(s_thread, nullptr);
    }

    bool end()
    {
        for (QObject *object : std::as_const(m_objects))
            object->deleteLater();
        m_objects.clear();
        // Objects deleted later are deleted as the thread ends.
        m_thread.quit();
        return m_thread.wait(QDeadlineTimer(2000));
    }

    static inline SoundThread *s_thread = nullptr;
    static inline bool s_ended = false;
    QThread m_thread;
    QObject *m_home = nullptr;
    std::atomic<bool> m_reached{false};
    bool m_reaching = false;
    QSet<QObject *> m_objects; // on the UI thread
};

// Whether the UI thread may ask Qt Multimedia: once the first contact has
// ended, the device lists are at hand and a question costs next to nothing.
bool mayAsk()
{
    SoundThread *thread = SoundThread::get();
    if (!thread)
        return false;
    thread->reach();
    if (thread->reached())
        return true;
    s_log(SoundServer::notReached());
    return false;
}

// What a stream on the sound thread says back: queued to the UI thread,
// where `owner` is read and cleared, so nothing reaches an owner that has
// gone or a start that has been replaced.
template <class Owner>
struct Mailbox
{
    Owner *owner = nullptr;
    quint64 run = 0; // the start the owner waits on; 0: none
};

template <class Owner, class Call>
void postBack(const std::shared_ptr<Mailbox<Owner>> &mailbox, quint64 run, Call call)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), [mailbox, run, call = std::move(call)] {
        if (mailbox->owner && mailbox->run == run)
            call(mailbox->owner);
    });
}

// Opening a stream waits on the sound server (a tenth of a second, more under
// load), and so can stopping one: the source lives on the sound thread, and
// the UI thread only posts to it. Each start has a number, and what comes
// back for an older one is dropped, so nothing arrives after stop().
class DeviceAudioInput final : public AudioInput
{
public:
    DeviceAudioInput() { m_mailbox->owner = this; }

    ~DeviceAudioInput() override
    {
        m_mailbox->owner = nullptr;
        if (!m_capture)
            return;
        // The source closes on the sound thread, as the capture is deleted.
        if (SoundThread *thread = SoundThread::get())
            thread->forget(m_capture);
    }

    bool start(SampleSink sink, FailureSink failed) override
    {
        stop();
        if (!mayAsk())
            return false;
        const QAudioDevice device = QMediaDevices::defaultAudioInput();
        if (device.isNull())
            return false;
        const QAudioFormat format = qtFormat(AudioInput::kFormat);
        if (!device.isFormatSupported(format))
            return false;
        if (!m_capture) {
            m_capture = new Capture;
            SoundThread::get()->adopt(m_capture);
        }
        m_sink = std::move(sink);
        m_failed = std::move(failed);
        Capture::Wish wish;
        wish.run = ++m_run;
        m_mailbox->run = wish.run;
        wish.device = device;
        wish.format = format;
        wish.batch = [mailbox = m_mailbox, run = wish.run](const QByteArray &pcm) {
            postBack(mailbox, run, [pcm](DeviceAudioInput *input) { input->deliver(pcm); });
        };
        wish.ended = [mailbox = m_mailbox, run = wish.run](Failure why) {
            postBack(mailbox, run, [why](DeviceAudioInput *input) { input->fail(why); });
        };
        QMetaObject::invokeMethod(m_capture, [capture = m_capture, wish] { capture->want(wish); });
        return true;
    }

    void stop() override
    {
        m_sink = nullptr;
        m_failed = nullptr;
        m_mailbox->run = 0;
        // Once the thread has ended, so has the capture.
        if (!m_capture || !SoundThread::get())
            return;
        QMetaObject::invokeMethod(m_capture, [capture = m_capture] { capture->want({}); });
    }

private:
    // Lives on the sound thread and owns the source there. Deleting a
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

    void deliver(const QByteArray &pcm)
    {
        // The sink may stop this input: call a copy.
        const SampleSink sink = m_sink;
        if (sink)
            sink(pcm);
    }

    void fail(Failure why)
    {
        const FailureSink failed = std::move(m_failed);
        stop();
        if (failed)
            failed(why);
    }

    std::shared_ptr<Mailbox<DeviceAudioInput>> m_mailbox = std::make_shared<Mailbox<DeviceAudioInput>>();
    Capture *m_capture = nullptr; // on the sound thread
    quint64 m_run = 0;
    SampleSink m_sink;
    FailureSink m_failed;
};

// Opening the sink waits on the sound server as the source's does, and so
// does stopping it: the sink lives on the sound thread too.
class DeviceAudioOutput final : public AudioOutput
{
public:
    DeviceAudioOutput() { m_mailbox->owner = this; }

    ~DeviceAudioOutput() override
    {
        m_mailbox->owner = nullptr;
        if (!m_playback)
            return;
        if (SoundThread *thread = SoundThread::get())
            thread->forget(m_playback);
    }

    bool play(const PcmFormat &pcmFormat, const PcmSlice &pcm, std::function<void()> finished,
              std::function<void()> failed, QString *error) override
    {
        stop();
        if (!mayAsk()) {
            *error = SoundServer::notReached();
            return false;
        }
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull()) {
            *error = QStringLiteral("no audio output device");
            return false;
        }
        const QAudioFormat format = qtFormat(pcmFormat);
        if (!device.isFormatSupported(format)) {
            *error = QStringLiteral("the audio output device cannot play this format");
            return false;
        }
        if (!m_playback) {
            m_playback = new Playback;
            SoundThread::get()->adopt(m_playback);
        }
        m_finished = std::move(finished);
        m_failed = std::move(failed);
        const quint64 run = ++m_run;
        m_mailbox->run = run;
        Playback::Wish wish;
        wish.device = device;
        wish.format = format;
        wish.pcm = pcm;
        wish.ended = [mailbox = m_mailbox, run](bool played) {
            postBack(mailbox, run, [played](DeviceAudioOutput *output) { output->end(played); });
        };
        QMetaObject::invokeMethod(m_playback, [playback = m_playback, wish] { playback->play(wish); });
        return true;
    }

    void stop() override
    {
        m_finished = nullptr;
        m_failed = nullptr;
        if (m_mailbox->run == 0)
            return;
        m_mailbox->run = 0;
        if (SoundThread::get())
            QMetaObject::invokeMethod(m_playback, [playback = m_playback] { playback->close(); });
    }

    bool isPlaying() const override { return m_mailbox->run != 0; }

private:
    // Lives on the sound thread and owns the sink there.
    class Playback : public QObject
    {
    public:
        struct Wish
        {
            QAudioDevice device;
            QAudioFormat format;
            PcmSlice pcm;
            std::function<void(bool played)> ended;
        };

        ~Playback() override { close(); }

        void play(const Wish &wish)
        {
            close();
            auto *sink = new QAudioSink(wish.device, wish.format);
            auto *buffer = new QBuffer(sink);
            buffer->setData(wish.pcm.samples());
            buffer->open(QIODevice::ReadOnly);
            m_sink = sink;
            m_ended = wish.ended;
            const qint64 lengthMs = wish.format.durationForBytes(qint32(wish.pcm.length)) / 1000;
            QObject::connect(sink, &QAudioSink::stateChanged, this, [this, sink, lengthMs](QAudio::State state) {
                if (state == QAudio::StoppedState && sink->error() != QAudio::NoError) {
                    end(sink, false);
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
                    end(sink, true);
                else
                    QTimer::singleShot(leftMs, sink, [this, sink] { end(sink, true); });
            });
            m_started.start();
            sink->start(buffer);
            if (sink->error() != QAudio::NoError)
                end(sink, false);
        }

        void close()
        {
            m_ended = nullptr;
            QAudioSink *sink = std::exchange(m_sink, nullptr);
            if (!sink)
                return;
            QObject::disconnect(sink, nullptr, nullptr, nullptr);
            sink->stop();
            // Not from inside the sink's own signal.
            sink->deleteLater();
        }

    private:
        // Ends the playback of sink, unless another note has taken its place.
        void end(QAudioSink *sink, bool played)
        {
            if (sink != m_sink)
                return;
            const std::function<void(bool)> ended = std::move(m_ended);
            close();
            if (ended)
                ended(played);
        }

        QAudioSink *m_sink = nullptr;
        std::function<void(bool)> m_ended;
        QElapsedTimer m_started;
    };

    void end(bool played)
    {
        std::function<void()> done = std::move(played ? m_finished : m_failed);
        m_finished = nullptr;
        m_failed = nullptr;
        m_mailbox->run = 0;
        if (done)
            done();
    }

    std::shared_ptr<Mailbox<DeviceAudioOutput>> m_mailbox = std::make_shared<Mailbox<DeviceAudioOutput>>();
    Playback *m_playback = nullptr; // on the sound thread
    quint64 m_run = 0;
    std::function<void()> m_finished;
    std::function<void()> m_failed;
};

}

QtSoundBackend::QtSoundBackend(void (*log)(const QString &))
{
    s_log = log;
}

void QtSoundBackend::reach()
{
    if (SoundThread *thread = SoundThread::get())
        thread->reach();
}

bool QtSoundBackend::reached() const
{
    const SoundThread *thread = SoundThread::get();
    return thread && thread->reached();
}

std::unique_ptr<AudioInput> QtSoundBackend::makeInput()
{
    reach();
    return std::make_unique<DeviceAudioInput>();
}

std::unique_ptr<AudioOutput> QtSoundBackend::makeOutput()
{
    reach();
    return std::make_unique<DeviceAudioOutput>();
}
