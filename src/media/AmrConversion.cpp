#include "media/AmrConversion.h"

#include "device/Log.h"
#include "device/OnDemandLibrary.h"
#include "media/WavFile.h"
#include "quorvel_config.h"

#include <opencore-amrnb/interf_dec.h>
#include <opencore-amrnb/interf_enc.h>

#include <QStandardPaths>
#include <QtEndian>

#include <cstring>

namespace {

const char kAmrMagic[] = "#!AMR\n";
constexpr qsizetype kAmrMagicSize = 6;
constexpr int kPcmFrameBytes = kAmrSamplesPerFrame * 2;

// Whole frame sizes, header byte included, by frame type: the bits of 20 ms
// rounded to bytes, plus the header.
constexpr int kFrameSizes[8] = {13, 14, 16, 18, 20, 21, 27, 32};

bool startsWithAmrMagic(const QByteArray &data)
{
    return data.size() >= kAmrMagicSize && std::memcmp(data.constData(), kAmrMagic, kAmrMagicSize) == 0;
}

quint32 be32(const char *p)
{
    return qFromBigEndian<quint32>(p);
}

// Boxes looked at after "ftyp" before giving up on finding "mdat".
constexpr int kMaxBoxes = 64;

void flush(const QStringList &lines)
{
    for (const QString &line : lines)
        Log::line(line);
}

// The codec is opened the first time a note is converted: a start that
// converts none does not map it.
struct AmrFunctions
{
    decltype(&Decoder_Interface_init) decoderInit = nullptr;
    decltype(&Decoder_Interface_Decode) decode = nullptr;
    decltype(&Decoder_Interface_exit) decoderExit = nullptr;
    decltype(&Encoder_Interface_init) encoderInit = nullptr;
    decltype(&Encoder_Interface_Encode) encode = nullptr;
    decltype(&Encoder_Interface_exit) encoderExit = nullptr;
    bool complete = false;
};

const AmrFunctions &amrFunctions()
{
    static OnDemandLibrary library(QStringLiteral("opencore-amrnb"),
                                   QString::fromLatin1(QuorvelConfig::kAmrnbSoVersion));
    static const AmrFunctions functions = [] {
        AmrFunctions f;
        f.complete = library.bind(f.decoderInit, "Decoder_Interface_init") &&
                     library.bind(f.decode, "Decoder_Interface_Decode") &&
                     library.bind(f.decoderExit, "Decoder_Interface_exit") &&
                     library.bind(f.encoderInit, "Encoder_Interface_init") &&
                     library.bind(f.encode, "Encoder_Interface_Encode") &&
                     library.bind(f.encoderExit, "Encoder_Interface_exit");
        return f;
    }();
    return functions;
}

}

int readFirstAmrFrame(const uchar *data, qsizetype position, qsizetype length, uchar *frame, int *frameSize,
                      uchar *headerByte)
{
    std::memset(frame, 0, kAmrFrameBufferSize);
    *frameSize = 0;
    // The position is checked before the header byte is read, and the frame's
    // end before its bytes are copied.
    if (!data || position < 0 || position + 1 >= length)
        return 0;
    const uchar header = data[position];
    const int type = (header >> 3) & 0x0F;
    if (type > 7)
        return 0;
    const int size = kFrameSizes[type];
    if (position + size > length)
        return 0;
    std::memcpy(frame, data + position, size_t(size));
    *frameSize = size;
    *headerByte = header;
    return size;
}

qsizetype readNextAmrFrame(const uchar *data, qsizetype position, qsizetype length, uchar *frame, int frameSize,
                           uchar headerByte)
{
    std::memset(frame, 0, kAmrFrameBufferSize);
    if (!data || position < 0 || position >= length || frameSize < 1 || frameSize > kAmrFrameBufferSize)
        return 0;
    // One mode for the whole note: skip to the next byte equal to the first
    // frame's header byte, and take the frame only when it lies wholly inside.
    const void *found = std::memchr(data + position, headerByte, size_t(length - position));
    if (!found)
        return 0;
    const qsizetype start = static_cast<const uchar *>(found) - data;
    if (start + frameSize > length)
        return 0;
    std::memcpy(frame, data + start, size_t(frameSize));
    return start - position + frameSize;
}

