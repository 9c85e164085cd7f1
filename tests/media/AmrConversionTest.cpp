/*
 * Tests the AMR voice-note conversions: PCM, WAV or CAF samples to AMR, AMR or 3GP to a 16-bit
 * mono WAV, and the frame, box and chunk readers they use. Local helpers build each container byte
 * by byte with known sizes, so each expected length follows from the frame arithmetic. A block is
 * 160 samples (320 bytes) and a 12.2 kbit/s frame is 32 bytes after a 6-byte magic. Decoded WAVs
 * carry a 48-byte header. Other cases feed truncated, mixed, wrapped and random input, and one
 * suite runs with the codec library hidden.
 */
#include "media/AmrConversion.h"
#include "media/WavFile.h"
#include "support/AudioSamples.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QtEndian>

#include <cstring>

using testsupport::ExactBytes;
using testsupport::LogCapture;
using testsupport::speechLikePcm;

namespace {

// Six-byte AMR file magic that starts every encoded note and every expected unwrap result.
const QByteArray kMagic("#!AMR\n");

quint32 le32At(const QByteArray &b, int at)
{
    // Reads a little-endian field of the WAV header at a byte offset; the caller keeps at + 4
    // within b.
    return qFromLittleEndian<quint32>(b.constData() + at);
}
quint16 le16At(const QByteArray &b, int at)
{
    return qFromLittleEndian<quint16>(b.constData() + at);
}

QByteArray wavOf(const QByteArray &pcm)
{
    // Wraps raw samples in an 8000 Hz mono 16-bit WAV header whose data size is the sample byte
    // count.
    return pcmWavHeader(8000, 1, 16, quint32(pcm.size())) + pcm;
}

// A 12.2 kbit/s frame whose payload never contains its own header byte.
QByteArray frame122(uchar fill)
{
    // A fill of 0x3C is turned into 0x3D: the frame readers resync on the header byte, so a
    // payload holding it could be taken for the start of a frame.
    QByteArray f(32, char(fill == 0x3C ? 0x3D : fill));
    f[0] = char(0x3C);
    return f;
}

QByteArray amrOfFrames(int n)
{
    QByteArray amr = kMagic;
    for (int i = 0; i < n; ++i)
        amr += frame122(uchar(0x11 * (i % 7 + 1)));
    return amr;
}

QByteArray be32(quint32 v)
{
    QByteArray b(4, '\0');
    // 3GP box sizes and CAF chunk sizes are big-endian.
    qToBigEndian(v, b.data());
    return b;
}

QByteArray be64(quint64 v)
{
    QByteArray b(8, '\0');
    qToBigEndian(v, b.data());
    return b;
}

QByteArray threeGp(const QByteArray &content, quint32 ftypSize = 24)
{
    QByteArray ftyp = be32(ftypSize) + "ftyp" + "3gp4";
    // Pads the ftyp box out to its claimed size; ftypSize must be at least the 12 bytes already
    // written.
    ftyp.append(QByteArray(int(ftypSize) - ftyp.size(), '\0'));
    // The mdat size counts its own 8-byte header; with the default 24-byte ftyp the media starts
    // at byte 32.
    return ftyp + be32(quint32(content.size() + 8)) + "mdat" + content;
}

QByteArray caf(const QByteArray &audio)
{
    QByteArray desc(32, '\1');
    QByteArray freeChunk(16, '\0');
    // Layout: 8-byte file header, then desc (12 + 32 bytes), free (12 + 16) and data (12 + audio),
    // each chunk with a type and a 64-bit size, so audio starts at byte 92.
    return QByteArray("caff") + QByteArray("\x00\x01\x00\x00", 4) + "desc" + be64(quint64(desc.size())) + desc +
           "free" + be64(quint64(freeChunk.size())) + freeChunk + "data" + be64(quint64(audio.size())) + audio;
}

QByteArray box(const char *type, const QByteArray &content)
{
    QByteArray b(8, '\0');
    // The 32-bit size covers the 8-byte header plus the content.
    qToBigEndian<quint32>(quint32(8 + content.size()), b.data());
    std::memcpy(b.data() + 4, type, 4);
    return b + content;
}

double rms(const char *samples, qsizetype count)
{
    double sum = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const double s = qFromLittleEndian<qint16>(samples + 2 * i);
        sum += s * s;
    }
    // Root mean square of count 16-bit little-endian samples; zero samples give 0 rather than a
    // division by zero.
    return count ? std::sqrt(sum / double(count)) : 0;
}

}

