#pragma once

#include "device/CameraFeed.h" // setFeedFile, hasRearCamera, cameraAuthorized

#include <QObject>
#include <QString>
#include <memory>

class QVideoSink;
class QWidget;

// Reads QR Code, EAN-13, EAN-8 and Code 128 from the rear camera, or from the
// camera feed file when one is named (CameraFeed). Decoding runs off the UI
// thread, one frame at a time; frames arriving while one is being decoded are
// dropped, and so are frames larger than ZbarDecoder::kMaxFrameSide. A still
// feed's frames run on Ticker: in manual time they come with advance().
class CodeScanner : public QObject
{
    Q_OBJECT
public:
    explicit CodeScanner(QObject *parent = nullptr);
    ~CodeScanner() override;

    // A widget that draws the camera's frames (aspect-fill), a child of parent.
    // The scanner does not own it; it may be deleted before or after the scanner.
    QWidget *createPreview(QWidget *parent);

    // False (and cameraFailed) when there is no usable camera or feed.
    bool start();
    void stop();
    // After a reported symbol, decoding pauses until resume().
    void resume();
    bool isRunning() const;

    // Every frame of the camera or feed passes through this sink (tests hand
    // frames to it directly).
    QVideoSink *videoSink() const;

signals:
    // Once per start()/resume(), on the main thread; the text may be empty.
    void codeFound(const QString &text);
    void cameraFailed(const QString &reason);

private:
    class Private;
    std::unique_ptr<Private> d;
};