void writeWavHeader(QByteArray &output, int frameCount)
{
    const quint32 dataLength = quint32(frameCount) * kPcmFrameBytes;
    char h[kAmrWavHeaderSize];
    std::memcpy(h, "RIFF", 4);
    qToLittleEndian<quint32>(dataLength + 40, h + 4);
    std::memcpy(h + 8, "WAVE", 4);
    std::memcpy(h + 12, "fmt ", 4);
    qToLittleEndian<quint32>(20, h + 16);
    qToLittleEndian<quint16>(1, h + 20);
    qToLittleEndian<quint16>(1, h + 22);
    qToLittleEndian<quint32>(8000, h + 24);
    qToLittleEndian<quint32>(16000, h + 28);
    qToLittleEndian<quint16>(2, h + 32);
    qToLittleEndian<quint16>(16, h + 34);
    qToLittleEndian<quint32>(0, h + 36);
    std::memcpy(h + 40, "data", 4);
    qToLittleEndian<quint32>(dataLength, h + 44);
    output.append(h, kAmrWavHeaderSize);
}

std::optional<QByteArray> decodeAmrToWav(const QByteArray &data)
{
    QStringList log;
    auto wav = decodeAmrToWav(data, &log);
    flush(log);
    return wav;
}

std::optional<QByteArray> decodeAmrToWav(const QByteArray &data, QStringList *log)
{
    if (data.isEmpty())
        return std::nullopt;
    if (data.size() > kMaxAmrNoteBytes) {
        log->append(QStringLiteral("voice note refused: %1 bytes").arg(data.size()));
        return std::nullopt;
    }
    const QByteArray amr = startsWithAmrMagic(data) ? data : convert3gpToAmr(data, log);
    if (!startsWithAmrMagic(amr))
        return std::nullopt;

    const qsizetype length = amr.size();
    const auto *bytes = reinterpret_cast<const uchar *>(amr.constData());
    uchar frame[kAmrFrameBufferSize];
    short samples[kAmrSamplesPerFrame];
    int frameSize = 0;
    uchar header = 0;

    const AmrFunctions &codec = amrFunctions();
    if (!codec.complete)
        return std::nullopt;
    void *decoder = codec.decoderInit();
    if (!decoder)
        return std::nullopt;
    if (readFirstAmrFrame(bytes, kAmrMagicSize, length, frame, &frameSize, &header) == 0) {
        codec.decoderExit(decoder);
        return amr;
    }

    // The frames are counted before any is decoded: a small file of tiny
    // frames would otherwise decode to hundreds of MB.
    int count = 1;
    for (qsizetype at = kAmrMagicSize + frameSize; count <= kMaxAmrNoteFrames; ++count) {
        const qsizetype advance = readNextAmrFrame(bytes, at, length, frame, frameSize, header);
        if (!advance)
            break;
        at += advance;
    }
    if (count > kMaxAmrNoteFrames) {
        codec.decoderExit(decoder);
        log->append(QStringLiteral("voice note refused: more than %1 frames").arg(kMaxAmrNoteFrames));
        return std::nullopt;
    }
    readFirstAmrFrame(bytes, kAmrMagicSize, length, frame, &frameSize, &header);

    // The header goes in front at the end, once the frame count is known; the
    // frames cannot be more than the data hold at the first frame's size.
    const qsizetype maxFrames = (length - kAmrMagicSize) / frameSize;
    QByteArray output;
    output.reserve(kAmrWavHeaderSize + kPcmFrameBytes * qMin<qsizetype>(maxFrames, 50 * 240));
    output.resize(kAmrWavHeaderSize);

    auto appendFrame = [&] {
        codec.decode(decoder, frame, samples, 0);
        const qsizetype at = output.size();
        output.resize(at + kPcmFrameBytes);
        qToLittleEndian<qint16>(samples, kAmrSamplesPerFrame, output.data() + at);
        std::memset(frame, 0, sizeof frame);
        std::memset(samples, 0, sizeof samples);
    };

    appendFrame();
    qsizetype position = kAmrMagicSize + frameSize;
    int frames = 1;
    while (const qsizetype advance = readNextAmrFrame(bytes, position, length, frame, frameSize, header)) {
        appendFrame();
        position += advance;
        ++frames;
    }
    log->append(QStringLiteral("frame = %1").arg(frames));
    codec.decoderExit(decoder);

    QByteArray header48;
    writeWavHeader(header48, frames);
    std::memcpy(output.data(), header48.constData(), kAmrWavHeaderSize);
    return output;
}