TEST(AmrConversion, PcmToAmrToWavRoundTripOnTheRealCodec)
{
    // 3 s of speech plus 100 samples that make no whole block.
    const int frames = 150;
    // 150 × 160 + 100 samples: the extra 100 (200 bytes) fill no 320-byte block, so exactly 150
    // frames come out.
    const QByteArray pcm = speechLikePcm(frames * 160 + 100);
    const std::optional<QByteArray> amr = encodeCafToAmr(wavOf(pcm), 1, 16);
    ASSERT_TRUE(amr);
    // 6 + 32 × 150 = 4806 bytes: the magic plus one 32-byte frame per whole block, none for the
    // leftover.
    ASSERT_EQ(amr->size(), 6 + 32 * frames);
    EXPECT_TRUE(amr->startsWith(kMagic));
    for (int i = 0; i < frames; ++i)
        ASSERT_EQ(uchar(amr->at(6 + 32 * i)), 0x3C) << "frame " << i;

    LogCapture log;
    const std::optional<QByteArray> wav = decodeAmrToWav(*amr);
    ASSERT_TRUE(wav);
    // Each frame decodes to 160 samples, 320 bytes: 48000 bytes for 150 frames.
    const int d = 320 * frames;
    ASSERT_EQ(wav->size(), 48 + d);
    EXPECT_EQ(wav->left(4), "RIFF");
    // The RIFF size is the file size less 8: 48 + d − 8 = d + 40.
    EXPECT_EQ(le32At(*wav, 4), quint32(d + 40));
    EXPECT_EQ(wav->mid(8, 8), "WAVEfmt ");
    // A 20-byte fmt block rather than 16, which moves the data chunk to byte 40 and the samples to
    // byte 48.
    EXPECT_EQ(le32At(*wav, 16), 20u);
    EXPECT_EQ(le16At(*wav, 20), 1);
    EXPECT_EQ(le16At(*wav, 22), 1);
    EXPECT_EQ(le32At(*wav, 24), 8000u);
    // Byte rate 8000 × 2 = 16000 with a 2-byte block align; the four bytes at 36 close the larger
    // fmt block as zero.
    EXPECT_EQ(le32At(*wav, 28), 16000u);
    EXPECT_EQ(le16At(*wav, 32), 2);
    EXPECT_EQ(le16At(*wav, 34), 16);
    EXPECT_EQ(le32At(*wav, 36), 0u);
    EXPECT_EQ(wav->mid(40, 4), "data");
    EXPECT_EQ(le32At(*wav, 44), quint32(d));
    EXPECT_TRUE(log.has(QStringLiteral("frame = %1").arg(frames)));

    // The codec really carried the speech: the level comes back close.
    const double in = rms(pcm.constData(), frames * 160);
    // Both levels cover the first 150 blocks only; the decoded output has nothing for the leftover
    // 100 samples.
    const double out = rms(wav->constData() + 48, frames * 160);
    EXPECT_GT(out, in * 0.5);
    EXPECT_LT(out, in * 1.5);

    // Our own parser reads the 20-byte format block.
    const std::optional<WavInfo> info = parseWav(*wav);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->dataOffset, 48);
    EXPECT_EQ(info->dataLength, d);
    // 150 frames of 20 ms make 3 seconds.
    EXPECT_DOUBLE_EQ(info->durationSeconds(), frames * 0.02);
}

