#pragma once

#include "device/CameraFeed.h" // setFeedFile, hasRearCamera, cameraAuthorized
#include "device/ZbarDecoder.h"

#include <QObject>
#include <QString>
#include <memory>

class CameraSink;
class CameraSource;

// Reads the codes of its set (ZbarDecoder::Symbols) from the rear camera, or from the
// camera feed file when one is named (CameraFeed). Decoding runs off the UI
// thread, one frame at a time; frames arriving while one is being decoded are
// dropped, and so are frames larger than ZbarDecoder::kMaxFrameSide. A still
// feed's frames run on Ticker: in manual time they come with advance().
// A VideoPreview (viewkit) following sink() shows what the camera sees.
//
// A code held steadily in front of the camera is reported once: after a
// report, the same text is reported again only once it has been out of sight
// for kRepeatPauseMs of scanning; another text is reported at once. This
// memory lasts across stop() and start(), for the scanner's lifetime.
class CodeScanner : public QObject
{
    Q_OBJECT
public:
    static constexpr int kRepeatPauseMs = 1500;

    explicit CodeScanner(QObject *parent = nullptr, ZbarDecoder::Symbols symbols = ZbarDecoder::Symbols::Labels);
    ~CodeScanner() override;

    // False (and cameraFailed) when there is no usable camera or feed.
    bool start();
    void stop();
    // After a reported symbol, decoding pauses until resume().
    void resume();
    bool isRunning() const;
    // The text of the last report; empty before the first.
    QString lastReported() const;

    // Every frame of the camera or feed passes through this sink (tests hand
    // frames to it directly).
    CameraSink *sink() const;
    CameraSource *source() const;

signals:
    // Once per start()/resume(), on the main thread; the text may be empty.
    void codeFound(const QString &text);
    void cameraFailed(const QString &reason);

private:
    class Private;
    std::unique_ptr<Private> d;
};
