// The owners' directory search over 5,000 owners in 100 buildings, one search
// per keystroke as a query is typed, timed against a plain linear scan of the
// same texts (every building name, number and room searched in full) in the
// same run, alternating. The slowest keystroke must stay within a frame.
#include "BenchRatios.h"

#include "desk/ContactsDirectory.h"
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
    double oursTotal = 0;
    double scanTotal = 0;
    double slowestMs = 0;
    int round = 0;
    for (auto _ : state) {
        double ours = 0;
        double scan = 0;
        for (const QString &key : keys) {
            for (int pass = 0; pass < 2; ++pass) {
                const auto start = bench::Clock::now();
                if ((pass == 0) == (round % 2 == 0)) {
                    const ContactsDirectoryModel result = ContactsDirectory::search(d, key);
                    benchmark::DoNotOptimize(result.volist.size());
                    const double t = bench::secondsSince(start);
                    ours += t;
                    slowestMs = std::max(slowestMs, t * 1e3);
                } else {
                    benchmark::DoNotOptimize(linearScan(d, key));
                    scan += bench::secondsSince(start);
                }
            }
        }
        ++round;
        oursTotal += ours;
        scanTotal += scan;
        state.SetIterationTime(ours);
    }
    const double searches = double(state.iterations()) * double(keys.size());
    state.counters["search_ms"] = oursTotal / searches * 1e3;
    state.counters["scan_ms"] = scanTotal / searches * 1e3;
    state.counters["slowest_ms"] = slowestMs;
    state.counters["ratio"] = oursTotal / scanTotal;
    bench::reportRatio("directory search / plain linear scan, 5,000 owners", oursTotal / scanTotal, 2.0);
    bench::reportRatio("directory search: slowest keystroke / 16 ms", slowestMs / kFrameMs, 1.0);
}
BENCHMARK(BM_DirectorySearchPerKeystroke)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}
