// The code scanner against bare zbar, and the UI thread while a feed runs.
//
// Decoding: a 640x480 picture holding one QR code, from the frame arriving in
// the scanner's sink to codeFound on the UI thread (grey conversion, the
// worker thread and the hop back included), against zbar_scan_image alone on
// the same picture's grey pixels with the same four symbologies, alternating
// within one run.
//
// Stall: a 30 frames/s still feed of that picture runs with its preview on
// screen and every frame decoded (each report is resumed at once), while a
// 1 ms timer on the UI thread records the longest gap between its ticks in
// each 250 ms window. The same timer with no scanner runs next to it, pass by
// pass: this VM's host pauses the vCPU now and then (see ScrollBench.cpp),
// and on a loaded machine the thread waits for a core; such pauses land in
// some windows, while a stall of ours comes with every frame and so would
// show in all. The figure held to 8 ms is the median window's longest gap,
// the idle one next to it; the raw worst and the most UI-thread CPU time
// between two ticks (which waiting for a core does not lengthen) are
// reported too.
#include "BenchRatios.h"

#include "CodePictures.h"
#include "device/CameraFeed.h"
#include "device/CameraSink.h"
#include "device/CodeScanner.h"
#include "device/ZbarDecoder.h"
#include "viewkit/VideoPreview.h"

#include <benchmark/benchmark.h>
#include <zbar.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <ctime>
#include <vector>

namespace {

QImage qrPicture()
{
    const QImage code = CodePictures::qrCode(QStringLiteral("XG-001"), 6);
    return CodePictures::onPage(code, {640, 480}, {(640 - code.width()) / 2, (480 - code.height()) / 2});
}

// zbar as the scanner sets it up, used directly.
struct BareZbar
{
    zbar::zbar_image_scanner_t *scanner = zbar::zbar_image_scanner_create();
    BareZbar()
    {
        using namespace zbar;
        zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
        for (zbar_symbol_type_t type : {ZBAR_QRCODE, ZBAR_EAN13, ZBAR_EAN8, ZBAR_CODE128})
            zbar_image_scanner_set_config(scanner, type, ZBAR_CFG_ENABLE, 1);
        zbar_image_scanner_set_config(scanner, ZBAR_QRCODE, ZBAR_CFG_BINARY, 1);
    }
    ~BareZbar() { zbar::zbar_image_scanner_destroy(scanner); }

    int scan(const GreyImage &grey)
    {
        using namespace zbar;
        zbar_image_t *image = zbar_image_create();
        zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
        zbar_image_set_size(image, unsigned(grey.width), unsigned(grey.height));
        zbar_image_set_data(image, grey.pixels.constData(), (unsigned long)grey.pixels.size(), nullptr);
        const int found = zbar_scan_image(scanner, image);
        const zbar_symbol_t *symbol = zbar_image_first_symbol(image);
        benchmark::DoNotOptimize(symbol ? zbar_symbol_get_data(symbol) : nullptr);
        zbar_image_destroy(image);
        return found;
    }
};

void BM_ScanFrameToReport(benchmark::State &state)
{
    QTemporaryDir dir;
    const QImage picture = qrPicture();
    const QString feed = dir.filePath(QStringLiteral("qr.png"));
    picture.save(feed);
    CameraFeed::setFeedFile(feed);
    // Two frames, as a camera hands over a new one each time.
    const CameraFrame frames[2] = {CameraFrame::fromImage(picture), CameraFrame::fromImage(picture)};
    const GreyImage grey = ZbarDecoder::greyFromImage(picture);
    BareZbar bare;

    CodeScanner scanner;
    QEventLoop loop;
    bench::Clock::time_point reported;
    QString text;
    QObject::connect(&scanner, &CodeScanner::codeFound, &loop, [&](const QString &t) {
        reported = bench::Clock::now();
        text = t;
        loop.quit();
    });
    if (!scanner.start()) {
        state.SkipWithError("the feed did not start");
        return;
    }
    loop.exec(); // the feed's own first report; from now on the scanner waits

    double greyTotal = 0;
    int which = 0;
    bench::Pairs pairs;
    for (auto _ : state) {
        const double o = pairs.run(
            [&] {
                text.clear();
                // Resuming and handing over the frame in one go: the feed's
                // own frames wait behind this on the UI thread.
                scanner.resume();
                which = 1 - which;
                const auto start = bench::Clock::now();
                scanner.sink()->setFrame(frames[which]);
                loop.exec();
                return std::chrono::duration<double>(reported - start).count();
            },
            [&] {
                const auto start = bench::Clock::now();
                const int found = bare.scan(grey);
                const double b = bench::secondsSince(start);
                benchmark::DoNotOptimize(found);
                return b;
            });
        if (text != QStringLiteral("XG-001")) {
            state.SkipWithError("the scanner read something else");
            break;
        }
        state.SetIterationTime(o);
        // The grey conversion on its own, to see where the difference goes.
        const auto greyStart = bench::Clock::now();
        benchmark::DoNotOptimize(frames[which].grey().pixels.constData());
        greyTotal += bench::secondsSince(greyStart);
    }
    scanner.stop();
    CameraFeed::setFeedFile(QString());
    state.counters["ours_ms"] = pairs.oursMedian() * 1e3;
    state.counters["bare_zbar_ms"] = pairs.theirsMedian() * 1e3;
    state.counters["grey_ms"] = greyTotal / double(state.iterations()) * 1e3;
    state.counters["ratio"] = pairs.ratio();
    bench::reportRatio("QR 640x480: frame arrival to report / bare zbar_scan_image", pairs, 1.3);
}
BENCHMARK(BM_ScanFrameToReport)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

double threadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// One window of UI time: the longest wall gap between ticks of a 1 ms
// timer, and the most UI-thread CPU time between two ticks (the work that
// held the timer back, without any time the thread waited for a core).
struct Window
{
    double tick = 0;
    double tickCpu = 0;
};

// `count` consecutive windows of `ms` each, measured by one 1 ms timer.
std::vector<Window> tickWindows(int count, int ms)
{
    QEventLoop loop;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QElapsedTimer clock;
    qint64 last = 0;
    double lastCpu = threadCpuSeconds();
    std::vector<Window> windows(static_cast<size_t>(count));
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        const qint64 now = clock.nsecsElapsed();
        const double cpu = threadCpuSeconds();
        const size_t index = size_t(last / (qint64(ms) * 1000000));
        if (index >= windows.size()) {
            loop.quit();
            return;
        }
        Window &w = windows[index];
        w.tick = std::max(w.tick, double(now - last) * 1e-9);
        w.tickCpu = std::max(w.tickCpu, cpu - lastCpu);
        last = now;
        lastCpu = cpu;
    });
    clock.start();
    tick.start(1);
    loop.exec();
    return windows;
}

