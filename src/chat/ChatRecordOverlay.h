#pragma once

#include <QWidget>

class BottomImageView;
class ImageView;

// The picture over the conversation while a voice note is held: the
// microphone with its level bar, the "release to cancel" picture while the
// finger is off the hold button, the "too short" picture after a release.
// The picture's tag holds the cancel state: 0 recording, 1 finger off.
class ChatRecordOverlay : public QWidget
{
    Q_OBJECT
public:
    explicit ChatRecordOverlay(QWidget *parent);

    // Hidden: nothing started, or the recording ended or failed while held.
    bool isRecording() const { return !isHidden(); }

    // A recording started: the microphone at silence, not a bar left from before.
    void begin();
    void setLevel(float level);
    // The finger went off the hold button, or came back on it; false when
    // that changes nothing (no recording, or already so).
    bool fingerOff();
    bool fingerBack();
    // Hidden, and ready for the next recording.
    void reset();
    // Shown until `reset`.
    void showTooShort();

    ImageView *recordImage() const { return m_imgRecord; }
    BottomImageView *levelBar() const { return m_imgPercentage; }

private:
    ImageView *m_imgRecord = nullptr;
    BottomImageView *m_imgPercentage = nullptr;
};
