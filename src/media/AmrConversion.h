#pragma once

#include <QByteArray>
#include <QStringList>
#include <QtGlobal>
#include <optional>

// Voice notes travel as AMR-NB in the "#!AMR\n" storage format; the player
// plays WAV. These functions frame the codec's input and output. Everything
// they are given may come from the server, so every read is checked against
// the length first.

constexpr int kAmrFrameBufferSize = 32;  // the largest frame, type 7
constexpr int kAmrSamplesPerFrame = 160; // 20 ms at 8000 Hz
constexpr int kAmrWavHeaderSize = 48;

// A voice note from outside is refused before it is decoded when it passes
// either limit: the longest note anyone records is 120 s, 6,000 frames of at
// most 32 bytes (under 200 KB); the limits leave a wide margin.
constexpr qsizetype kMaxAmrNoteBytes = 1024 * 1024;
constexpr int kMaxAmrNoteFrames = 7500; // 150 s

// WAV bytes; or the AMR bytes themselves when no first frame can be read;
// or nothing for empty data, for data that are neither AMR nor 3GP, and for
// a note over the limits above (with a console line).
std::optional<QByteArray> decodeAmrToWav(const QByteArray &data);
// The same on any thread: the console lines go to `log` instead, for the
// caller to write on the main thread.
std::optional<QByteArray> decodeAmrToWav(const QByteArray &data, QStringList *log);

// AMR bytes unwrapped from a 3GP file, or the input unchanged when it is no
// 3GP file of the expected shape. The media data box ("mdat") is found by
// walking the boxes after "ftyp"; without one, the box right after "ftyp"
// is taken.
QByteArray convert3gpToAmr(const QByteArray &data);
QByteArray convert3gpToAmr(const QByteArray &data, QStringList *log);

// The frame at `position`: its size (0 when none) with its size and header
// byte stored in the out parameters. `frame` holds kAmrFrameBufferSize bytes.
int readFirstAmrFrame(const uchar *data, qsizetype position, qsizetype length, uchar *frame, int *frameSize,
                      uchar *headerByte);

// The next frame carrying `headerByte` from `position` on: the bytes to
// advance (skipped bytes plus the frame), 0 when there is no further whole frame.
qsizetype readNextAmrFrame(const uchar *data, qsizetype position, qsizetype length, uchar *frame, int frameSize,
                           uchar headerByte);

// Appends the 48-byte WAV header for `frameCount` decoded frames.
void writeWavHeader(QByteArray &output, int frameCount);

// The samples of a recording (CAF, WAV or bare PCM) encoded as AMR; nothing
// when there are no samples.
std::optional<QByteArray> encodeCafToAmr(const QByteArray &data, int channels, int bitsPerSample);
std::optional<QByteArray> encodeCafToAmr(const QByteArray &data, int channels, int bitsPerSample, QStringList *log);

// "#!AMR\n" and one 12.2 kbit/s frame per whole block of 160 samples.
QByteArray encodePcmToAmr(const uchar *samples, qsizetype byteCount, int channels, int bitsPerSample);

// One block of 160 samples from `input` into `output`, the channels averaged
// (1 channel of 16 bits: the next 320 bytes copied); returns the bytes
// consumed, 0 for a layout it cannot read. The caller guarantees that a whole
// block (pcmFrameBytes) is there.
int downmixPcmFrame(short *output, const uchar *input, int channels, int bitsPerSample);

// Bytes a whole block of 160 samples takes in that layout, 0 when unsupported.
int pcmFrameBytes(int channels, int bitsPerSample);

// Offset of the audio in a CAF file, 0 when the bytes are no CAF file of the
// expected shape ("desc", "free", "data").
qsizetype findCafAudioData(const QByteArray &bytes);

// Eight bytes as a big-endian unsigned number; the caller guarantees 8 bytes.
quint64 readBigEndian64(const uchar *bytes);
