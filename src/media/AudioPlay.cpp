/*
 * Plays WAV notes held in memory through one AudioOutput, chosen at construction: the one passed
 * in, else the test factory's, else the default speaker. playWithData parses the WAV, maps its
 * layout to a PcmFormat and hands the output a slice of the same bytes, keeping them in m_loaded;
 * equal bytes a second time stop playback instead. Either output callback clears m_loaded and
 * tells the delegate.
 */
#include "media/AudioPlay.h"

#include "device/Log.h"
#include "media/WavFile.h"

namespace {

// The format the output plays the note's samples in, or nothing for a
// layout we do not play.
std::optional<PcmFormat> playableFormat(const WavInfo &wav)
{
    if (wav.channels < 1 || wav.channels > 8 || wav.sampleRate < 1000 || wav.sampleRate > 192000)
        return std::nullopt;
    PcmFormat format;
    format.channels = wav.channels;
    format.sampleRate = wav.sampleRate;
    // Only integer PCM (tag 1) of 8, 16 or 32 bits and float (tag 3) of 32 bits get a sample type;
    // 24-bit PCM, for example, is refused.
    if (wav.formatTag == 1 && wav.bitsPerSample == 8)
        format.sample = PcmFormat::Sample::UInt8;
    else if (wav.formatTag == 1 && wav.bitsPerSample == 16)
        format.sample = PcmFormat::Sample::Int16;
    else if (wav.formatTag == 1 && wav.bitsPerSample == 32)
        format.sample = PcmFormat::Sample::Int32;
    else if (wav.formatTag == 3 && wav.bitsPerSample == 32)
        format.sample = PcmFormat::Sample::Float;
    else
        return std::nullopt;
    return format;
}

AudioPlay::SpeakerFactory &speakerFactory()
{
    // One factory for every player in the process, empty until a test sets one; it only affects
    // players constructed afterward.
    static AudioPlay::SpeakerFactory factory;
    return factory;
}

}

AudioPlay::AudioPlay(std::unique_ptr<AudioOutput> output)
    : m_output(output             ? std::move(output)
               : speakerFactory() ? speakerFactory()()
                                  : makeDeviceAudioOutput())
{}

void AudioPlay::setSpeakerForTesting(SpeakerFactory factory)
{
    speakerFactory() = std::move(factory);
}

bool AudioPlay::speakerStandsIn()
{
    return bool(speakerFactory());
}

AudioPlay::~AudioPlay()
{
    m_output->stop();
}

double AudioPlay::audioPlayTimeForData(const QByteArray &data)
{
    const std::optional<WavInfo> wav = parseWav(data);
    // Data that parse but have a layout playWithData would refuse report 0 too.
    if (!wav || !playableFormat(*wav))
        return 0.0;
    return wav->durationSeconds();
}

AudioPlay::Result AudioPlay::playWithData(const QByteArray &data)
{
    // Compared before stop(), which may clear m_loaded; equal bytes make the call a toggle that
    // ends playback.
    const bool same = m_loaded && *m_loaded == data;
    stop();
    if (same)
        return Result::Stopped;

    const std::optional<WavInfo> wav = parseWav(data);
    const std::optional<PcmFormat> format = wav ? playableFormat(*wav) : std::nullopt;
    // Cleared even when stop() left it set, so a refused note never counts as loaded.
    m_loaded.reset();
    if (!format) {
        Log::line(QStringLiteral("error:%1").arg(QStringLiteral("the data are no playable WAV audio")));
        return Result::Unreadable;
    }
    QString error;
    // The slice shares data's buffer, so only the sample range is copied, off the UI thread; the
    // destructor's stop() keeps these this-capturing callbacks from running later.
    if (!m_output->play(
            *format, PcmSlice{data, wav->dataOffset, wav->dataLength}, [this] { audioPlayerDidFinishPlaying(true); },
            [this] { audioPlayerFailed(); }, &error)) {
        Log::line(QStringLiteral("error:%1").arg(error));
        return Result::NoSpeaker;
    }
    m_loaded = data;
    return Result::Playing;
}

QString AudioPlay::resultText(Result result)
{
    switch (result) {
    case Result::Playing:
    case Result::Stopped:
        return QString();
    case Result::Unreadable:
        return QStringLiteral("这条语音无法播放");
    case Result::NoSpeaker:
        return QStringLiteral("没有可用的扬声器");
    }
    return QString();
}

void AudioPlay::stop()
{
    if (m_loaded && m_output->isPlaying()) {
        m_output->stop();
        m_loaded.reset();
    }
}

void AudioPlay::audioPlayerDidFinishPlaying(bool successfully)
{
    Q_UNUSED(successfully);
    Log::line(QStringLiteral("播放完成---"));
    m_output->stop();
    m_loaded.reset();
    if (m_delegate)
        m_delegate->playFinish();
}

void AudioPlay::audioPlayerFailed()
{
    Log::line(QStringLiteral("error:the speaker stopped before the end of the note"));
    m_output->stop();
    m_loaded.reset();
    if (m_delegate)
        m_delegate->playFailed();
}