QByteArray convert3gpToAmr(const QByteArray &data)
{
    QStringList log;
    QByteArray amr = convert3gpToAmr(data, &log);
    flush(log);
    return amr;
}

QByteArray convert3gpToAmr(const QByteArray &data, QStringList *log)
{
    const qsizetype size = data.size();
    const char *d = data.constData();
    if (size <= 49 || std::memcmp(d + 4, "ftyp", 4) != 0) {
        log->append(QStringLiteral("not android 3gp"));
        return data;
    }
    // The box after "ftyp" starts at the largest multiple of 4 not above the
    // "ftyp" size, never before 16.
    const quint32 ftypSize = be32(d);
    const qsizetype firstBox = ftypSize >= 20 ? 16 + 4 * qsizetype((ftypSize - 16) / 4) : 16;
    // The box header must be there before its size is read.
    if (firstBox + 8 > size) {
        log->append(QStringLiteral("not android 3gp"));
        return data;
    }
    // Other recorders put boxes between "ftyp" and the media data ("free",
    // "moov"...): walk them, a bounded number, to "mdat". Without one the
    // box right after "ftyp" is the media data, as our phones write it.
    qsizetype boxStart = firstBox;
    for (qsizetype at = firstBox, boxes = 0; at + 8 <= size && boxes < kMaxBoxes; ++boxes) {
        if (std::memcmp(d + at + 4, "mdat", 4) == 0) {
            boxStart = at;
            break;
        }
        const quint32 length = be32(d + at);
        if (length < 8 || qsizetype(length) > size - at)
            break;
        at += length;
    }
    const quint32 boxSize = be32(d + boxStart);
    if (boxSize < 8) {
        log->append(QStringLiteral("not android 3gp"));
        return data;
    }
    // A box that says it runs past the end is cut to what arrived: the frame
    // readers then drop a last frame that is cut short.
    const qsizetype content = qMin<qsizetype>(qsizetype(boxSize) - 8, size - (boxStart + 8));
    QByteArray amr;
    amr.reserve(kAmrMagicSize + content);
    amr.append(kAmrMagic, kAmrMagicSize);
    amr.append(d + boxStart + 8, content);
    return amr;
}

quint64 readBigEndian64(const uchar *bytes)
{
    return qFromBigEndian<quint64>(bytes);
}

qsizetype findCafAudioData(const QByteArray &bytes)
{
    const qsizetype size = bytes.size();
    const auto *d = reinterpret_cast<const uchar *>(bytes.constData());
    if (size < 8 || std::memcmp(d, "caff", 4) != 0)
        return 0;
    static const char *const expected[3] = {"desc", "free", "data"};
    qsizetype position = 8;
    for (int i = 0; i < 3; ++i) {
        // A chunk header must lie wholly inside before it is read.
        if (size - position < 12)
            return 0;
        const quint64 chunkLength = readBigEndian64(d + position + 4);
        if (std::memcmp(d + position, expected[i], 4) != 0 || chunkLength == 0)
            return 0;
        if (i == 2)
            return position + 12;
        if (chunkLength > quint64(size - position - 12))
            return 0;
        position += 12 + qsizetype(chunkLength);
    }
    return 0;
}

int pcmFrameBytes(int channels, int bitsPerSample)
{
    if (channels < 1 || channels > 16)
        return 0;
    if (bitsPerSample != 8 && bitsPerSample != 16 && bitsPerSample != 24 && bitsPerSample != 32)
        return 0;
    return kAmrSamplesPerFrame * channels * (bitsPerSample / 8);
}

