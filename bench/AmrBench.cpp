// Our framing and WAV work around the codec must cost next to nothing: each
// conversion of a 120 s note is timed against the bare opencore calls on the
// same frames, alternating within one run.
#include "BenchRatios.h"

#include "media/AmrConversion.h"

#include <benchmark/benchmark.h>
#include <opencore-amrnb/interf_dec.h>
#include <opencore-amrnb/interf_enc.h>

#include <QByteArray>
#include <QtEndian>

#include <cmath>
#include <vector>

namespace {

// Two minutes of audio at 8000 Hz, in frames of 160 samples: 50 frames a second, so 6,000 frames
// in all.
constexpr int kSeconds = 120;
constexpr int kFrames = kSeconds * 50;

// Voiced speech with pauses: a gliding pitch with harmonics, a syllable
// envelope and a little noise, 16-bit mono at 8000 Hz.
const QByteArray &speechPcm()
{
    // Built once, on first call, and shared by speechAmr and the encode benchmark, so making the
    // signal is never part of a timed side.
    static const QByteArray pcm = [] {
        // 6,000 frames × 160 = 960,000 samples, which is 1,920,000 bytes of 16-bit PCM.
        const int samples = kFrames * 160;
        QByteArray out(samples * 2, '\0');
        double phase = 0;
        // A fixed seed for a linear congruential step, so every run gets the same samples.
        quint32 noise = 12345;
        for (int i = 0; i < samples; ++i) {
            const double t = i / 8000.0;
            // Two slow sines move the pitch between 120−60−20 = 40 Hz and 120+60+20 = 200 Hz.
            const double pitch = 120 + 60 * std::sin(2 * M_PI * 0.4 * t) + 20 * std::sin(2 * M_PI * 2.3 * t);
            // The phase is summed step by step rather than taken as pitch × t, so a changing pitch
            // does not make the wave jump.
            phase += 2 * M_PI * pitch / 8000.0;
            const double syllable = std::fmod(t * 3.7, 1.0);
            // The last 0.8 s of every 6 s is held near silence at 0.02 as a pause; otherwise a
            // squared sine rises and falls 3.7 times a second.
            const double envelope = std::fmod(t, 6.0) > 5.2 ? 0.02 : std::pow(std::sin(M_PI * syllable), 2);
            double v = 0;
            for (int h = 1; h <= 12; ++h)
                v += std::sin(h * phase) * (1.0 / h) * (1 + 0.5 * std::sin(h * 0.9 + t));
            noise = noise * 1664525u + 1013904223u;
            // The top 24 bits are mapped to [−0.5, 0.5) and then scaled, so the noise stays within
            // ±0.04.
            const double n = (double(noise >> 8) / double(1 << 24) - 0.5) * 0.08;
            qToLittleEndian<qint16>(qint16(std::lround(6000 * (envelope * v + n))), out.data() + 2 * i);
        }
        return out;
    }();
    return pcm;
}

const QByteArray &speechAmr()
{
    // Encoded through our own conversion, so the decode benchmark starts from what that conversion
    // writes.
    static const QByteArray amr =
        encodePcmToAmr(reinterpret_cast<const uchar *>(speechPcm().constData()), speechPcm().size(), 1, 16);
    return amr;
}

// The encoder alone: one encoder per note, the samples handed over in place.
size_t encodeDirect(const QByteArray &pcm, std::vector<unsigned char> &out)
{
    // The samples are read in place as shorts, without building any copy.
    const auto *samples = reinterpret_cast<const short *>(pcm.constData());
    // The argument 0 turns the encoder's DTX off.
    void *encoder = Encoder_Interface_init(0);
    size_t written = 0;
    for (int f = 0; f < kFrames; ++f)
        written += size_t(Encoder_Interface_Encode(encoder, MR122, samples + 160 * f, out.data() + written, 0));
    Encoder_Interface_exit(encoder);
    return written;
}

// The decoder alone: the 32-byte frames decoded where they lie.
size_t decodeDirect(const QByteArray &amr, std::vector<short> &out)
{
    // Skips the 6-byte header that comes before the frames: the layout BM_DecodeAmrToWav120s
    // checks before this runs.
    const auto *frames = reinterpret_cast<const unsigned char *>(amr.constData()) + 6;
    void *decoder = Decoder_Interface_init();
    for (int f = 0; f < kFrames; ++f)
        Decoder_Interface_Decode(decoder, frames + 32 * f, out.data() + 160 * f, 0);
    Decoder_Interface_exit(decoder);
    // This is the buffer's size, always kFrames × 160 here, not a count the decoder reports.
    return out.size();
}

// Each iteration is one pair, and the order of the two sides alternates from pair to pair. The
// iteration time given to the benchmark is our side's alone, and the median ratio is what is held
// to `limit`.
template <typename Ours, typename Direct>
void paired(benchmark::State &state, const std::string &name, double limit, Ours ours, Direct direct)
{
    bench::Pairs pairs;
    for (auto _ : state)
        state.SetIterationTime(pairs.time(ours, direct));
    state.counters["ours_ms"] = pairs.oursMedian() * 1e3;
    state.counters["direct_ms"] = pairs.theirsMedian() * 1e3;
    state.counters["ratio"] = pairs.ratio();
    bench::reportRatio(name, pairs, limit);
}

void BM_EncodePcmToAmr120s(benchmark::State &state)
{
    const QByteArray &pcm = speechPcm();
    // Allocated once, outside the pairs, so the bare side times no allocation. Our side's
    // QByteArray is allocated inside its timed call.
    std::vector<unsigned char> direct(size_t(kFrames) * 32);
    paired(
        state, "encodePcmToAmr / bare encoder (120 s)", 1.1,
        [&] {
            QByteArray amr = encodePcmToAmr(reinterpret_cast<const uchar *>(pcm.constData()), pcm.size(), 1, 16);
            benchmark::DoNotOptimize(amr.data());
        },
        [&] {
            size_t written = encodeDirect(pcm, direct);
            benchmark::DoNotOptimize(written);
            benchmark::DoNotOptimize(direct.data());
        });
}
// Manual time, so the framework counts the paired figure and not its own loop, over at least 3 s
// of pairs.
BENCHMARK(BM_EncodePcmToAmr120s)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_DecodeAmrToWav120s(benchmark::State &state)
{
    const QByteArray &amr = speechAmr();
    // Without this layout, decodeDirect's 32-byte stride would read the wrong bytes, so the
    // benchmark is skipped.
    if (amr.size() != 6 + kFrames * 32) {
        state.SkipWithError("encoder did not give 32-byte frames");
        return;
    }
    // 160 samples for each of the 6,000 frames, allocated once outside the pairs.
    std::vector<short> direct(size_t(kFrames) * 160);
    paired(
        state, "decodeAmrToWav / bare decoder (120 s)", 1.1,
        [&] {
            std::optional<QByteArray> wav = decodeAmrToWav(amr);
            benchmark::DoNotOptimize(wav->data());
        },
        [&] {
            size_t n = decodeDirect(amr, direct);
            benchmark::DoNotOptimize(n);
            benchmark::DoNotOptimize(direct.data());
        });
}
BENCHMARK(BM_DecodeAmrToWav120s)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

}
