#include "device/CodeScanner.h"

#include "device/Log.h"
#include "device/Ticker.h"
#include "device/VideoPreview.h"
#include "device/ZbarDecoder.h"

#include <QCamera>
#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QMutex>
#include <QPointer>
#include <QThreadPool>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

#include <optional>

namespace {

// What a decode job shares with its scanner. The job holds it alive, so a
// scanner destroyed mid-decode leaves the job a decoder to finish with and
// no one to tell.
struct DecodeShared
{
    explicit DecodeShared(CodeScanner *scanner) : receiver(scanner) {}

    QMutex mutex;
    CodeScanner *receiver = nullptr; // under mutex; cleared by the scanner's destructor
    ZbarDecoder decoder;             // used by the one job in flight
};

QCameraDevice rearCamera()
{
    for (const QCameraDevice &camera : QMediaDevices::videoInputs()) {
        if (camera.position() != QCameraDevice::FrontFace)
            return camera;
    }
    return {};
}

}

class CodeScanner::Private
{
public:
    explicit Private(CodeScanner *owner)
        : q(owner),
          sink(new QVideoSink(owner)),
          shared(std::make_shared<DecodeShared>(owner))
    {}

    void onFrame(const QVideoFrame &frame);
    void onDecoded(quint64 generation, const std::optional<QString> &text);
    void fail(const QString &reason);
    bool startStill();
    bool startVideo();
    bool startCamera();
    void dropSource();

    CodeScanner *q;
    QVideoSink *sink;
    std::shared_ptr<DecodeShared> shared;
    QList<QPointer<VideoPreview>> previews;

    QCamera *camera = nullptr;
    QMediaCaptureSession *session = nullptr;
    QMediaPlayer *player = nullptr;
    Ticker::Handle stillTicker = 0;
    // The sink passes on only a frame that differs from its last one, so a
    // still alternates between two copies.
    QVideoFrame stillFrames[2];
    int stillNext = 0;

    bool running = false;
    bool paused = false;   // a symbol was reported; waiting for resume()
    bool inFlight = false; // a frame is being decoded or its result is on its way
    // Results of frames taken before the last start or stop are dropped.
    quint64 generation = 0;
    bool toldOversize = false;
};

void CodeScanner::Private::onFrame(const QVideoFrame &frame)
{
    if (!frame.isValid())
        return;
    for (const QPointer<VideoPreview> &preview : std::as_const(previews)) {
        if (preview)
            preview->setFrame(frame);
    }
    if (!running || paused || inFlight)
        return;
    if (frame.width() > ZbarDecoder::kMaxFrameSide || frame.height() > ZbarDecoder::kMaxFrameSide) {
        if (!toldOversize)
            Log::line(QStringLiteral("code scanner: %1x%2 frames are larger than %3 on a side; not read")
                          .arg(frame.width())
                          .arg(frame.height())
                          .arg(ZbarDecoder::kMaxFrameSide));
        toldOversize = true;
        return;
    }
    inFlight = true;
    const quint64 taken = generation;
    QThreadPool::globalInstance()->start([shared = shared, frame, taken] {
        const GreyImage grey = ZbarDecoder::greyFromFrame(frame);
        const std::optional<QString> text = shared->decoder.decode(grey);
        const QMutexLocker lock(&shared->mutex);
        if (!shared->receiver)
            return;
        // Queued to the scanner: if it is destroyed first, Qt drops the call.
        CodeScanner *scanner = shared->receiver;
        QMetaObject::invokeMethod(
            scanner, [scanner, taken, text] { scanner->d->onDecoded(taken, text); }, Qt::QueuedConnection);
    });
}

void CodeScanner::Private::onDecoded(quint64 taken, const std::optional<QString> &text)
{
    inFlight = false;
    if (!text || taken != generation || !running || paused)
        return;
    paused = true;
    emit q->codeFound(*text);
}

void CodeScanner::Private::fail(const QString &reason)
{
    Log::line(QStringLiteral("code scanner: %1").arg(reason));
    dropSource();
    running = false;
    ++generation;
    emit q->cameraFailed(reason);
}