TEST(AmrConversion, EncodesOnlyTheSamplesOfEachContainer)
{
    // 500 samples are 1000 bytes: three 320-byte blocks with 40 bytes left over, which yield no
    // frame.
    const QByteArray pcm1000 = speechLikePcm(500); // 1000 bytes: three blocks, 40 bytes left
    struct Case
    {
        const char *name;
        QByteArray input;
        // A count of 0 still expects a result (the 6-byte magic alone); −1 expects no result.
        int frames; // -1: nothing
    } cases[] = {
        {"wav with 1000 data bytes", wavOf(pcm1000), 3},
        {"wav with an extra chunk before data",
         QByteArray("RIFF") + QByteArray(4, '\0') + "WAVE" + "LIST" + QByteArray("\x03\0\0\0", 4) + "abc" +
             QByteArray(1, '\0') + pcmWavHeader(8000, 1, 16, 1000).mid(12) + pcm1000,
         3},
        {"wav with an empty data chunk", wavOf(QByteArray()), -1},
        {"wav whose data length runs past the end", pcmWavHeader(8000, 1, 16, 100000) + pcm1000, 3},
        {"wav with a chunk that runs past the end",
         QByteArray("RIFF") + QByteArray(4, '\0') + "WAVE" + "LIST" + QByteArray("\xff\xff\0\0", 4) + pcm1000, -1},
        {"caf", caf(pcm1000), 3},
        {"bare pcm", pcm1000, 3},
        {"shorter than one block", speechLikePcm(159), 0},
        {"empty", QByteArray(), -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ExactBytes exact(c.input);
        const std::optional<QByteArray> amr = encodeCafToAmr(exact.view(), 1, 16);
        // Inputs with no samples, empty or with a chunk running past the end, must give no AMR at
        // all.
        if (c.frames < 0) {
            EXPECT_FALSE(amr);
            continue;
        }
        ASSERT_TRUE(amr);
        // For "shorter than one block" this is 6 bytes, the magic alone.
        EXPECT_EQ(amr->size(), 6 + 32 * c.frames);
        EXPECT_TRUE(amr->startsWith(kMagic));
    }
    // The CAF audio and the bare samples are the same samples: the same AMR.
    EXPECT_EQ(encodeCafToAmr(caf(pcm1000), 1, 16),
              encodePcmToAmr(reinterpret_cast<const uchar *>(pcm1000.constData()), 1000, 1, 16));
}

TEST(AmrConversion, DownmixAveragesChannels)
{
    QByteArray stereo(160 * 4, '\0');
    for (int i = 0; i < 160; ++i) {
        qToLittleEndian<qint16>(qint16(1000), stereo.data() + 4 * i);
        qToLittleEndian<qint16>(qint16(-200), stereo.data() + 4 * i + 2);
    }
    short out[160];
    // 640 is the bytes read for one block: 160 frames × 2 channels × 2 bytes; each output sample
    // is (1000 + −200) / 2 = 400.
    EXPECT_EQ(downmixPcmFrame(out, reinterpret_cast<const uchar *>(stereo.constData()), 2, 16), 640);
    EXPECT_EQ(out[0], 400);
    EXPECT_EQ(out[159], 400);
    // 12-bit samples are not handled, so nothing is read.
    EXPECT_EQ(downmixPcmFrame(out, reinterpret_cast<const uchar *>(stereo.constData()), 1, 12), 0);
    // Stereo needs 640 bytes a block: 1000 bytes give one frame.
    EXPECT_EQ(encodePcmToAmr(reinterpret_cast<const uchar *>(speechLikePcm(500).constData()), 1000, 2, 16).size(),
              6 + 32);
}

TEST(AmrConversion, DecodeShortMixedAndUnreadableData)
{
    LogCapture log;
    // Empty input gives no result, unlike the magic-only input below.
    EXPECT_FALSE(decodeAmrToWav(QByteArray()));
    // The magic alone, a first frame of type 8, a lone header byte: the AMR comes back.
    for (const QByteArray &amr : {kMagic, kMagic + QByteArray(32, char(0x44)), kMagic + QByteArray(1, char(0x3C)),
                                  kMagic + frame122(0x20).left(31)})
        EXPECT_EQ(decodeAmrToWav(ExactBytes(amr).view()), std::optional<QByteArray>(amr));

    // A second frame of another mode is skipped up to the next byte of the first frame's header.
    QByteArray mixed =
        kMagic + frame122(0x22) + QByteArray(1, char(0x04)) + QByteArray(12, char(0x55)) + frame122(0x66);
    // 32-byte frame, a 13-byte 0x04 frame, then a 32-byte frame: the middle one is skipped until
    // the next 0x3C, leaving 2 frames, 48 + 640 bytes.
    std::optional<QByteArray> wav = decodeAmrToWav(ExactBytes(mixed).view());
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->size(), 48 + 2 * 320);
    EXPECT_TRUE(log.has("frame = 2"));

    // A first frame of a lower mode sets the size for the whole note.
    QByteArray low = kMagic;
    for (int i = 0; i < 4; ++i)
        low += QByteArray(1, char(0x04)) + QByteArray(12, char(0x13));
    wav = decodeAmrToWav(low);
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->size(), 48 + 4 * 320);

    // Neither AMR nor 3GP.
    log.lines.clear();
    EXPECT_FALSE(decodeAmrToWav(QByteArray("RIFF....WAVEfmt ")));
    // Input without the magic is first tried as 3GP, and that failure is logged.
    EXPECT_TRUE(log.has("not android 3gp"));
}

