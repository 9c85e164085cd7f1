/*
 * Records the microphone into a mono 16-bit WAV file in the cache folder, capped at kMaxSeconds,
 * while a timer turns the captured samples into a 0 to 1 level for the delegate. start() writes a
 * header with a zero data size. receive() appends samples and sums their squares, and levelTick()
 * turns those sums into a level. stopRecorder() rewrites the header with the real size. finish()
 * ends the take and returns its bytes and rounded-up length, refusing takes under one second.
 */
#include "chat/AudioRecord.h"

#include "chat/WavFile.h"
#include "platform/Log.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cmath>

namespace {
// Two bytes per mono 16-bit sample.
constexpr qint64 kBytesPerSecond = AudioRecord::kSampleRate * 2;
constexpr qint64 kMaxDataBytes = kBytesPerSecond * AudioRecord::kMaxSeconds;
}

AudioRecord::AudioRecord(std::unique_ptr<AudioInput> input, std::unique_ptr<IntervalTimer> levelTimer)
    : input_(input ? std::move(input) : makeDeviceAudioInput())
    , levelTimer_(levelTimer ? std::move(levelTimer) : makeMainLoopTimer())
{
    file_.setFileName(filePath());
}

AudioRecord::~AudioRecord()
{
    cancel();
}

QString AudioRecord::filePath()
{
    const QString caches = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return caches + QStringLiteral("/record_cache.wav");
}

bool AudioRecord::start()
{
    // Starting again while recording drops the current take, and the file is then truncated.
    if (recording_)
        cancel();
    QDir().mkpath(QFileInfo(file_.fileName()).absolutePath());
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        Log::line(QStringLiteral("record file cannot be opened: %1").arg(file_.errorString()));
        return false;
    }
    file_.write(pcmWavHeader(kSampleRate, 1, 16, 0));
    dataBytes_ = 0;
    sumSquares_ = 0;
    meterSamples_ = 0;
    lastPowerDb_ = -160;
    // -1 means no odd byte is waiting from the previous chunk.
    pendingByte_ = -1;
    if (!input_->start([this](const QByteArray &pcm) { receive(pcm); })) {
        Log::line(QStringLiteral("no microphone can record 8000 Hz mono 16-bit"));
        file_.close();
        return false;
    }
    capturing_ = true;
    recording_ = true;
    levelTimer_->start(kLevelIntervalMs, [this] { levelTick(); });
    return true;
}

void AudioRecord::receive(const QByteArray &pcm)
{
    if (!capturing_)
        return;
    // Only bytes up to the cap are written: with 100 bytes of room and a 320-byte chunk, 100 are
    // kept.
    const qint64 take = qMin<qint64>(pcm.size(), kMaxDataBytes - dataBytes_);
    if (take > 0) {
        file_.write(pcm.constData(), take);
        dataBytes_ += take;
        // The meter works on whole samples; an odd byte waits for its pair.
        const auto *b = reinterpret_cast<const uchar *>(pcm.constData());
        qint64 i = 0;
        if (pendingByte_ >= 0) {
            // Samples are little-endian, so the waiting byte is the low half and the chunk's first
            // byte the high half.
            const qint16 s = qint16(quint16(pendingByte_) | quint16(b[0]) << 8);
            sumSquares_ += double(s) * s;
            ++meterSamples_;
            pendingByte_ = -1;
            i = 1;
        }
        for (; i + 1 < take; i += 2) {
            const qint16 s = qint16(quint16(b[i]) | quint16(b[i + 1]) << 8);
            sumSquares_ += double(s) * s;
            ++meterSamples_;
        }
        if (i < take)
            pendingByte_ = b[i];
    }
    // stopRecorder() runs first so that the header holds the real size before recordedSeconds()
    // reads the file.
    if (dataBytes_ >= kMaxDataBytes) {
        // Like a recorder with a duration limit: it stops by itself.
        stopRecorder();
        audioRecorderDidFinishRecording(true);
    }
}

void AudioRecord::levelTick()
{
    if (!recording_)
        return;
    if (meterSamples_ > 0) {
        const double rms = std::sqrt(sumSquares_ / double(meterSamples_));
        // A full-scale RMS of 32768 gives 0 dB and silence gives -160; an RMS of 328 gives about
        // -40 dB.
        lastPowerDb_ = rms > 0 ? 20.0 * std::log10(rms / 32768.0) : -160.0;
        sumSquares_ = 0;
        meterSamples_ = 0;
    }
    // -70 dB and below map to 0, and 0 dB maps to 1, so -40 dB gives 30/70, about 0.43. A tick
    // without new samples repeats the last level.
    const double level = qBound(0.0, lastPowerDb_ + 70.0, 70.0) / 70.0;
    if (delegate_)
        delegate_->recordSound(float(level));
}

void AudioRecord::stopRecorder()
{
    if (capturing_) {
        capturing_ = false;
        input_->stop();
    }
    if (file_.isOpen()) {
        // The header gets its real sizes once the samples are all there.
        file_.seek(0);
        file_.write(pcmWavHeader(kSampleRate, 1, 16, quint32(dataBytes_)));
        file_.close();
    }
}

void AudioRecord::cancel()
{
    recording_ = false;
    stopRecorder();
    levelTimer_->stop();
}

float AudioRecord::recordedSeconds() const
{
    // Reads the file back, so the length comes from the header's data size, which is right only
    // after stopRecorder().
    QFile f(file_.fileName());
    if (!f.open(QIODevice::ReadOnly))
        return 0.0f;
    const std::optional<WavInfo> wav = parseWav(f.readAll());
    return wav ? float(wav->durationSeconds()) : 0.0f;
}

std::optional<AudioRecordResult> AudioRecord::finish()
{
    if (!recording_)
        return std::nullopt;
    cancel();
    const float seconds = recordedSeconds();
    // A take of 0.8 s is refused, and one of 3.2 s is reported as "4".
    if (seconds < 1.0f) {
        Log::line(QStringLiteral("录制时间过短"));
        return std::nullopt;
    }
    QFile f(file_.fileName());
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return AudioRecordResult{f.readAll(), QString::asprintf("%.0f", std::ceil(double(seconds)))};
}

void AudioRecord::audioRecorderDidFinishRecording(bool successfully)
{
    Q_UNUSED(successfully);
    if (!recording_)
        return;
    if (recordedSeconds() >= float(kMaxSeconds))
        Log::line(QStringLiteral("录制时间过长"));
    cancel();
}
