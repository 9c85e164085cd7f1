#pragma once

#include <QObject>
#include <QString>
#include <memory>

class CameraSink;

// The rear camera, or the camera feed file when one is named (CameraFeed),
// delivering its frames to one sink. The scanner reads codes from it, the
// photo camera takes stills from it. Opening a real camera or a video feed
// is slow (the multimedia module, device and codec probing): start() returns at
// once and the frames follow. A still feed's frames run on Ticker.
class CameraSource : public QObject
{
    Q_OBJECT
public:
    explicit CameraSource(QObject *parent = nullptr);
    ~CameraSource() override;

    // False (and failed()) when there is no usable camera or feed.
    bool start();
    void stop();
    bool isRunning() const;

    // Every frame of the camera or feed passes through this sink (tests hand
    // frames to it directly).
    CameraSink *sink() const;

signals:
    // The source could not be opened or stopped working; it is stopped.
    void failed(const QString &reason);

private:
    class Private;
    std::unique_ptr<Private> d;
};
