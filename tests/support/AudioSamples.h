#pragma once

#include <QByteArray>
#include <QtEndian>

#include <cmath>
#include <vector>

// Bytes for the tests of voice notes and of what reads them.
namespace testsupport {

// Voiced speech-like samples: a gliding pitch with harmonics under a
// syllable envelope, 16-bit little-endian mono at 8000 Hz.
inline QByteArray speechLikePcm(int samples)
{
    QByteArray out(samples * 2, '\0');
    double phase = 0;
    for (int i = 0; i < samples; ++i) {
        const double t = i / 8000.0;
        const double pitch = 140 + 40 * std::sin(2 * M_PI * 0.7 * t);
        phase += 2 * M_PI * pitch / 8000.0;
        const double envelope = 0.25 + 0.75 * std::pow(std::sin(M_PI * std::fmod(t * 3.1, 1.0)), 2);
        double v = 0;
        for (int h = 1; h <= 8; ++h)
            v += std::sin(h * phase) / h;
        const auto s = qint16(std::lround(4000 * envelope * v));
        qToLittleEndian<qint16>(s, out.data() + 2 * i);
    }
    return out;
}

// A copy whose bytes end exactly at the end of its heap block, so that the
// address sanitizer sees any read past the end (a QByteArray keeps a
// terminating zero behind its data).
class ExactBytes
{
public:
    explicit ExactBytes(const QByteArray &bytes) : storage_(bytes.begin(), bytes.end()) {}
    QByteArray view() const
    {
        return QByteArray::fromRawData(reinterpret_cast<const char *>(storage_.data()), qsizetype(storage_.size()));
    }
    const uchar *data() const { return storage_.data(); }
    qsizetype size() const { return qsizetype(storage_.size()); }

private:
    std::vector<uchar> storage_;
};

}
