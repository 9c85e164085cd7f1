/*
 * Turns the server's base64 AMR note into WAV bytes and a length in seconds, and formats that
 * length as text. Each failure along the way returns an empty Decoded instead of an error.
 */
#include "repair/OrderVoice.h"

#include "media/AmrConversion.h"
#include "media/AudioPlay.h"

#include <cmath>

OrderVoice::Decoded OrderVoice::decode(const QString &vodBase64)
{
    Decoded out;
    // Base64 is 4 characters for 3 bytes.
    if (vodBase64.isEmpty() || vodBase64.size() / 4 * 3 > kMaxAmrBytes)
        return out;
    const auto amr = QByteArray::fromBase64Encoding(vodBase64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!amr || amr.decoded.isEmpty())
        return out;
    const std::optional<QByteArray> wav = decodeAmrToWav(amr.decoded);
    if (!wav)
        return out;
    out.seconds = AudioPlay::audioPlayTimeForData(*wav);
    // Bytes that are no playable WAV (AMR without a readable frame) play nothing.
    if (out.seconds > 0)
        out.wav = *wav;
    return out;
}

QString OrderVoice::lengthText(double seconds)
{
    // NaN, infinity and negative lengths show as 0''; 5.9 shows as 5''.
    const double whole = std::isfinite(seconds) && seconds > 0 ? std::floor(seconds) : 0;
    return QString::number(qint64(whole)) + QStringLiteral("''");
}
