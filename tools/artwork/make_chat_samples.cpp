// Makes the sample service's chat media: voice notes from a sound synthesised
// here (a voiced glide with vowel-like formants under syllable envelopes),
// encoded to AMR by the app's own encoder, two photos and three residents'
// pictures, all drawn here.
// Build (from the checkout):
//   g++ -std=c++20 -fPIC -Isrc tools/artwork/make_chat_samples.cpp src/media/AmrConversion.cpp src/media/WavFile.cpp \
//       src/device/Log.cpp $(pkg-config --cflags --libs Qt6Gui opencore-amrnb) -o make_chat_samples
// Run:   QT_QPA_PLATFORM=offscreen ./make_chat_samples tools/sample
#include "media/AmrConversion.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtEndian>

#include <cmath>

namespace {

// Samples of 8000 Hz 16-bit mono: `seconds` of syllables at `basePitch`.
QByteArray voice(double seconds, double basePitch, unsigned seed)
{
    // n is the sample count at 8000 Hz, and each sample takes two bytes, written little-endian
    // below.
    const int n = int(seconds * 8000);
    QByteArray out(n * 2, '\0');
    double phase = 0;
    // Formant pairs of a few vowels; each syllable takes one.
    const double formants[4][2] = {{730, 1090}, {270, 2290}, {570, 840}, {440, 1020}};
    for (int i = 0; i < n; ++i) {
        const double t = i / 8000.0;
        // Syllables come 3.3 per second; the whole part of `syllable` numbers them and the
        // fraction is the position within one.
        const double syllable = t * 3.3;
        // The hash spreads syllable numbers and the seed over the four vowels, so every sample of
        // one syllable gets the same vowel.
        const int vowel = int((unsigned(syllable) * 2654435761u + seed) >> 7) % 4;
        // A slow 0.4 Hz swing of up to 12% around the base pitch, plus a fall of up to 8% across
        // each syllable.
        const double pitch = basePitch * (1 + 0.12 * std::sin(2 * M_PI * 0.4 * t) - 0.08 * std::fmod(syllable, 1.0));
        // Summing the phase step by step keeps the wave continuous while the pitch changes.
        phase += 2 * M_PI * pitch / 8000.0;
        const double within = std::fmod(syllable, 1.0);
        // The first three quarters of each syllable are voiced and the last quarter is silent; at
        // within 0.3 the envelope is sin(0.4π)^0.6, about 0.97.
        const double envelope = within < 0.75 ? std::pow(std::sin(M_PI * within / 0.75), 0.6) : 0.0;
        double v = 0;
        // Harmonics stop below 3600 Hz, under the 4000 Hz limit of 8000 Hz sampling; at pitch 210
        // that is 17 harmonics.
        for (int h = 1; h * pitch < 3600; ++h) {
            const double f = h * pitch;
            double gain = 0;
            for (const double centre : formants[vowel]) {
                // Each formant boosts harmonics close to it through a bell curve about 110 Hz
                // wide; the 0.15 floor keeps distant harmonics audible.
                const double d = (f - centre) / 110.0;
                gain += std::exp(-d * d);
            }
            v += (0.15 + gain) * std::sin(h * phase) / std::sqrt(double(h));
        }
        // Ramps over the first and last 0.05 s, so the clip starts and ends at silence.
        const double fade = std::min(1.0, std::min(t, seconds - t) * 20);
        // Clamping to ±32000 keeps the scaled value inside the qint16 range.
        const auto s = qint16(std::lround(std::clamp(2600 * envelope * fade * v, -32000.0, 32000.0)));
        qToLittleEndian<qint16>(s, out.data() + 2 * i);
    }
    return out;
}

void writeAmr(const QString &path, double seconds, double pitch, unsigned seed)
{
    const QByteArray pcm = voice(seconds, pitch, seed);
    // The PCM bytes and their byte count go to the app's encoder, which returns the AMR data.
    const QByteArray amr = encodePcmToAmr(reinterpret_cast<const uchar *>(pcm.constData()), pcm.size(), 1, 16);
    QFile f(path);
    // If the file cannot be opened, nothing is written and no error is reported.
    if (f.open(QIODevice::WriteOnly))
        f.write(amr);
}

void photoLeak(const QString &path)
{
    // RGB32 has no alpha, so the gradient fill covers every pixel.
    QImage img(480, 320, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient wall(0, 0, 0, 320);
    wall.setColorAt(0, QColor(236, 230, 218));
    wall.setColorAt(1, QColor(205, 198, 186));
    p.fillRect(img.rect(), wall);
    p.setPen(QPen(QColor(120, 120, 125), 14, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(40, 90, 440, 90);
    p.drawLine(300, 90, 300, 300);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(80, 140, 210, 190));
    // Six drops run down the vertical pipe, moving right by 6 pixels on every other drop.
    for (int i = 0; i < 6; ++i)
        p.drawEllipse(QPointF(300 + (i % 2) * 6, 120 + 28 * i), 4, 7);
    p.setBrush(QColor(80, 140, 210, 90));
    p.drawEllipse(QRectF(240, 285, 130, 24));
    // The painter is ended so the image is no longer being painted when it is saved.
    p.end();
    img.save(path, "JPEG", 85);
}

void photoDoor(const QString &path, int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(img.rect(), QColor(190, 214, 232));
    p.setBrush(QColor(150, 95, 60));
    p.setPen(QPen(QColor(90, 55, 35), 4));
    // The door runs from 0.2h to the bottom edge; the knob and the border use fixed pixel sizes
    // and do not scale with w and h.
    p.drawRect(QRectF(w * 0.25, h * 0.2, w * 0.5, h * 0.8));
    p.setBrush(QColor(240, 200, 80));
    p.drawEllipse(QPointF(w * 0.66, h * 0.62), 8, 8);
    p.setBrush(QColor(60, 60, 60));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(w * 0.42, h * 0.4, w * 0.16, h * 0.1), 4, 4);
    p.end();
    img.save(path, "JPEG", 85);
}

void resident(const QString &path, const QColor &colour, const QColor &hair)
{
    QImage img(80, 80, QImage::Format_ARGB32_Premultiplied);
    img.fill(colour);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 224, 189));
    p.drawEllipse(QRectF(22, 16, 36, 40));
    // The body reaches y 98 on the 80-pixel image, so the image edge cuts it off.
    p.drawRoundedRect(QRectF(12, 58, 56, 40), 20, 20);
    p.setBrush(hair);
    QPainterPath top;
    top.moveTo(20, 36);
    top.cubicTo(18, 6, 62, 6, 60, 36);
    top.cubicTo(52, 24, 30, 22, 20, 36);
    p.drawPath(top);
    p.end();
    // The format comes from the path's .png suffix.
    img.save(path);
}

}

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString root = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("tools/sample");
    // Both subfolders are created first, because neither QFile nor QImage::save creates missing
    // folders.
    QDir().mkpath(root + "/chat");
    QDir().mkpath(root + "/images/residents");
    writeAmr(root + "/chat/voice-short.amr", 2.4, 210, 3);
    writeAmr(root + "/chat/voice-medium.amr", 6.8, 180, 11);
    writeAmr(root + "/chat/voice-long.amr", 14.5, 130, 29);
    photoLeak(root + "/chat/photo-leak.jpg");
    photoDoor(root + "/chat/photo-door.jpg", 300, 400);
    resident(root + "/images/residents/wang.png", QColor(255, 214, 170), QColor(120, 120, 120));
    resident(root + "/images/residents/chen.png", QColor(190, 220, 255), QColor(40, 30, 25));
    resident(root + "/images/residents/zhao.png", QColor(200, 235, 190), QColor(70, 50, 30));
    return 0;
}