TEST(AmrConversion, TruncatedStreamsKeepTheWholeFramesOnly)
{
    // 166 bytes: the magic plus five 32-byte frames.
    const QByteArray amr = amrOfFrames(5);
    for (int length = 0; length <= amr.size(); ++length) {
        SCOPED_TRACE(length);
        const ExactBytes cut(amr.left(length));
        const std::optional<QByteArray> wav = decodeAmrToWav(cut.view());
        if (length == 0) {
            EXPECT_FALSE(wav);
        } else if (length < 6) {
            // Lengths 1 to 5 hold no full magic and fail the 3GP check too.
            EXPECT_FALSE(wav); // not even the magic: not 3GP either
        } else if (length < 6 + 32) {
            // From the magic up to 37 bytes there is no whole frame, so the bytes come back
            // unchanged.
            EXPECT_EQ(wav, std::optional<QByteArray>(cut.view()));
        } else {
            ASSERT_TRUE(wav);
            // Partial frames are dropped: for example, 100 bytes hold (100 − 6) / 32 = 2 frames,
            // 48 + 640 bytes.
            EXPECT_EQ(wav->size(), 48 + 320 * ((length - 6) / 32));
        }
    }
}

TEST(AmrConversion, FrameReadersStayInsideTheData)
{
    const ExactBytes amr(amrOfFrames(2));
    uchar frame[kAmrFrameBufferSize];
    int size = -1;
    uchar header = 0;
    // The first frame is read at offset 6, right after the magic; its size and header are reported
    // for the rest of the stream.
    EXPECT_EQ(readFirstAmrFrame(amr.data(), 6, amr.size(), frame, &size, &header), 32);
    EXPECT_EQ(size, 32);
    EXPECT_EQ(header, 0x3C);
    // Positions at or past the end read nothing, not even the header byte.
    for (qsizetype p : {amr.size() - 1, amr.size(), amr.size() + 100, qsizetype(-1)}) {
        EXPECT_EQ(readFirstAmrFrame(amr.data(), p, amr.size(), frame, &size, &header), 0);
        EXPECT_EQ(readNextAmrFrame(amr.data(), p, amr.size(), frame, 32, 0x3C), 0);
    }
    // Byte 38 is the second frame's start (6 + 32).
    EXPECT_EQ(readNextAmrFrame(amr.data(), 38, amr.size(), frame, 32, 0x3C), 32);
    // From inside a frame no later header byte is found before the end, so nothing is read.
    EXPECT_EQ(readNextAmrFrame(amr.data(), 39, amr.size(), frame, 32, 0x3C), 0);
    // A 33-byte frame from 38 would need byte 70, one past the 70-byte stream.
    EXPECT_EQ(readNextAmrFrame(amr.data(), 38, amr.size(), frame, 33, 0x3C), 0);
}

