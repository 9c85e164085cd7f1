#pragma once

#include "media/AudioDevices.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class AudioPlayDelegate
{
public:
    virtual ~AudioPlayDelegate() = default;
    // The note has played to its end.
    virtual void playFinish() = 0;
    // The note stopped, or never began, after playWithData() had said it
    // plays: the speaker would not open or went away. What the person is
    // told is resultText(Result::NoSpeaker).
    virtual void playFailed() = 0;
};

// Plays voice notes held in memory as WAV data. Playing the note that is
// loaded again stops it; the next call plays it from the start.
class AudioPlay
{
public:
    enum class Result {
        Playing,
        Stopped,    // it was the note that played
        Unreadable, // no WAV layout we play
        NoSpeaker,  // no device plays it, or none would start
    };

    // Without an argument: the speaker (the default one, or the one a test stands in).
    explicit AudioPlay(std::unique_ptr<AudioOutput> output = nullptr);

    // Where every player made without an output plays: tests stand in a fake
    // speaker for all screens at once; an empty factory puts the default back.
    using SpeakerFactory = std::function<std::unique_ptr<AudioOutput>()>;
    static void setSpeakerForTesting(SpeakerFactory factory);
    static bool speakerStandsIn();
    ~AudioPlay();
    AudioPlay(const AudioPlay &) = delete;
    AudioPlay &operator=(const AudioPlay &) = delete;

    Result playWithData(const QByteArray &data);
    // What the person is told when a note does not play; empty when it does.
    static QString resultText(Result result);
    void stop();
    // Length of the note in seconds, 0 when the data cannot be played.
    static double audioPlayTimeForData(const QByteArray &data);

    void setDelegate(AudioPlayDelegate *delegate) { m_delegate = delegate; }
    AudioPlayDelegate *delegate() const { return m_delegate; }
    bool isLoaded() const { return m_loaded.has_value(); }

    void audioPlayerDidFinishPlaying(bool successfully);
    void audioPlayerFailed();

private:
    std::unique_ptr<AudioOutput> m_output;
    std::optional<QByteArray> m_loaded;      // the note of the current player
    AudioPlayDelegate *m_delegate = nullptr; // the owner; not owned
};
