#pragma once

#include <QByteArray>
#include <QString>

// An order's voice description: base64 of AMR data from the server, made
// playable. Decoding a long note takes longer than a frame, so screens run
// decode() on a worker thread.
namespace OrderVoice {

// Larger notes are refused unread: 120 s of the largest AMR frames is
// under 200 KB.
constexpr qsizetype kMaxAmrBytes = 1024 * 1024;

struct Decoded
{
    QByteArray wav;     // empty when the note cannot be played
    double seconds = 0; // 0 when it cannot be read
};

Decoded decode(const QString &vodBase64);

// "5''": whole seconds, the fraction dropped.
QString lengthText(double seconds);

}
