/*
 * Implements the media backend on Qt Multimedia: camera detection, a stream that turns frames from
 * the rear camera or a looping video file into calls of a Frames callback, and short sound effects
 * played from resources. QtStream points either a capture session or a player at one QVideoSink;
 * the first error silences the frame callback and calls Failed once. Sound effects are cached per
 * path under an owner object parented to the application, and plays asked for while an effect
 * still sounds are counted and played after it in turn.
 */
#include "qtmultimedia/QtMediaBackend.h"

#include "qtmultimedia/VideoFrameData.h"

#include <QAudioDevice>
#include <QCamera>
#include <QCameraDevice>
#include <QCoreApplication>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QSoundEffect>
#include <QUrl>
#include <QVideoSink>

namespace {

// Any camera not facing front counts as rear, including one whose position is unspecified; a null
// device means there is none.
QCameraDevice rearCamera()
{
    for (const QCameraDevice &camera : QMediaDevices::videoInputs()) {
        if (camera.position() != QCameraDevice::FrontFace)
            return camera;
    }
    return {};
}

// Owns the Qt objects of one camera or video; they are deleted later, as
// this may go from inside one of their signals.
class QtStream final : public MediaBackend::Stream
{
public:
    QtStream(MediaBackend::Frames frames, MediaBackend::Failed failed)
        : m_frames(std::move(frames)),
          m_failed(std::move(failed))
    {
        // The sink is the context, so this connection goes when the sink is deleted.
        QObject::connect(m_sink, &QVideoSink::videoFrameChanged, m_sink, [this](const QVideoFrame &frame) {
            if (frame.isValid())
                m_frames(VideoFrameData::frame(frame));
        });
    }

    ~QtStream() override
    {
        // Every signal is disconnected first so no lambda capturing this runs after the stream is
        // gone; only then are the objects stopped, detached from the sink and deleted later.
        m_sink->disconnect();
        if (m_player) {
            m_player->disconnect();
            m_player->stop();
            m_player->setVideoSink(nullptr);
            m_player->deleteLater();
        }
        if (m_camera) {
            m_camera->disconnect();
            m_camera->stop();
            m_session->setVideoSink(nullptr);
            m_camera->deleteLater();
            m_session->deleteLater();
        }
        m_sink->deleteLater();
    }

    void openCamera(const QCameraDevice &device)
    {
        m_camera = new QCamera(device);
        m_session = new QMediaCaptureSession;
        m_session->setCamera(m_camera);
        m_session->setVideoSink(m_sink);
        QObject::connect(m_camera, &QCamera::errorOccurred, m_camera,
                         [this](QCamera::Error error, const QString &message) {
                             if (error != QCamera::NoError)
                                 fail(QStringLiteral("the camera failed: %1").arg(message));
                         });
        m_camera->start();
    }

    void play(const QString &path)
    {
        m_player = new QMediaPlayer;
        m_player->setVideoSink(m_sink);
        m_player->setLoops(QMediaPlayer::Infinite);
        QObject::connect(m_player, &QMediaPlayer::errorOccurred, m_player,
                         [this](QMediaPlayer::Error, const QString &message) {
                             fail(QStringLiteral("the camera feed cannot be played: %1").arg(message));
                         });
        // Some media back ends ignore the loop count; the feed must not run dry.
        QObject::connect(m_player, &QMediaPlayer::mediaStatusChanged, m_player,
                         [this](QMediaPlayer::MediaStatus status) {
                             if (status == QMediaPlayer::EndOfMedia) {
                                 m_player->setPosition(0);
                                 m_player->play();
                             }
                         });
        m_player->setSource(QUrl::fromLocalFile(path));
        m_player->play();
    }

private:
    void fail(const QString &reason)
    {
        // Once: the owner deletes this stream from the callback.
        const MediaBackend::Failed failed = std::exchange(m_failed, nullptr);
        // Frames that still arrive before the owner deletes this stream fall on a no-op.
        m_frames = [](const CameraFrame &) {};
        if (failed)
            failed(reason);
    }

    MediaBackend::Frames m_frames;
    MediaBackend::Failed m_failed;
    QVideoSink *m_sink = new QVideoSink;
    QCamera *m_camera = nullptr;
    QMediaCaptureSession *m_session = nullptr;
    QMediaPlayer *m_player = nullptr;
};

}

bool QtMediaBackend::hasCamera()
{
    return !QMediaDevices::videoInputs().isEmpty();
}

bool QtMediaBackend::hasRearCamera()
{
    return !rearCamera().isNull();
}

QString QtMediaBackend::defaultCameraId()
{
    return QString::fromUtf8(QMediaDevices::defaultVideoInput().id());
}

std::unique_ptr<MediaBackend::Stream> QtMediaBackend::openRearCamera(Frames frames, Failed failed)
{
    const QCameraDevice device = rearCamera();
    if (device.isNull()) {
        // Failed runs synchronously here and no stream is returned, so the caller's callback fires
        // before it holds anything.
        failed(QStringLiteral("no camera"));
        return nullptr;
    }
    auto stream = std::make_unique<QtStream>(std::move(frames), std::move(failed));
    stream->openCamera(device);
    return stream;
}

std::unique_ptr<MediaBackend::Stream> QtMediaBackend::playLooped(const QString &path, Frames frames, Failed failed)
{
    // No check is made up front; a missing or unplayable file is reported later through Failed
    // from the player's error signal.
    auto stream = std::make_unique<QtStream>(std::move(frames), std::move(failed));
    stream->play(path);
    return stream;
}

QSoundEffect *QtMediaBackend::effectFor(const QString &path)
{
    // When the owner has gone with the application, the cached pointers and counts belong to
    // deleted effects, so both are cleared; with no application at all nothing is made.
    if (!m_owner) {
        QCoreApplication *app = QCoreApplication::instance();
        if (!app)
            return nullptr;
        m_owner = new QObject(app);
        m_effects.clear();
        m_queued.clear();
    }
    // A path never seen, or whose effect was deleted, reads as null here and gets a new effect
    // that replaces the old entry.
    if (QSoundEffect *e = m_effects.value(path))
        return e;
    auto *e = new QSoundEffect(m_owner);
    // Prefixing qrc turns a resource path such as :/a.wav into the URL qrc:/a.wav.
    e->setSource(QUrl(QStringLiteral("qrc") + path));
    // A second play while the first still sounds follows it instead of cutting it off.
    QObject::connect(e, &QSoundEffect::playingChanged, e, [this, e, path] {
        // Three plays asked for during one sounding leave n at 3; each stop then takes one and
        // restarts, so the effect sounds three more times in a row.
        int &n = m_queued[path];
        if (!e->isPlaying() && n > 0) {
            --n;
            e->play();
        }
    });
    QObject::connect(e, &QSoundEffect::statusChanged, e, [this, e, path] {
        if (e->status() == QSoundEffect::Error) {
            m_log(QStringLiteral("sound: cannot play %1").arg(path));
            // After an error the pending plays are dropped, so none is retried.
            m_queued.remove(path);
        }
    });
    m_effects.insert(path, e);
    return e;
}

void QtMediaBackend::playSound(const QString &resourcePath)
{
    // Without an audio output the request is logged and not queued.
    if (QMediaDevices::defaultAudioOutput().isNull()) {
        m_log(QStringLiteral("sound: no audio output"));
        return;
    }
    QSoundEffect *e = effectFor(resourcePath);
    if (!e)
        return;
    if (e->isPlaying())
        ++m_queued[resourcePath];
    else
        e->play();
}
