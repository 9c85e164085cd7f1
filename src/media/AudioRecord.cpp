#include "media/AudioRecord.h"

#include "device/Log.h"
#include "media/WavFile.h"

#include <QFile>
#include <QStandardPaths>

#include <cmath>
#include <utility>

namespace {
constexpr qint64 kBytesPerSecond = AudioRecord::kSampleRate * 2;
constexpr qint64 kMaxDataBytes = kBytesPerSecond * AudioRecord::kMaxSeconds;
const QString kNoMicrophoneLine = QStringLiteral("no microphone can record 8000 Hz mono 16-bit");
}

AudioRecord::AudioRecord(std::unique_ptr<AudioInput> input, std::unique_ptr<IntervalTimer> levelTimer)
    : m_input(input ? std::move(input) : makeDeviceAudioInput()),
      m_levelTimer(levelTimer ? std::move(levelTimer) : makeMainLoopTimer()),
      m_file(filePath())
{}

AudioRecord::~AudioRecord()
{
    cancel();
}

QString AudioRecord::filePath()
{
    const QString caches = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return caches + QStringLiteral("/record_cache.wav");
}

QString AudioRecord::faultText(RecordFault fault)
{
    switch (fault) {
    case RecordFault::NoMicrophone:
        return QStringLiteral("没有可用的麦克风");
    case RecordFault::MicrophoneLost:
        return QStringLiteral("麦克风已断开，录音未保存");
    case RecordFault::CannotSave:
        return QStringLiteral("录音无法保存，请检查存储空间");
    }
    return QString();
}

std::optional<RecordFault> AudioRecord::start()
{
    if (m_recording)
        cancel();
    const QByteArray header = pcmWavHeader(kSampleRate, 1, 16, 0);
    QString error;
    if (!m_file.open(header, &error)) {
        Log::line(QStringLiteral("record file cannot be written: %1").arg(error));
        return RecordFault::CannotSave;
    }
    m_writeFailed = false;
    m_dataBytes = 0;
    // The note is also kept in memory, so that the release reads nothing back
    // from the disk on the UI thread; its header is written at the end.
    m_note = header;
    m_note.reserve(header.size() + kMaxDataBytes);
    m_sumSquares = 0;
    m_meterSamples = 0;
    m_lastPowerDb = -160;
    m_pendingByte = -1;
    const auto failed = [this](AudioInput::Failure why) {
        if (why == AudioInput::Failure::WouldNotOpen)
            Log::line(kNoMicrophoneLine);
        fail(why == AudioInput::Failure::Lost ? RecordFault::MicrophoneLost : RecordFault::NoMicrophone);
    };
    if (!m_input->start([this](const QByteArray &pcm) { receive(pcm); }, failed)) {
        Log::line(kNoMicrophoneLine);
        m_file.close(QByteArray());
        m_file.wait();
        QFile::remove(m_file.path());
        m_note.clear();
        return RecordFault::NoMicrophone;
    }
    m_capturing = true;
    m_recording = true;
    m_levelTimer->start(kLevelIntervalMs, [this] { levelTick(); });
    return std::nullopt;
}

void AudioRecord::fail(RecordFault fault)
{
    if (!m_recording)
        return;
    Log::line(QStringLiteral("recording failed: %1").arg(faultText(fault)));
    cancel();
    // Half a note is no note: nothing of it stays on disk (a write still
    // queued goes to the removed file).
    QFile::remove(m_file.path());
    if (m_delegate)
        m_delegate->recordFailed(fault);
}

void AudioRecord::receive(const QByteArray &pcm)
{
    if (!m_capturing)
        return;
    const qint64 take = qMin<qint64>(pcm.size(), kMaxDataBytes - m_dataBytes);
    if (m_file.failed()) {
        fail(RecordFault::CannotSave);
        return;
    }
    if (take > 0) {
        m_file.append(take == pcm.size() ? pcm : pcm.left(take));
        m_dataBytes += take;
        m_note.append(pcm.constData(), take);
        // The meter works on whole samples; an odd byte waits for its pair.
        const auto *b = reinterpret_cast<const uchar *>(pcm.constData());
        qint64 i = 0;
        if (m_pendingByte >= 0) {
            const qint16 s = qint16(quint16(m_pendingByte) | quint16(b[0]) << 8);
            m_sumSquares += double(s) * s;
            ++m_meterSamples;
            m_pendingByte = -1;
            i = 1;
        }
        for (; i + 1 < take; i += 2) {
            const qint16 s = qint16(quint16(b[i]) | quint16(b[i + 1]) << 8);
            m_sumSquares += double(s) * s;
            ++m_meterSamples;
        }
        if (i < take)
            m_pendingByte = b[i];
    }
    if (m_dataBytes >= kMaxDataBytes) {
        // Like a recorder with a duration limit: it stops by itself.
        stopRecorder();
        audioRecorderDidFinishRecording(true);
    }
}

void AudioRecord::levelTick()
{
    if (!m_recording)
        return;
    if (m_meterSamples > 0) {
        const double rms = std::sqrt(m_sumSquares / double(m_meterSamples));
        m_lastPowerDb = rms > 0 ? 20.0 * std::log10(rms / 32768.0) : -160.0;
        m_sumSquares = 0;
        m_meterSamples = 0;
    }
    const double level = qBound(0.0, m_lastPowerDb + 70.0, 70.0) / 70.0;
    if (m_delegate)
        m_delegate->recordSound(float(level));
}

void AudioRecord::stopRecorder()
{
    if (m_capturing) {
        m_capturing = false;
        m_input->stop();
    }
    // The header gets its real sizes once the samples are all there.
    if (m_file.isOpen())
        m_file.close(pcmWavHeader(kSampleRate, 1, 16, quint32(m_dataBytes)));
}

void AudioRecord::end()
{
    m_recording = false;
    stopRecorder();
    m_levelTimer->stop();
}

void AudioRecord::cancel()
{
    end();
    m_note.clear();
}

float AudioRecord::recordedSeconds() const
{
    return float(double(m_dataBytes) / double(kBytesPerSecond));
}

std::optional<AudioRecordResult> AudioRecord::finish()
{
    const bool recording = m_recording;
    end();
    // The last writes are a batch or two and the header: the wait is short
    // unless the disk holds them up, and the answer needs them. The file is
    // whole once finish() returns, whichever way the recording ended.
    m_file.wait();
    if (!recording)
        return std::nullopt;
    QByteArray note = std::exchange(m_note, QByteArray());
    m_writeFailed = m_file.failed();
    if (m_writeFailed) {
        Log::line(QStringLiteral("录音无法保存：存储空间不足"));
        return std::nullopt;
    }
    const float seconds = recordedSeconds();
    if (seconds < 1.0f) {
        Log::line(QStringLiteral("录制时间过短"));
        return std::nullopt;
    }
    // The bytes of the file just written: the same header, then the samples.
    const QByteArray header = pcmWavHeader(kSampleRate, 1, 16, quint32(m_dataBytes));
    note.replace(0, header.size(), header);
    return AudioRecordResult{std::move(note), QString::asprintf("%.0f", std::ceil(double(seconds)))};
}

void AudioRecord::audioRecorderDidFinishRecording(bool successfully)
{
    Q_UNUSED(successfully);
    if (!m_recording)
        return;
    if (recordedSeconds() >= float(kMaxSeconds))
        Log::line(QStringLiteral("录制时间过长"));
    cancel();
}
