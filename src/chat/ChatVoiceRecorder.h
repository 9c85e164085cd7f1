#pragma once

#include "media/AudioRecord.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class ChatHoldButton;
class ChatRecordOverlay;
class QWidget;

// A voice note held on the input bar's hold button: it records from the
// press, the overlay follows the finger off the button and back, and a
// release on the button hands the note on (`recorded`). A release off it
// throws the note away; one too short says so for 1.5 s, the button taking
// no press meanwhile; a failure ends the recording and says why.
class ChatVoiceRecorder : public QObject, public AudioRecordDelegate
{
    Q_OBJECT
public:
    // Said when a voice note cannot be recorded for want of space.
    static inline const QString kStorageFullForRecording = QStringLiteral("存储空间不足，无法录音");

    // Tests hand in recorders that run on fed samples.
    using RecordFactory = std::function<std::unique_ptr<AudioRecord>()>;
    static void setRecordFactoryForTesting(RecordFactory record);

    // The overlay goes over `screen`, above what it holds so far.
    ChatVoiceRecorder(QWidget *screen, ChatHoldButton *hold);
    ~ChatVoiceRecorder() override;

    AudioRecord *record() const { return m_record.get(); }
    ChatRecordOverlay *overlay() const { return m_overlay; }

    void recordSound(float level) override;
    void recordFailed(RecordFault fault) override;

signals:
    void recorded(const AudioRecordResult &note);

private:
    void press();
    void releaseInside();
    void releaseOutside();
    void dragOutside();
    void dragInside();
    void hideTooShort();

    QWidget *m_screen;
    ChatHoldButton *m_hold;
    ChatRecordOverlay *m_overlay;
    std::unique_ptr<AudioRecord> m_record;
};