bool CodeScanner::Private::startStill()
{
    for (QVideoFrame &frame : stillFrames) {
        frame = CameraFeed::frameFromImage(CameraFeed::stillPicture());
        if (!frame.isValid())
            return false;
    }
    stillTicker = Ticker::every(q, 1000 / CameraFeed::kStillFps, [this] {
        stillNext = 1 - stillNext;
        sink->setVideoFrame(stillFrames[stillNext]);
    });
    return true;
}

bool CodeScanner::Private::startVideo()
{
    player = new QMediaPlayer(q);
    player->setVideoSink(sink);
    player->setLoops(QMediaPlayer::Infinite);
    QObject::connect(player, &QMediaPlayer::errorOccurred, q, [this](QMediaPlayer::Error, const QString &message) {
        fail(QStringLiteral("the camera feed cannot be played: %1").arg(message));
    });
    // Some media back ends ignore the loop count; the feed must not run dry.
    QObject::connect(player, &QMediaPlayer::mediaStatusChanged, q, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia && player && running) {
            player->setPosition(0);
            player->play();
        }
    });
    player->setSource(QUrl::fromLocalFile(CameraFeed::feedFile()));
    player->play();
    return true;
}

bool CodeScanner::Private::startCamera()
{
    const QCameraDevice device = rearCamera();
    if (device.isNull())
        return false;
    camera = new QCamera(device, q);
    session = new QMediaCaptureSession(q);
    session->setCamera(camera);
    session->setVideoSink(sink);
    QObject::connect(camera, &QCamera::errorOccurred, q, [this](QCamera::Error error, const QString &message) {
        if (error != QCamera::NoError)
            fail(QStringLiteral("the camera failed: %1").arg(message));
    });
    camera->start();
    return true;
}

void CodeScanner::Private::dropSource()
{
    Ticker::cancel(stillTicker);
    stillTicker = 0;
    stillFrames[0] = stillFrames[1] = {};
    // Sources are deleted later: this may run inside one of their signals.
    if (player) {
        player->disconnect(q);
        player->stop();
        player->setVideoSink(nullptr);
        player->deleteLater();
        player = nullptr;
    }
    if (camera) {
        camera->disconnect(q);
        camera->stop();
        session->setVideoSink(nullptr);
        camera->deleteLater();
        session->deleteLater();
        camera = nullptr;
        session = nullptr;
    }
}

CodeScanner::CodeScanner(QObject *parent) : QObject(parent), d(std::make_unique<Private>(this))
{
    connect(d->sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &frame) { d->onFrame(frame); });
}

CodeScanner::~CodeScanner()
{
    {
        const QMutexLocker lock(&d->shared->mutex);
        d->shared->receiver = nullptr;
    }
    d->dropSource();
}

QWidget *CodeScanner::createPreview(QWidget *parent)
{
    auto *preview = new VideoPreview(parent);
    d->previews.removeAll(nullptr);
    d->previews.append(preview);
    return preview;
}

bool CodeScanner::start()
{
    if (d->running)
        return true;
    d->dropSource();
    ++d->generation;
    d->paused = false;
    d->running = true;
    bool started = false;
    QString reason;
    switch (CameraFeed::kind()) {
    case CameraFeed::Kind::None:
        started = d->startCamera();
        reason = QStringLiteral("no camera");
        break;
    case CameraFeed::Kind::Still:
        started = d->startStill();
        reason = QStringLiteral("the camera feed picture cannot be shown");
        break;
    case CameraFeed::Kind::Video:
        started = d->startVideo();
        break;
    case CameraFeed::Kind::Unreadable:
        reason = QStringLiteral("the camera feed \"%1\" cannot be used: %2")
                     .arg(CameraFeed::feedFile(), CameraFeed::error());
        break;
    }
    if (!started) {
        d->fail(reason);
        return false;
    }
    return true;
}

void CodeScanner::stop()
{
    if (!d->running)
        return;
    d->dropSource();
    d->running = false;
    ++d->generation;
}

void CodeScanner::resume()
{
    d->paused = false;
}

bool CodeScanner::isRunning() const
{
    return d->running;
}

QVideoSink *CodeScanner::videoSink() const
{
    return d->sink;
}