TEST(AmrConversion, Unwraps3gpAndRefusesOtherShapes)
{
    LogCapture log;
    QByteArray content(992, '\0');
    // Content bytes i × 7 (mod 256) make any shift in the unwrap visible.
    for (int i = 0; i < content.size(); ++i)
        content[i] = char(i * 7);
    const QByteArray file = threeGp(content);
    // 24-byte ftyp + 8-byte mdat header + 992 bytes = 1024, with the media at 32.
    ASSERT_EQ(file.size(), 1024);
    EXPECT_EQ(convert3gpToAmr(ExactBytes(file).view()), kMagic + file.mid(32));

    // An "ftyp" size that is no multiple of 4 (the next box at the multiple
    // of 4 below it), and one below 20 (the next box at 16).
    EXPECT_EQ(convert3gpToAmr(threeGp(content).replace(0, 4, be32(26))), kMagic + content);
    // An ftyp claiming 8 bytes is below 20, so the walk moves on at byte 16, where the mdat header
    // sits.
    QByteArray small = be32(8) + "ftyp" + "3gp4" + QByteArray(4, '\0') + be32(50) + "mdat" + QByteArray(42, 'x');
    EXPECT_EQ(convert3gpToAmr(small), kMagic + QByteArray(42, 'x'));

    // 48 bytes are too few.
    const QByteArray short48 = file.left(48);
    log.lines.clear();
    // A 48-byte file is refused, returned as it came and logged, and it does not decode either.
    EXPECT_EQ(convert3gpToAmr(short48), short48);
    EXPECT_TRUE(log.has("not android 3gp"));
    EXPECT_FALSE(decodeAmrToWav(short48));

    // A box that claims more than there is gives what is there.
    const QByteArray cut = file.left(600);
    // The mdat claims 1000 bytes but only 568 follow it; those are what come out.
    EXPECT_EQ(convert3gpToAmr(ExactBytes(cut).view()), kMagic + cut.mid(32));
    // Box headers beyond the data, and box sizes below 8: unchanged.
    for (const QByteArray &bad :
         {QByteArray(be32(0xFFFFFFF0) + "ftyp" + QByteArray(60, '\0')),
          QByteArray(be32(60) + "ftyp" + QByteArray(56, '\0')),
          QByteArray(be32(24) + "ftyp" + QByteArray(16, '\0') + be32(3) + "mdat" + QByteArray(40, '\0'))}) {
        const ExactBytes exact(bad);
        EXPECT_EQ(convert3gpToAmr(exact.view()), bad);
    }

    // The unwrapped AMR decodes.
    const std::optional<QByteArray> amr = encodeCafToAmr(speechLikePcm(160 * 10), 1, 16);
    ASSERT_TRUE(amr);
    // The frames without their magic, wrapped in 3GP, decode back to all 10 frames.
    const std::optional<QByteArray> wav = decodeAmrToWav(threeGp(amr->mid(6)));
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->size(), 48 + 320 * 10);
}

TEST(VoiceFromOtherRecorders, ThreeGpBoxesAreWalkedToTheMediaData)
{
    const QByteArray frames =
        encodePcmToAmr(reinterpret_cast<const uchar *>(speechLikePcm(1600).constData()), 3200, 1, 16).mid(6);
    // A 24-byte ftyp box: 8-byte header plus 16 bytes of brand data.
    const QByteArray ftyp = box("ftyp", QByteArray("3gp4\0\0\0\0isom3gp4", 16));
    const QByteArray moov = box("moov", QByteArray(40, 'm'));
    // The shape our phones write: media right after "ftyp".
    const QByteArray plain = ftyp + box("mdat", frames) + moov;
    // ffmpeg's: ftyp, free, mdat, moov.
    const QByteArray other = ftyp + box("free", QByteArray(8, '\0')) + box("mdat", frames) + moov;
    // A box after "ftyp" that is not named: taken as before.
    const QByteArray unnamed = ftyp + box("junk", frames);
    const QByteArray amr = QByteArray("#!AMR\n") + frames;
    // All three shapes must give the same AMR: the magic followed by the frames.
    EXPECT_EQ(convert3gpToAmr(plain), amr);
    EXPECT_EQ(convert3gpToAmr(other), amr);
    EXPECT_EQ(convert3gpToAmr(unnamed), amr);
    const auto wav = decodeAmrToWav(other);
    ASSERT_TRUE(wav.has_value());
    // Ten frames after the free box decode to 48 + 3200 bytes.
    EXPECT_EQ(wav->size(), 48 + 320 * 10);
    // A box whose size runs past the end stops the walk; nothing is read past it.
    const ExactBytes broken(ftyp + box("free", QByteArray(8, '\0')).left(4) + QByteArray("\xff\xff\xff\xff", 4) +
                            QByteArray(40, 'x'));
    EXPECT_NO_FATAL_FAILURE(convert3gpToAmr(broken.view()));
}

