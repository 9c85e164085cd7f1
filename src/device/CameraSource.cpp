#include "device/CameraSource.h"

#include "device/CameraFeed.h"
#include "device/Log.h"
#include "device/Ticker.h"

#include <QCamera>
#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QPointer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

namespace {
QCameraDevice rearCamera()
{
    for (const QCameraDevice &camera : QMediaDevices::videoInputs()) {
        if (camera.position() != QCameraDevice::FrontFace)
            return camera;
    }
    return {};
}
}

class CameraSource::Private
{
public:
    explicit Private(CameraSource *owner) : q(owner), sink(new QVideoSink(owner)) {}

    void fail(const QString &reason);
    bool startStill();
    void startVideo();
    void startCamera();
    void dropSource();

    CameraSource *q;
    QVideoSink *sink;
    QCamera *camera = nullptr;
    QMediaCaptureSession *session = nullptr;
    QMediaPlayer *player = nullptr;
    Ticker::Handle stillTicker = 0;
    Ticker::Handle opening = 0;
    // The sink passes on only a frame that differs from its last one, so a
    // still alternates between two copies.
    QVideoFrame stillFrames[2];
    int stillNext = 0;
    bool running = false;
};

void CameraSource::Private::fail(const QString &reason)
{
    Log::line(QStringLiteral("camera: %1").arg(reason));
    dropSource();
    running = false;
    emit q->failed(reason);
}

bool CameraSource::Private::startStill()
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

void CameraSource::Private::startVideo()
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
}

void CameraSource::Private::startCamera()
{
    const QCameraDevice device = rearCamera();
    if (device.isNull()) {
        fail(QStringLiteral("no camera"));
        return;
    }
    camera = new QCamera(device, q);
    session = new QMediaCaptureSession(q);
    session->setCamera(camera);
    session->setVideoSink(sink);
    QObject::connect(camera, &QCamera::errorOccurred, q, [this](QCamera::Error error, const QString &message) {
        if (error != QCamera::NoError)
            fail(QStringLiteral("the camera failed: %1").arg(message));
    });
    camera->start();
}

void CameraSource::Private::dropSource()
{
    Ticker::cancel(stillTicker);
    Ticker::cancel(opening);
    stillTicker = opening = 0;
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

CameraSource::CameraSource(QObject *parent) : QObject(parent), d(std::make_unique<Private>(this)) {}

CameraSource::~CameraSource()
{
    d->dropSource();
}

bool CameraSource::start()
{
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
        d->opening = Ticker::after(this, 0, [this, video] {
            d->opening = 0;
            if (video)
                d->startVideo();
            else
                d->startCamera();
        });
        break;
    }
    }
    if (refusal.isEmpty())
        return true;
    d->fail(refusal);
    return false;
}

void CameraSource::stop()
{
    if (!d->running)
        return;
    d->dropSource();
    d->running = false;
}

bool CameraSource::isRunning() const
{
    return d->running;
}

QVideoSink *CameraSource::videoSink() const
{
    return d->sink;
}