int downmixPcmFrame(short *output, const uchar *input, int channels, int bitsPerSample)
{
    const int bytes = pcmFrameBytes(channels, bitsPerSample);
    if (bytes == 0)
        return 0;
    if (channels == 1 && bitsPerSample == 16) {
        qFromLittleEndian<qint16>(input, kAmrSamplesPerFrame, output);
        return bytes;
    }
    const int width = bitsPerSample / 8;
    auto sampleAt = [&](const uchar *p) -> qint32 {
        switch (width) {
        case 1:
            return (qint32(p[0]) - 128) * 256;
        case 2:
            return qFromLittleEndian<qint16>(p);
        case 3:
            return qint32(qint16(quint16(p[1]) | quint16(p[2]) << 8));
        default:
            return qFromLittleEndian<qint32>(p) >> 16;
        }
    };
    const uchar *p = input;
    for (int i = 0; i < kAmrSamplesPerFrame; ++i) {
        qint32 sum = 0;
        for (int c = 0; c < channels; ++c, p += width)
            sum += sampleAt(p);
        output[i] = short(sum / channels);
    }
    return bytes;
}

QByteArray encodePcmToAmr(const uchar *samples, qsizetype byteCount, int channels, int bitsPerSample)
{
    QByteArray output;
    const int blockBytes = pcmFrameBytes(channels, bitsPerSample);
    const qsizetype blocks = (blockBytes > 0 && samples && byteCount > 0) ? byteCount / blockBytes : 0;
    output.reserve(kAmrMagicSize + blocks * kAmrFrameBufferSize);
    output.append(kAmrMagic, kAmrMagicSize);
    if (blocks == 0)
        return output;

    const AmrFunctions &codec = amrFunctions();
    void *encoder = codec.complete ? codec.encoderInit(0) : nullptr;
    if (!encoder)
        return output;
    short block[kAmrSamplesPerFrame];
    uchar frame[kAmrFrameBufferSize];
    qsizetype position = 0;
    // Bytes left over after the last whole block are not encoded.
    while (byteCount - position >= blockBytes) {
        const int consumed = downmixPcmFrame(block, samples + position, channels, bitsPerSample);
        const int written = codec.encode(encoder, MR122, block, frame, 0);
        if (written > 0 && written <= kAmrFrameBufferSize)
            output.append(reinterpret_cast<const char *>(frame), written);
        position += consumed;
    }
    codec.encoderExit(encoder);
    return output;
}

std::optional<QByteArray> encodeCafToAmr(const QByteArray &data, int channels, int bitsPerSample)
{
    QStringList log;
    auto amr = encodeCafToAmr(data, channels, bitsPerSample, &log);
    flush(log);
    return amr;
}

std::optional<QByteArray> encodeCafToAmr(const QByteArray &data, int channels, int bitsPerSample, QStringList *log)
{
    log->append(
        QStringLiteral("documentPath=%1").arg(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)));
    if (data.isEmpty())
        return std::nullopt;
    if (!amrFunctions().complete) {
        log->append(QStringLiteral("voice note not encoded: no AMR codec"));
        return std::nullopt;
    }

    qsizetype begin = 0;
    qsizetype count = data.size();
    if (const qsizetype caf = findCafAudioData(data)) {
        begin = caf;
        count = data.size() - caf;
    } else if (data.size() >= 12 && std::memcmp(data.constData(), "RIFF", 4) == 0 &&
               std::memcmp(data.constData() + 8, "WAVE", 4) == 0) {
        // Only the samples of the recorder's file are encoded, never its header.
        const std::optional<WavInfo> wav = parseWav(data);
        if (!wav)
            return std::nullopt;
        begin = wav->dataOffset;
        count = wav->dataLength;
    }
    if (count <= 0)
        return std::nullopt;
    return encodePcmToAmr(reinterpret_cast<const uchar *>(data.constData()) + begin, count, channels, bitsPerSample);
}
