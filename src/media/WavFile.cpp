/*
 * Reads and writes the RIFF/WAVE header of PCM sound. parseWav checks the 12-byte "RIFF"/"WAVE"
 * start, then walks the chunks from offset 12. It keeps the format fields of any "fmt " chunk it
 * passes and stops at the first "data" chunk. durationSeconds turns the data length into seconds
 * from those format fields. pcmWavHeader builds the fixed 44-byte header of one "fmt " chunk and
 * one "data" chunk.
 */
#include "media/WavFile.h"

#include <QtEndian>

namespace {
quint32 le32(const char *p)
{
    return qFromLittleEndian<quint32>(p);
}
quint16 le16(const char *p)
{
    return qFromLittleEndian<quint16>(p);
}
}

double WavInfo::durationSeconds() const
{
    // For 8000 Hz mono 16-bit this is 8000 * 1 * 2 = 16000 bytes a second, so 48000 data bytes
    // last 3.0 s; missing format fields, or fewer than 8 bits, give 0 and so a length of 0.
    const qint64 bytesPerSecond = qint64(sampleRate) * channels * (bitsPerSample / 8);
    if (bytesPerSecond <= 0)
        return 0.0;
    return double(dataLength) / double(bytesPerSecond);
}

std::optional<WavInfo> parseWav(const QByteArray &bytes)
{
    const qsizetype size = bytes.size();
    if (size < 12)
        return std::nullopt;
    const char *d = bytes.constData();
    if (memcmp(d, "RIFF", 4) != 0 || memcmp(d + 8, "WAVE", 4) != 0)
        return std::nullopt;

    WavInfo info;
    bool haveData = false;
    qsizetype pos = 12;
    while (size - pos >= 8) {
        const char *id = d + pos;
        const qsizetype length = le32(d + pos + 4);
        const qsizetype content = pos + 8;
        const qsizetype available = size - content;
        if (memcmp(id, "data", 4) == 0) {
            info.dataOffset = content;
            // The data range is clipped to the bytes present and the walk ends here, so a "fmt "
            // chunk placed after "data" is never read.
            info.dataLength = qMin(length, available);
            haveData = true;
            break;
        }
        // This check also ensures that the 16 format bytes read below lie inside the buffer.
        if (length > available)
            return std::nullopt;
        if (memcmp(id, "fmt ", 4) == 0 && length >= 16) {
            const char *f = d + content;
            info.formatTag = le16(f);
            info.channels = le16(f + 2);
            // Capped at 2^30 so the unsigned rate still fits a positive int.
            info.sampleRate = int(qMin<quint32>(le32(f + 4), 1u << 30));
            info.bitsPerSample = le16(f + 14);
        }
        // Content padded to an even length; the pad may be missing at the end.
        pos = content + length + (length & 1);
    }
    if (!haveData)
        return std::nullopt;
    return info;
}

QByteArray pcmWavHeader(int sampleRate, int channels, int bitsPerSample, quint32 dataLength)
{
    QByteArray h(44, '\0');
    char *p = h.data();
    const quint16 blockAlign = quint16(channels * bitsPerSample / 8);
    memcpy(p, "RIFF", 4);
    // The RIFF size counts everything after its own field: 36 header bytes plus the data, e.g.
    // 16036 for 16000 data bytes.
    qToLittleEndian<quint32>(dataLength + 36, p + 4);
    memcpy(p + 8, "WAVE", 4);
    memcpy(p + 12, "fmt ", 4);
    qToLittleEndian<quint32>(16, p + 16);
    qToLittleEndian<quint16>(1, p + 20);
    qToLittleEndian<quint16>(quint16(channels), p + 22);
    qToLittleEndian<quint32>(quint32(sampleRate), p + 24);
    // Byte rate is the rate times bytes per frame: 8000 * 2 = 16000 for mono 16-bit.
    qToLittleEndian<quint32>(quint32(sampleRate) * blockAlign, p + 28);
    qToLittleEndian<quint16>(blockAlign, p + 32);
    qToLittleEndian<quint16>(quint16(bitsPerSample), p + 34);
    memcpy(p + 36, "data", 4);
    qToLittleEndian<quint32>(dataLength, p + 40);
    return h;
}
