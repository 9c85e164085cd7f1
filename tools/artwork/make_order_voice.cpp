// Writes the sample order's voice description: a few seconds of synthesised
// speech-like sound (a gliding voiced pitch with harmonics under syllable
// envelopes), encoded as AMR by the app's own conversion.
// Build and run by hand (not part of the app build), from the checkout:
//   g++ -std=c++20 -O2 -fPIC -Isrc tools/artwork/make_order_voice.cpp src/media/AmrConversion.cpp \
//       src/media/WavFile.cpp src/device/Log.cpp $(pkg-config --cflags --libs Qt6Core opencore-amrnb) \
//       -o /tmp/make_order_voice
//   /tmp/make_order_voice tools/sample/voice/order-voice.amr 6
#include "media/AmrConversion.h"

#include <QByteArray>
#include <QFile>
#include <QtEndian>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {
constexpr int kRate = 8000;

QByteArray speech(double seconds)
{
    const int samples = int(seconds * kRate);
    QByteArray out(samples * 2, '\0');
    double phase = 0;
    for (int i = 0; i < samples; ++i) {
        const double t = double(i) / kRate;
        // Syllables of about 0.28 s with short pauses between phrases.
        const double syllable = std::fmod(t, 0.28) / 0.28;
        const double phrase = std::fmod(t, 1.9) < 1.6 ? 1.0 : 0.0;
        const double envelope = phrase * std::pow(std::sin(M_PI * syllable), 1.5);
        const double pitch = 165 + 35 * std::sin(2 * M_PI * 0.45 * t) + 12 * std::sin(2 * M_PI * 3.1 * t);
        phase += 2 * M_PI * pitch / kRate;
        // Formant-like weighting of the harmonics changes per syllable.
        const int vowel = int(t / 0.28) % 3;
        double v = 0;
        for (int h = 1; h <= 12; ++h) {
            const double f = h * pitch;
            const double f1 = vowel == 0 ? 700 : vowel == 1 ? 400 : 300;
            const double f2 = vowel == 0 ? 1200 : vowel == 1 ? 2000 : 900;
            const double weight =
                std::exp(-std::pow((f - f1) / 250, 2)) + 0.6 * std::exp(-std::pow((f - f2) / 300, 2)) + 0.08;
            v += weight * std::sin(h * phase);
        }
        const auto s = qint16(std::lround(std::clamp(5200 * envelope * v, -32000.0, 32000.0)));
        qToLittleEndian<qint16>(s, out.data() + 2 * i);
    }
    return out;
}
}

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_order_voice <out.amr> [seconds]\n");
        return 2;
    }
    const double seconds = argc > 2 ? std::atof(argv[2]) : 6;
    const QByteArray pcm = speech(seconds);
    const QByteArray amr = encodePcmToAmr(reinterpret_cast<const uchar *>(pcm.constData()), pcm.size(), 1, 16);
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly) || file.write(amr) != amr.size()) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("%s: %lld bytes, %.1f s\n", argv[1], static_cast<long long>(amr.size()), seconds);
    return 0;
}
