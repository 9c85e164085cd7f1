// The owners' directory search over 5,000 owners in 100 buildings, one search
// per keystroke as a query is typed, timed against a plain linear scan of the
// same texts (every building name, number and room searched in full) in the
// same run, alternating. The slowest keystroke must stay within a frame.
#include "BenchRatios.h"

#include "desk/ContactsLook.h"
#include "fakeservice/SampleDesk.h"

#include <benchmark/benchmark.h>

#include <QJsonDocument>
#include <QStringList>

#include <algorithm>

namespace {

constexpr int kBuildings = 100;
constexpr int kOwners = 50;
constexpr double kFrameMs = 16;

const ContactsDirectoryModel &directory()
{
    static const ContactsDirectoryModel d = JsonModel::fromJson<ContactsDirectoryModel>(
        QJsonDocument::fromJson(QByteArray::fromStdString(fake::sampleDirectoryAnswer(kBuildings, kOwners))).object());
    return d;
}

// What a person types: a number, a room and a building, one key at a time.
QStringList keystrokes()
{
    QStringList prefixes;
    for (const QString &query : {QStringLiteral("13900371234"), QStringLiteral("2单元305"), QStringLiteral("57栋")})
        for (qsizetype n = 1; n <= query.size(); ++n)
            prefixes << query.left(n);
    return prefixes;
}

// The plain scan: every text searched whole, matches counted.
int linearScan(const ContactsDirectoryModel &d, const QString &needle)
{
    int found = 0;
    for (const ContactsBuildingModel &b : d.volist) {
        if (b.balconyText().contains(needle))
            ++found;
        for (const ContactsMemberModel &m : b.list)
            if (m.userid.contains(needle) || m.address.contains(needle))
                ++found;
    }
    return found;
}

void BM_DirectorySearchPerKeystroke(benchmark::State &state)
{
    const ContactsDirectoryModel &d = directory();
    int owners = 0;
    for (const ContactsBuildingModel &b : d.volist)
        owners += int(b.list.size());
    if (d.volist.size() != kBuildings || owners != kBuildings * kOwners) {
        state.SkipWithError("the directory is not 5,000 owners in 100 buildings");
        return;
    }
    const QStringList keys = keystrokes();
    double slowestMs = 0;
    bench::Pairs pairs;
    for (auto _ : state) {
        // A pair is the whole typing, each side in turn.
        const double ours = pairs.run(
            [&] {
                double t = 0;
                for (const QString &key : keys) {
                    const auto start = bench::Clock::now();
                    const ContactsDirectoryModel result = ContactsLook::search(d, key);
                    benchmark::DoNotOptimize(result.volist.size());
                    const double one = bench::secondsSince(start);
                    t += one;
                    slowestMs = std::max(slowestMs, one * 1e3);
                }
                return t;
            },
            [&] {
                double t = 0;
                for (const QString &key : keys) {
                    const auto start = bench::Clock::now();
                    benchmark::DoNotOptimize(linearScan(d, key));
                    t += bench::secondsSince(start);
                }
                return t;
            });
        state.SetIterationTime(ours);
    }
    const double keystrokes = double(keys.size());
    state.counters["search_ms"] = pairs.oursMedian() / keystrokes * 1e3;
    state.counters["scan_ms"] = pairs.theirsMedian() / keystrokes * 1e3;
    state.counters["slowest_ms"] = slowestMs;
    state.counters["ratio"] = pairs.ratio();
    bench::reportRatio("directory search / plain linear scan, 5,000 owners", pairs, 2.0);
    bench::reportRatio("directory search: slowest keystroke / 16 ms", slowestMs / kFrameMs, 1.0);
}
BENCHMARK(BM_DirectorySearchPerKeystroke)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}
