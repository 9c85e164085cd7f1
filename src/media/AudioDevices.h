#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

// The sound devices and the level timer sit behind these small interfaces so
// that the recorder and the player can be driven with fed samples and a
// hand-turned timer, without a sound card and without waiting. They use no
// Qt Multimedia type: the devices themselves are in the multimedia module.

// How PCM samples are laid out: interleaved channels, native byte order.
struct PcmFormat
{
    enum class Sample { UInt8, Int16, Int32, Float };
    int sampleRate = 0;
    int channels = 0;
    Sample sample = Sample::Int16;

    bool operator==(const PcmFormat &) const = default;
};

class AudioInput
{
public:
    // Why a started input ended by itself.
    enum class Failure {
        WouldNotOpen, // the device was there but its stream did not open
        Lost,         // unplugged, or the sound server went away, while capturing
    };
    // What every input records.
    static constexpr PcmFormat kFormat{8000, 1, PcmFormat::Sample::Int16};
    using SampleSink = std::function<void(const QByteArray &pcm)>;
    using FailureSink = std::function<void(Failure why)>;
    virtual ~AudioInput() = default;
    // Starts capturing 8000 Hz mono 16-bit little-endian PCM; each batch goes
    // to `sink` on the thread that called start(). The device may open after
    // start() has returned: `failed` runs once when it does not open or stops
    // for good, never from inside start(); no batch follows it. False when
    // there is no device that records in that format.
    virtual bool start(SampleSink sink, FailureSink failed) = 0;
    // Stops capturing; no batch arrives afterwards. Safe to call from the sink.
    virtual void stop() = 0;
};

// Samples to play: a range of a shared buffer, so that a note's samples reach
// the sound thread without a copy on the UI thread (a long note is megabytes).
struct PcmSlice
{
    QByteArray bytes;
    qsizetype offset = 0;
    qsizetype length = 0;
    QByteArray samples() const { return bytes.mid(offset, length); }
};

class AudioOutput
{
public:
    virtual ~AudioOutput() = default;
    // Plays `pcm` of `format`; the copy of its range, if any, is made off the
    // UI thread. The stream may open after play() has
    // returned: `finished` runs once it has played to the end, or `failed`
    // once when it does not open or stops for good (neither from inside
    // play(), and only one of them). False, with `error` set, when there is
    // no device that plays it.
    virtual bool play(const PcmFormat &format, const PcmSlice &pcm, std::function<void()> finished,
                      std::function<void()> failed, QString *error) = 0;
    // Stops playback; neither callback of that playback is called.
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
};

class IntervalTimer
{
public:
    virtual ~IntervalTimer() = default;
    virtual void start(int intervalMs, std::function<void()> tick) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};

// Qt Multimedia's first question about sound devices connects it to the
// sound server and waits for the answer: tens of milliseconds, half a minute
// when the server hangs. That first contact is made on the sound thread, where
// the streams of the default devices live too; until it has ended the UI
// thread asks Qt Multimedia nothing about sound, and the default devices
// say there is none. Qt Multimedia itself is in the multimedia module
// (DeviceModule), opened off the UI thread by the first reach().
namespace SoundServer {
// Opens the multimedia module and starts the first contact, once; cheap, and
// nothing after the first call.
void reach();
// The first contact has ended, whether a server answered or not (or the
// multimedia module could not be opened).
bool reached();
inline QString notReached()
{
    return QStringLiteral("the sound server has not answered yet");
}
}

// The machine's default microphone and speaker, from the multimedia module on
// the sound thread, and a repeating timer on the main loop.
std::unique_ptr<AudioInput> makeDeviceAudioInput();
std::unique_ptr<AudioOutput> makeDeviceAudioOutput();
std::unique_ptr<IntervalTimer> makeMainLoopTimer();