TEST(AmrConversion, CafWalkChecksEveryChunk)
{
    const QByteArray audio(320, '\x10');
    const QByteArray good = caf(audio);
    // The audio offset is 92, the end of the data chunk's header.
    EXPECT_EQ(findCafAudioData(good), good.size() - audio.size());
    // The free chunk header sits after the 8-byte file header and the desc chunk (12 + 32 bytes),
    // at 52; the data chunk header follows it at 80.
    const qsizetype freeAt = 8 + 12 + 32;
    const qsizetype dataAt = freeAt + 12 + 16;

    struct Case
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"not caff", QByteArray(good).replace(0, 4, "cafe")},
        {"free before desc", QByteArray(good).replace(8, 4, "free")},
        {"no data third", QByteArray(good).replace(dataAt, 4, "info")},
        {"zero length", QByteArray(good).replace(freeAt + 4, 8, be64(0))},
        {"length past the end", QByteArray(good).replace(freeAt + 4, 8, be64(1u << 20))},
        {"huge length", QByteArray(good).replace(8 + 4, 8, be64(~quint64(0)))},
        {"cut in the data header", good.left(dataAt + 11)},
        {"cut in the first header", good.left(15)},
        {"empty", QByteArray()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ExactBytes exact(c.bytes);
        // Every malformed shape gives offset 0, meaning no audio was found.
        EXPECT_EQ(findCafAudioData(exact.view()), 0);
    }
    const uchar be[8] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};
    // Reads eight bytes most significant first.
    EXPECT_EQ(readBigEndian64(be), 0x0102030405060708ull);
}

TEST(AmrConversion, GarbageNeverReadsOutside)
{
    // Random bytes, and random bytes behind each magic, through every entry.
    QRandomGenerator random(20240611);
    // Each prefix gets past the first check of one entry: none, AMR, WAV, CAF and 3GP.
    const QByteArray prefixes[] = {QByteArray(), kMagic, QByteArray("RIFF\x20\0\0\0WAVE", 12),
                                   QByteArray("caff\0\1\0\0", 8), be32(24) + "ftyp"};
    for (const QByteArray &prefix : prefixes) {
        for (int round = 0; round < 200; ++round) {
            QByteArray bytes = prefix;
            const int n = int(random.bounded(300));
            for (int i = 0; i < n; ++i)
                bytes.append(char(random.bounded(256)));
            const ExactBytes exact(bytes);
            // Decoding, unwrapping, encoding and CAF walking are called only to run over random
            // bytes; their results are not checked.
            decodeAmrToWav(exact.view());
            convert3gpToAmr(exact.view());
            encodeCafToAmr(exact.view(), 1, 16);
            findCafAudioData(exact.view());
            if (const auto wav = parseWav(exact.view())) {
                // A parsed WAV's samples start after the 12-byte RIFF header and end within the
                // bytes given.
                ASSERT_GE(wav->dataOffset, 12);
                ASSERT_LE(wav->dataOffset + wav->dataLength, exact.size());
            }
        }
    }
}

// Without the codec's library a note neither decodes nor is encoded (nothing
// is sent empty), and the app says why.
TEST(MissingVoiceCodec, NotesNeitherDecodeNorEncodeAndItIsSaid)
{
    // The library cannot be hidden once the process has opened it, so the suite skips rather than
    // fail.
    if (testsupport::MissingLibrary::made(QStringLiteral("opencore-amrnb")))
        GTEST_SKIP() << "the codec was opened first: this suite needs a process of its own";
    const testsupport::MissingLibrary missing(QStringLiteral("opencore-amrnb"));
    LogCapture log;
    // Two rounds check that a second attempt also fails and that the missing library is not
    // reported again.
    for (int round = 0; round < 2; ++round) {
        EXPECT_FALSE(decodeAmrToWav(amrOfFrames(50)).has_value());
        EXPECT_FALSE(encodeCafToAmr(wavOf(speechLikePcm(1600)), 1, 16).has_value());
    }
    // The missing library is logged once for all four calls, while "no AMR codec" is logged twice.
    EXPECT_EQ(log.lines.filter(QStringLiteral("library opencore-amrnb")).size(), 1) << qPrintable(log.lines.join('\n'));
    EXPECT_EQ(log.lines.filter(QStringLiteral("no AMR codec")).size(), 2);
}
