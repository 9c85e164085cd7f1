#pragma once

#include <QByteArray>
#include <optional>

// What a RIFF/WAVE file says about its samples. Offsets are into the bytes
// handed to parseWav; the sample range always lies inside them.
struct WavInfo
{
    int formatTag = 0; // 1 integer PCM, 3 float
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    qsizetype dataOffset = 0;
    qsizetype dataLength = 0;
    double durationSeconds() const;
};

// Walks the chunks after the 12-byte RIFF header (4-byte id, 4-byte
// little-endian length, content padded to an even length). The bytes come
// from the server or from disk: every length is checked against what is
// there, a "data" chunk longer than the file is cut to the file (a recording
// whose header was never finished), and anything else malformed gives nothing.
// Without a usable "fmt " chunk the format fields stay 0.
std::optional<WavInfo> parseWav(const QByteArray &bytes);

// The WAV header our recorder writes: 44 bytes, "fmt " of 16, then "data".
QByteArray pcmWavHeader(int sampleRate, int channels, int bitsPerSample, quint32 dataLength);
