#include "BenchRatios.h"

#include "device/Log.h"
#include "device/OffThread.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <fstream>
#include <map>

namespace {
struct Ratio
{
    double value;
    double limit;
    int pairs; // 0: against a fixed budget
    double load;
};
std::map<std::string, Ratio> &ratios()
{
    static std::map<std::string, Ratio> r;
    return r;
}
// The one-minute load average when the figure was taken.
double loadAverage()
{
    std::ifstream in("/proc/loadavg");
    double load = -1;
    in >> load;
    return load;
}
}

void bench::reportRatio(const std::string &name, double ratio, double limit)
{
    ratios()[name] = Ratio{ratio, limit, 0, loadAverage()};
}

void bench::reportRatio(const std::string &name, const Pairs &pairs, double limit)
{
    ratios()[name] = Ratio{pairs.ratio(), limit, pairs.count(), loadAverage()};
}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Settings, data and caches of the run go to a folder of its own.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + "/cache").toUtf8());
    OffThread::shareHeaps(); // as the app does
    QApplication app(argc, argv);
    QApplication::setApplicationName("quorvel-bench");

    // Console lines would measure the terminal, not the code.
    Log::setSink([](const QString &) {});

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    if (!ratios().empty()) {
        std::printf("\nRatios measured in this run (two sides: median of per-pair ratios):\n");
        for (const auto &[name, r] : ratios()) {
            const std::string pairs = r.pairs ? std::to_string(r.pairs) + " pairs" : "budget";
            std::printf("  %-58s %6.3f  (limit %.2f)  %-4s  %-9s  load %.2f\n", name.c_str(), r.value, r.limit,
                        r.value <= r.limit ? "ok" : "OVER", pairs.c_str(), r.load);
        }
    }
    return 0;
}