double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}
double median(const std::vector<double> &v)
{
    return percentile(v, 0.5);
}

// Counts the preview's paints, to show it is drawn while measured.
struct PaintCounter : QObject
{
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        count += event->type() == QEvent::Paint;
        return false;
    }
};

void BM_UiStallWhileFeedRuns(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString feed = dir.filePath(QStringLiteral("qr.png"));
    qrPicture().save(feed);
    CameraFeed::setFeedFile(feed);

    QWidget screen;
    screen.resize(375, 667);
    CodeScanner scanner;
    auto *preview = new VideoPreview(&screen);
    preview->follow(scanner.sink());
    preview->setGeometry(0, 64, 375, 603);
    screen.show();
    PaintCounter paints;
    preview->installEventFilter(&paints);
    int reports = 0;
    QObject::connect(&scanner, &CodeScanner::codeFound, &scanner, [&] {
        ++reports;
        scanner.resume();
    });
    // Short windows: the host's pauses land in some of them, a stall of
    // ours (it comes with every frame) would show in all.
    constexpr int kWindows = 20;
    constexpr int kWindowMs = 250;

    std::vector<double> feedGaps, idleGaps, feedCpu, idleCpu;
    for (auto _ : state) {
        // Idle first, then the feed, one pair per iteration.
        for (const Window &w : tickWindows(kWindows, kWindowMs)) {
            idleGaps.push_back(w.tick);
            idleCpu.push_back(w.tickCpu);
        }
        const int before = reports;
        paints.count = 0;
        scanner.start();
        tickWindows(1, 200); // the first frames and the preview's first paint
        double passWorst = 0;
        for (const Window &w : tickWindows(kWindows, kWindowMs)) {
            feedGaps.push_back(w.tick);
            feedCpu.push_back(w.tickCpu);
            passWorst = std::max(passWorst, w.tick);
        }
        scanner.stop();
        state.counters["reports_per_s"] = double(reports - before) / (kWindows * kWindowMs + 200) * 1000;
        state.counters["preview_paints_per_s"] = double(paints.count) / (kWindows * kWindowMs + 200) * 1000;
        paints.count = 0;
        state.SetIterationTime(passWorst);
    }
    CameraFeed::setFeedFile(QString());
    auto worst = [](const std::vector<double> &v) { return *std::max_element(v.begin(), v.end()); };
    const double feedMedian = median(feedGaps);
    state.counters["feed_gap_median_ms"] = feedMedian * 1e3;
    state.counters["feed_gap_p90_ms"] = percentile(feedGaps, 0.9) * 1e3;
    state.counters["feed_gap_worst_ms"] = worst(feedGaps) * 1e3;
    state.counters["idle_gap_median_ms"] = median(idleGaps) * 1e3;
    state.counters["idle_gap_p90_ms"] = percentile(idleGaps, 0.9) * 1e3;
    state.counters["idle_gap_worst_ms"] = worst(idleGaps) * 1e3;
    state.counters["feed_cpu_median_ms"] = median(feedCpu) * 1e3;
    state.counters["feed_cpu_worst_ms"] = worst(feedCpu) * 1e3;
    state.counters["idle_cpu_worst_ms"] = worst(idleCpu) * 1e3;
    bench::reportRatio("UI thread longest stall (window median), 30 fps feed / 8 ms", feedMedian / 0.008, 1.0);
}
// An odd number of passes, so that the median is one of them.
BENCHMARK(BM_UiStallWhileFeedRuns)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}
