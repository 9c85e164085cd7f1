#pragma once

#include "media/AudioDevices.h"
#include "media/RecordFile.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

// Why nothing records, or why a recording ended without a note.
enum class RecordFault {
    NoMicrophone,   // no device records 8000 Hz mono 16-bit, or none would start
    MicrophoneLost, // the device went away while recording
    CannotSave,     // the file cannot be opened or written (a full disk)
};

class AudioRecordDelegate
{
public:
    virtual ~AudioRecordDelegate() = default;
    // Input level from 0.0 (silence) to 1.0 (loud), every 0.2 s while recording.
    virtual void recordSound(float level) = 0;
    // The recording ended by itself as a failure; nothing of it is kept.
    virtual void recordFailed(RecordFault fault) = 0;
};

// A finished voice note: the whole WAV file and its length in whole seconds,
// rounded up ("3" for 2.3 s).
struct AudioRecordResult
{
    QByteArray data;
    QString duration;
};

// Records one voice note at a time, 8000 Hz mono 16-bit, into
// "record_cache.wav" in the caches folder. The length of a recording is the
// number of samples written, so it does not depend on any wall clock.
class AudioRecord
{
public:
    static constexpr int kSampleRate = 8000;
    static constexpr int kMaxSeconds = 120;
    static constexpr int kLevelIntervalMs = 200;

    // Without arguments: the default microphone and a main-loop timer.
    explicit AudioRecord(std::unique_ptr<AudioInput> input = nullptr,
                         std::unique_ptr<IntervalTimer> levelTimer = nullptr);
    ~AudioRecord();
    AudioRecord(const AudioRecord &) = delete;
    AudioRecord &operator=(const AudioRecord &) = delete;

    // Starts a recording: nothing when it records, else why not (and nothing
    // records). A device that does not open after all is told to the
    // delegate as recordFailed(NoMicrophone).
    std::optional<RecordFault> start();
    // Ends the recording: the note when it lasted at least 1 s, else nothing.
    // Reads nothing back from the disk; the file is complete when it returns.
    std::optional<AudioRecordResult> finish();
    // Ends the recording and drops it.
    void cancel();

    void setDelegate(AudioRecordDelegate *delegate) { m_delegate = delegate; }
    AudioRecordDelegate *delegate() const { return m_delegate; }
    bool isRecording() const { return m_recording; }
    // The last recording could not be written whole (a full disk): finish()
    // gave nothing for that reason, not for its length.
    bool storageFull() const { return m_writeFailed; }

    // The recording ended without finish() or cancel(): the 120 s limit.
    void audioRecorderDidFinishRecording(bool successfully);

    static QString filePath();
    // What the person is told.
    static QString faultText(RecordFault fault);

private:
    void receive(const QByteArray &pcm);
    void levelTick();
    void stopRecorder();
    // Ends the recording, keeping the note for finish().
    void end();
    void fail(RecordFault fault);
    float recordedSeconds() const;

    std::unique_ptr<AudioInput> m_input;
    std::unique_ptr<IntervalTimer> m_levelTimer;
    AudioRecordDelegate *m_delegate = nullptr; // the owner; not owned
    RecordFile m_file;
    bool m_recording = false;
    bool m_capturing = false;
    qint64 m_dataBytes = 0;
    // The header's place, then what was written to the file.
    QByteArray m_note;
    // Level meter: the samples since the last tick.
    double m_sumSquares = 0;
    qint64 m_meterSamples = 0;
    double m_lastPowerDb = -160;
    int m_pendingByte = -1;
    bool m_writeFailed = false;
};
