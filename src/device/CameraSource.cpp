/*
 * Drives one frame source. A still feed repeats its single frame on a Ticker. A video feed or the
 * real camera is opened through the multimedia backend one Ticker turn after start(). Frames from
 * every path go to the one sink the source owns. running is set before any opening begins and is
 * cleared by stop() or fail(). fail() also drops timers and the stream and emits failed(), and
 * startStream keeps a stream only while still running.
 */
#include "device/CameraSource.h"

#include "device/CameraFeed.h"
#include "device/CameraSink.h"
#include "device/DeviceModule.h"
#include "device/Log.h"
#include "device/MediaBackend.h"
#include "device/Ticker.h"

class CameraSource::Private
{
public:
    // The sink is parented to the owner, so it is deleted with the CameraSource.
    explicit Private(CameraSource *owner) : q(owner), sink(new CameraSink(owner)) {}

    void fail(const QString &reason);
    bool startStill();
    void startStream(bool video);
    void dropSource();

    CameraSource *q;
    CameraSink *sink;
    std::unique_ptr<MediaBackend::Stream> stream;
    Ticker::Handle stillTicker = 0;
    Ticker::Handle opening = 0;
    CameraFrame stillFrame;
    bool running = false;
};

// Drops and clears running before emitting, so listeners see a stopped source and may call start()
// again.
void CameraSource::Private::fail(const QString &reason)
{
    Log::line(QStringLiteral("camera: %1").arg(reason));
    dropSource();
    running = false;
    emit q->failed(reason);
}

bool CameraSource::Private::startStill()
{
    stillFrame = CameraFrame::fromImage(CameraFeed::stillPicture());
    if (!stillFrame.isValid())
        return false;
    // 1000 / 30 gives a tick every 33 ms, each resending the same shared frame.
    stillTicker = Ticker::every(q, 1000 / CameraFeed::kStillFps, [this] { sink->setFrame(stillFrame); });
    return true;
}

void CameraSource::Private::startStream(bool video)
{
    MediaBackend *media = DeviceModule::backend<MediaBackend>();
    if (!media) {
        fail(video ? QStringLiteral("the camera feed cannot be played without the multimedia module")
                   : QStringLiteral("no camera"));
        return;
    }
    // Both callbacks capture this, so they must not outlive the stream, which dropSource resets.
    auto frames = [this](const CameraFrame &frame) { sink->setFrame(frame); };
    auto failed = [this](const QString &reason) { fail(reason); };
    std::unique_ptr<MediaBackend::Stream> opened =
        video ? media->playLooped(CameraFeed::feedFile(), frames, failed) : media->openRearCamera(frames, failed);
    // A camera that failed at once has been dropped already.
    if (running)
        stream = std::move(opened);
}

// Cancelling opening means a stop() before the deferred open runs opens nothing; resetting stream
// closes the camera or player.
void CameraSource::Private::dropSource()
{
    Ticker::cancel(stillTicker);
    Ticker::cancel(opening);
    // Zeroed so the handles name no timer once cancelled.
    stillTicker = opening = 0;
    stillFrame = {};
    stream.reset();
}

CameraSource::CameraSource(QObject *parent) : QObject(parent), d(std::make_unique<Private>(this)) {}

CameraSource::~CameraSource()
{
    // Stops the timers and the stream while Private and the sink still exist.
    d->dropSource();
}

bool CameraSource::start()
{
    // A second start() while running neither restarts nor re-probes.
    if (d->running)
        return true;
    d->dropSource();
    d->running = true;
    QString refusal;
    switch (CameraFeed::kind()) {
    case CameraFeed::Kind::Still:
        if (!d->startStill())
            refusal = QStringLiteral("the camera feed picture cannot be shown");
        break;
    case CameraFeed::Kind::Unreadable:
        refusal = QStringLiteral("the camera feed \"%1\" cannot be used: %2")
                      .arg(CameraFeed::feedFile(), CameraFeed::error());
        break;
    case CameraFeed::Kind::None:
    case CameraFeed::Kind::Video: {
        // Device enumeration and the media back end take their time: they
        // run after the current event (a tap, a slide's frame) is done.
        const bool video = CameraFeed::kind() == CameraFeed::Kind::Video;
        // The handle is cleared inside the callback, since that timer has already fired when
        // startStream runs.
        d->opening = Ticker::after(this, 0, [this, video] {
            d->opening = 0;
            d->startStream(video);
        });
        break;
    }
    }
    // True for the deferred paths only means opening has been scheduled; a later failure arrives
    // through failed().
    if (refusal.isEmpty())
        return true;
    d->fail(refusal);
    return false;
}

void CameraSource::stop()
{
    // Unlike fail(), stop() emits nothing.
    if (!d->running)
        return;
    d->dropSource();
    d->running = false;
}

bool CameraSource::isRunning() const
{
    return d->running;
}

CameraSink *CameraSource::sink() const
{
    return d->sink;
}
