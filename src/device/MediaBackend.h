#pragma once

#include "device/CameraFrame.h"

#include <QString>

#include <functional>
#include <memory>

// What the cameras, the video feed and the short sounds need of Qt
// Multimedia, which only the multimedia module links (DeviceModule opens it when
// one of them is first asked for). Main thread; callbacks come there too.
class MediaBackend
{
public:
    using Frames = std::function<void(const CameraFrame &frame)>;
    using Failed = std::function<void(const QString &reason)>;

    // A running camera or video; deleting it stops it, and no callback
    // follows.
    class Stream
    {
    public:
        virtual ~Stream() = default;
    };

    virtual ~MediaBackend() = default;

    // Any camera; a camera not known to face the user (desktop cameras rarely
    // tell their side).
    virtual bool hasCamera() = 0;
    virtual bool hasRearCamera() = 0;
    // The default camera's id (a device node on Linux); empty with none.
    virtual QString defaultCameraId() = 0;

    // The rear camera's frames; `failed` once when it has none, or it fails.
    virtual std::unique_ptr<Stream> openRearCamera(Frames frames, Failed failed) = 0;
    // A video file's frames, played in a loop; `failed` once when it cannot
    // be played.
    virtual std::unique_ptr<Stream> playLooped(const QString &path, Frames frames, Failed failed) = 0;

    // Plays a WAV of the resources (":/sounds/..."); a second play while it
    // sounds follows it. Logs when there is no audio output.
    virtual void playSound(const QString &resourcePath) = 0;
};
