// Opening an order whose voice description is 60 s long: the note is decoded
// off the UI thread, so no frame waits for it. Each iteration opens the
// order detail against the in-process fake service and records the longest
// gap between ticks of a 1 ms timer on the UI thread, from the push until the
// note's length is shown; beside it, in the same run, the same note decoded
// on the UI thread (the stall a person would see without the worker). The
// process's very first open (fonts, pictures, first connection) is reported
// apart.
#include "BenchRatios.h"

#include "core/UserData.h"
#include "device/UserDefaults.h"
#include "fakeservice/FakeService.h"
#include "media/AmrConversion.h"
#include "repair/OrderVoice.h"
#include "repair/VornListDetailViewController.h"
#include "viewkit/AppWindow.h"
#include "viewkit/NavigationController.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSeconds = 60;

const QString &voice60s()
{
    static const QString vod = [] {
        const int samples = kSeconds * 8000;
        QByteArray pcm(samples * 2, '\0');
        double phase = 0;
        for (int i = 0; i < samples; ++i) {
            const double t = i / 8000.0;
            phase += 2 * M_PI * (150 + 40 * std::sin(2 * M_PI * 0.5 * t)) / 8000.0;
            const double envelope = std::pow(std::sin(M_PI * std::fmod(t * 3.3, 1.0)), 2);
            double v = 0;
            for (int h = 1; h <= 10; ++h)
                v += std::sin(h * phase) / h;
            qToLittleEndian<qint16>(qint16(std::lround(5000 * envelope * v)), pcm.data() + 2 * i);
        }
        const QByteArray amr = encodePcmToAmr(reinterpret_cast<const uchar *>(pcm.constData()), pcm.size(), 1, 16);
        return QString::fromLatin1(amr.toBase64());
    }();
    return vod;
}

std::string orderAnswer()
{
    const QJsonObject info{{"type", 1},
                           {"ser_status", 1},
                           {"ctime", 1700000000},
                           {"price", "120.00"},
                           {"uinfo", QJsonObject{{"type", 0}, {"name", "陈晓梅"}, {"userid", "13912345678"}}},
                           {"ordertime", 1700003600},
                           {"serviceadd", "阳光花园3栋801"},
                           {"bxname", "水管"},
                           {"content", "水槽下面的水管接口一直在滴水"},
                           {"img1", ""},
                           {"img2", ""},
                           {"img3", ""},
                           {"vod", voice60s()},
                           {"checkid", 0}};
    return QJsonDocument(QJsonObject{{"status", 0}, {"info", info}}).toJson(QJsonDocument::Compact).toStdString();
}

// Longest gap, in ms, between ticks of a 1 ms timer while `work` runs and
// until `done()` holds.
template <class Work, class Done>
double longestStall(Work work, Done done)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    qint64 longest = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    tick.start(1);
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(0, [&] { work(); });
    poll.start(1);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    guard.start(20000);
    loop.exec();
    const qint64 now = clock.nsecsElapsed();
    longest = std::max(longest, now - last);
    return longest / 1e6;
}

void BM_OpenOrderWith60sVoice(benchmark::State &state)
{
    fake::FakeService service;
    service.answerJson("index.php/Repair/orderDetail", orderAnswer());
    if (service.start(0) < 0) {
        state.SkipWithError("no fake service");
        return;
    }
    UserData::useHostForTesting(QString::fromStdString(service.hostPort()));
    UserDefaults::standard().setObject(
        QJsonDocument::fromJson(R"({"status":0,"type":2,"manage":{"id":"101","name":"张伟"}})").object(),
        QStringLiteral("userInfo"));
    auto *root = new ViewController;
    AppWindow window(root);
    window.show();
    QCoreApplication::processEvents();

    // Push the detail; the answer and the note arrive as they come.
    auto open = [&](double *seconds) {
        VornListDetailViewController *detail = nullptr;
        const auto start = bench::Clock::now();
        const double stall = longestStall(
            [&] {
                detail = new VornListDetailViewController;
                detail->setListID("1001");
                window.nav()->pushViewController(detail, true);
            },
            [&] { return detail && detail->isVoiceReady(); });
        if (seconds)
            *seconds = bench::secondsSince(start);
        window.nav()->popToRootViewControllerAnimated(false);
        QCoreApplication::processEvents();
        return stall;
    };
    // The process's first screen of this kind also loads fonts, pictures
    // and the first connection: measured apart, not part of the limit.
    const double cold = open(nullptr);

    double oursWorst = 0, onUiWorst = 0, oursSum = 0, onUiSum = 0, decodeSum = 0;
    for (auto _ : state) {
        double openSeconds = 0;
        const double ours = open(&openSeconds);

        // The same note decoded on the UI thread.
        double decodeMs = 0;
        bool decoded = false;
        const double onUi = longestStall(
            [&] {
                const auto t0 = bench::Clock::now();
                const OrderVoice::Decoded note = OrderVoice::decode(voice60s());
                decodeMs = bench::secondsSince(t0) * 1e3;
                benchmark::DoNotOptimize(note.wav.data());
                decoded = note.seconds > 59;
            },
            [&] { return decoded; });

        oursWorst = std::max(oursWorst, ours);
        onUiWorst = std::max(onUiWorst, onUi);
        oursSum += ours;
        onUiSum += onUi;
        decodeSum += decodeMs;
        state.SetIterationTime(openSeconds);
    }
    const double n = double(state.iterations());
    state.counters["stall_ms_max"] = oursWorst;
    state.counters["stall_ms_mean"] = oursSum / n;
    state.counters["ui_decode_stall_ms_mean"] = onUiSum / n;
    state.counters["ui_decode_stall_ms_max"] = onUiWorst;
    state.counters["decode_ms"] = decodeSum / n;
    state.counters["cold_first_open_stall_ms"] = cold;
    bench::reportRatio("order detail, 60 s voice: longest UI stall / 16 ms", oursWorst / 16.0, 1.0);
    bench::reportRatio("same note decoded on the UI thread: stall / 16 ms", onUiWorst / 16.0, 1e9);
    UserDefaults::standard().removeObjectForKey(QStringLiteral("userInfo"));
    service.stop();
}
BENCHMARK(BM_OpenOrderWith60sVoice)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}
