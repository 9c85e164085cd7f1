// Writes the app's short sounds as 16-bit 8 kHz mono WAV files.
// Build and run by hand (not part of the app build):
//   g++ -std=c++20 -O2 -o /tmp/make_sounds tools/artwork/make_sounds.cpp
//   /tmp/make_sounds resources/sounds
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {
constexpr int kRate = 8000;
constexpr double kPi = 3.14159265358979323846;

struct Note
{
    double freq; // Hz; 0 is a rest
    double seconds;
    double level;    // 0..1
    double overtone; // share of the second harmonic, for a brighter tone
};

// Notes one after another, each with a short attack and an exponential
// decay, so no note starts or ends with a click.
std::vector<int16_t> render(const std::vector<Note> &notes)
{
    std::vector<int16_t> out;
    for (const Note &n : notes) {
        const int count = int(n.seconds * kRate);
        for (int i = 0; i < count; ++i) {
            const double t = double(i) / kRate;
            const double attack = std::min(1.0, t / 0.006);
            const double release = std::min(1.0, double(count - i) / (0.01 * kRate));
            const double env = attack * release * std::exp(-3.0 * t / n.seconds);
            double v = 0;
            if (n.freq > 0)
                v = std::sin(2 * kPi * n.freq * t) + n.overtone * std::sin(4 * kPi * n.freq * t);
            v *= n.level * env / (1 + n.overtone);
            out.push_back(int16_t(std::lround(std::clamp(v, -1.0, 1.0) * 30000)));
        }
    }
    return out;
}

// A buzz standing in for the vibration motor: a low square-ish hum in pulses.
std::vector<int16_t> buzz()
{
    std::vector<int16_t> out;
    const int count = int(0.45 * kRate);
    for (int i = 0; i < count; ++i) {
        const double t = double(i) / kRate;
        const bool on = std::fmod(t, 0.15) < 0.11;
        const double edge = std::min({1.0, t / 0.005, double(count - i) / 40.0});
        const double v = on ? std::tanh(3 * std::sin(2 * kPi * 160 * t)) * 0.45 * edge : 0.0;
        out.push_back(int16_t(std::lround(v * 30000)));
    }
    return out;
}

void put32(std::FILE *f, uint32_t v)
{
    const unsigned char b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    std::fwrite(b, 1, 4, f);
}

void put16(std::FILE *f, uint16_t v)
{
    const unsigned char b[2] = {uint8_t(v), uint8_t(v >> 8)};
    std::fwrite(b, 1, 2, f);
}

bool writeWav(const std::string &path, const std::vector<int16_t> &samples)
{
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const uint32_t data = uint32_t(samples.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    put32(f, 36 + data);
    std::fwrite("WAVEfmt ", 1, 8, f);
    put32(f, 16);
    put16(f, 1); // PCM
    put16(f, 1); // mono
    put32(f, kRate);
    put32(f, kRate * 2);
    put16(f, 2);
    put16(f, 16);
    std::fwrite("data", 1, 4, f);
    put32(f, data);
    for (int16_t s : samples)
        put16(f, uint16_t(s));
    return std::fclose(f) == 0;
}
}

int main(int argc, char **argv)
{
    const std::string dir = argc > 1 ? argv[1] : ".";
    // Pitches: C5 523.25, E5 659.25, G5 783.99, A5 880, C6 1046.5, E6 1318.5.
    const struct
    {
        const char *name;
        std::vector<int16_t> samples;
    } sounds[] = {
        // A new order: two bright rising calls.
        {"HaveNewListPick", render({{880, 0.12, 0.8, 0.3},
                                    {1318.5, 0.18, 0.8, 0.3},
                                    {0, 0.06, 0, 0},
                                    {880, 0.12, 0.8, 0.3},
                                    {1318.5, 0.3, 0.8, 0.3}})},
        // Going on duty: three rising notes.
        {"BeginPickList", render({{523.25, 0.12, 0.7, 0.2}, {659.25, 0.12, 0.7, 0.2}, {783.99, 0.3, 0.7, 0.2}})},
        // Going off duty: the same notes falling.
        {"StopPickList", render({{783.99, 0.12, 0.7, 0.2}, {659.25, 0.12, 0.7, 0.2}, {523.25, 0.3, 0.7, 0.2}})},
        // An order grabbed: a quick major arpeggio up to C6.
        {"PickListSucceed",
         render(
             {{523.25, 0.08, 0.7, 0.2}, {659.25, 0.08, 0.7, 0.2}, {783.99, 0.08, 0.7, 0.2}, {1046.5, 0.36, 0.7, 0.2}})},
        // An order missed: two low falling tones.
        {"PickListFail", render({{392, 0.18, 0.75, 0.5}, {261.63, 0.4, 0.75, 0.5}})},
        // The short alert tone.
        {"system_1007", render({{1046.5, 0.07, 0.7, 0.1}, {1318.5, 0.07, 0.7, 0.1}, {1568, 0.25, 0.7, 0.1}})},
        {"system_4095", buzz()},
    };
    for (const auto &s : sounds) {
        const std::string path = dir + "/" + s.name + ".wav";
        if (!writeWav(path, s.samples)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%s: %.2f s\n", path.c_str(), double(s.samples.size()) / kRate);
    }
    return 0;
}
