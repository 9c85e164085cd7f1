// Dragging the on-duty staff map frame by frame: the screen's map with 200
// staff cards (each with a photo) against the same map with no annotations,
// alternating passes in one run, the press inside the first frame; the whole
// estate (1,000 staff with photos) against one staff member: press to first
// frame, the UI thread's longest stall while opening, dragging and zooming,
// and the memory the cards take; and a map drawn from tiles already in the
// disk cache without a network request. Tiles come from the sample service's
// drawn map, warmed before timing so that each frame is the drag step and a
// full render. Photos come from an image host on the build's image address,
// each staff member's own address, a 2048 x 1536 JPEG.
//
// As in the list benchmark, a position's cost is its median over the passes
// (the host pauses the vCPU now and then); the raw worst frame is reported too.
#include "BenchRatios.h"
#include "UiStall.h"

#include "account/VornFirstViewController.h"
#include "core/UserData.h"
#include "desk/VornOnjobPersonnelViewController.h"
#include "device/MapTileSource.h"
#include "device/NetworkAccess.h"
#include "device/UserDefaults.h"
#include "fakeservice/FakeService.h"
#include "viewkit/AppWindow.h"
#include "viewkit/MapView.h"

#include "quorvel_config.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QUrl>
#include <QWheelEvent>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <numeric>
#include <vector>

namespace {
constexpr int kStaff = 200;
constexpr int kFrames = 60;
constexpr double kStep = 6; // pixels per frame
const QSize kView(375, 603);

std::string staffJson(int count = kStaff, bool photos = true)
{
    std::string list;
    for (int i = 0; i < count; ++i) {
        // Spread over about a kilometre around the sample estate.
        const double lat = 31.2231 + std::sin(i * 2.399) * 0.0045 * std::sqrt(double(i) / count);
        const double lng = 121.445 + std::cos(i * 2.399) * 0.0052 * std::sqrt(double(i) / count);
        const std::string photo = photos ? "staff/" + std::to_string(i) + ".jpg" : "";
        list += std::string(i ? "," : "") + "{\"id\":\"" + std::to_string(1000 + i) + "\",\"name\":\"员工" +
                std::to_string(i) + "\",\"job\":\"保安\",\"phone\":\"13800" + std::to_string(100000 + i) +
                "\",\"picurl\":\"" + photo + "\",\"lat\":\"" + std::to_string(lat) +
                "\",\"lng\":" + std::to_string(lng) + "}";
    }
    return "{\"code\":200,\"message\":\"\",\"data\":[" + list + "]}";
}

// A phone photo: 2048 x 1536, with enough detail that it does not compress to
// nothing. QUORVEL_BENCH_PHOTO_WIDTH makes it narrower (a build that keeps every
// photo at full size would need 12 GB for the estate).
std::string photoJpeg()
{
    const int width = qEnvironmentVariableIntValue("QUORVEL_BENCH_PHOTO_WIDTH") > 0
                          ? std::min(2048, qEnvironmentVariableIntValue("QUORVEL_BENCH_PHOTO_WIDTH"))
                          : 2048;
    QImage image(width, width * 3 / 4, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, width, width * 3 / 4);
    g.setColorAt(0, QColor(90, 120, 160));
    g.setColorAt(1, QColor(200, 170, 130));
    p.fillRect(image.rect(), g);
    for (int i = 0; i < 400; ++i)
        p.fillRect(QRect((i * 397) % width, (i * 211) % (width * 3 / 4), 40 + i % 60, 30 + i % 50),
                   QColor::fromHsv(i % 360, 120, 200));
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes.toStdString();
}

// The image host on the build's image address (a loopback port in bench builds).
std::unique_ptr<fake::FakeService> photoHost()
{
    const QUrl base(QString::fromUtf8(QuorvelConfig::kImageBase));
    auto host = std::make_unique<fake::FakeService>();
    const std::string jpeg = photoJpeg();
    host->handlePrefix("staff/", [jpeg](const fake::RecordedRequest &) {
        return fake::Reply{200, "image/jpeg", jpeg};
    });
    if (!NetworkAccess::isLoopbackHost(base.host()) || host->start(base.port()) < 0)
        return nullptr;
    return host;
}

// VmRSS now, or VmHWM: the peak since the last resetPeak().
qint64 residentKib(const char *field = "VmRSS:")
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

bool spin(const std::function<bool()> &done, int ms = 15000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

void send(QWidget *w, QEvent::Type type, QPointF pos)
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, pos, w->mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// One drag right and back left; each frame is a move and a full render, the
// press inside the first.
std::vector<double> dragPass(MapView *map)
{
    static QImage frame(kView, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> times;
    const QPointF start(300, 300);
    auto begin = bench::Clock::now();
    send(map, QEvent::MouseButtonPress, start);
    for (int i = 1; i <= kFrames; ++i) {
        const double dx = (i <= kFrames / 2 ? i : kFrames - i) * -kStep;
        if (i > 1)
            begin = bench::Clock::now();
        send(map, QEvent::MouseMove, start + QPointF(dx, dx / 3));
        map->render(&frame);
        times.push_back(bench::secondsSince(begin));
    }
    send(map, QEvent::MouseButtonRelease, start);
    return times;
}

// The press and the first frame of a drag.
double pressToFirstFrame(MapView *map)
{
    static QImage frame(kView, QImage::Format_ARGB32_Premultiplied);
    const QPointF start(200, 300);
    const auto begin = bench::Clock::now();
    send(map, QEvent::MouseButtonPress, start);
    send(map, QEvent::MouseMove, start + QPointF(-kStep, -kStep));
    map->render(&frame);
    const double took = bench::secondsSince(begin);
    send(map, QEvent::MouseButtonRelease, start + QPointF(-kStep, -kStep));
    return took;
}

void wheel(MapView *map, int notches)
{
    const QPointF at(map->width() / 2.0, map->height() / 2.0);
    QWheelEvent e(at, map->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(map, &e);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double worstPosition(const std::vector<std::vector<double>> &passes)
{
    double worst = 0;
    for (size_t i = 0; i < passes.front().size(); ++i) {
        std::vector<double> at;
        for (const auto &p : passes)
            at.push_back(p[i]);
        worst = std::max(worst, median(at));
    }
    return worst;
}

std::vector<double> flat(const std::vector<std::vector<double>> &passes)
{
    std::vector<double> all;
    for (const auto &p : passes)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}
}

void BM_DragStaffMap(benchmark::State &state)
{
    fake::FakeService service;
    service.loadSampleData();
    service.answerJson("index.php/Home/Managenew/get_user_list", staffJson());
    if (service.start(0) < 0) {
        state.SkipWithError("fake service cannot listen");
        return;
    }
    UserData::useHostForTesting(QString::fromStdString(service.hostPort()));
    QTemporaryDir cache;
    MapTileSource tiles(
        QStringLiteral("http://%1/tiles/{z}/{x}/{y}.png").arg(QString::fromStdString(service.hostPort())),
        cache.path());

    const std::unique_ptr<fake::FakeService> photos = photoHost();
    if (!photos) {
        state.SkipWithError("the image host's port is taken");
        return;
    }
    VornOnjobPersonnelViewController screen;
    screen.setTileSourceForTesting(&tiles);
    screen.resize(375, 667);
    screen.loadViewIfNeeded();
    screen.show();
    MapView *staffMap = screen.mapView();
    staffMap->viewWillAppear();
    if (!spin([&] { return screen.mapShowArray().size() == kStaff && !staffMap->isAnimating(); })) {
        state.SkipWithError("the staff did not load");
        return;
    }

    MapView bare(nullptr, &tiles);
    bare.resize(staffMap->size());
    bare.setZoomLevel(staffMap->zoomLevel());
    bare.setCenterCoordinate(staffMap->centerCoordinate());
    bare.show();
    bare.viewWillAppear();
    // Every tile of the drag fetched and drawn once before timing.
    dragPass(staffMap);
    dragPass(&bare);
    spin([&] { return tiles.isIdle(); });
    dragPass(staffMap);
    dragPass(&bare);

    std::vector<std::vector<double>> withStaff, without;
    bench::Pairs medians, worsts;
    auto drag = [](MapView *map, std::vector<std::vector<double>> &passes) {
        passes.push_back(dragPass(map));
        return median(passes.back());
    };
    for (auto _ : state) {
        medians.run([&] { return drag(staffMap, withStaff); }, [&] { return drag(&bare, without); });
        const std::vector<double> &a = withStaff.back(), &b = without.back();
        worsts.add(*std::max_element(a.begin(), a.end()), *std::max_element(b.begin(), b.end()));
        state.SetIterationTime(std::accumulate(a.begin(), a.end(), 0.0));
    }
    const double staffMedian = median(flat(withStaff)), bareMedian = median(flat(without));
    const double staffWorst = worstPosition(withStaff), bareWorst = worstPosition(without);
    const std::vector<double> all = flat(withStaff);
    state.counters["staff_median_ms"] = staffMedian * 1e3;
    state.counters["bare_median_ms"] = bareMedian * 1e3;
    state.counters["staff_worst_ms"] = staffWorst * 1e3;
    state.counters["bare_worst_ms"] = bareWorst * 1e3;
    state.counters["staff_worst_wall_ms"] = *std::max_element(all.begin(), all.end()) * 1e3;
    state.counters["annotation_views"] = double(staffMap->findChildren<MapAnnotationView *>().size());
    state.counters["frames"] = double(all.size());
    bench::reportRatio("map drag frame median: 200 staff / no staff", medians, 2.0);
    bench::reportRatio("map drag first frame (press inside) median, 200 staff / 16 ms",
                       median([&] {
                           std::vector<double> firsts;
                           for (const auto &p : withStaff)
                               firsts.push_back(p.front());
                           return firsts;
                       }()) /
                           0.016,
                       1.0);
    bench::reportRatio("map drag frame worst: 200 staff / no staff", worsts, 2.0);
    bench::reportRatio("map drag worst frame / 16 ms", staffWorst / 0.016, 1.0);
}
BENCHMARK(BM_DragStaffMap)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The whole estate: 1,000 staff with photos against one staff member with his.
void BM_StaffEstate(benchmark::State &state)
{
    constexpr int kEstate = 1000;
    fake::FakeService service;
    service.loadSampleData();
    std::atomic<int> staffCount{kEstate};
    service.handle("index.php/Home/Managenew/get_user_list", [&](const fake::RecordedRequest &) {
        return fake::Reply{200, "application/json", staffJson(staffCount)};
    });
    if (service.start(0) < 0) {
        state.SkipWithError("fake service cannot listen");
        return;
    }
    UserData::useHostForTesting(QString::fromStdString(service.hostPort()));
    const std::unique_ptr<fake::FakeService> photos = photoHost();
    if (!photos) {
        state.SkipWithError("the image host's port is taken");
        return;
    }
    QTemporaryDir cache;
    MapTileSource tiles(
        QStringLiteral("http://%1/tiles/{z}/{x}/{y}.png").arg(QString::fromStdString(service.hostPort())),
        cache.path());

    // Open until the markers are placed and every photo was asked for and had time to arrive.
    auto open = [&](VornOnjobPersonnelViewController &screen, int count) {
        staffCount = count;
        photos->clearRequests();
        QElapsedTimer settled;
        return bench::stallsWhile(
            [&] {
                screen.setTileSourceForTesting(&tiles);
                screen.resize(375, 667);
                screen.loadViewIfNeeded();
                screen.show();
                screen.mapView()->viewWillAppear();
            },
            [&] {
                if (screen.mapShowArray().size() != count || screen.mapView()->isAnimating() ||
                    int(photos->requestCount()) < count)
                    return false;
                if (!settled.isValid())
                    settled.start();
                return settled.elapsed() > 1500 && tiles.isIdle();
            },
            120000, 50);
    };
    // The hub the map is opened from, signed in and filled: the memory to compare with.
    UserDefaults::standard().setObject(
        QJsonDocument::fromJson(R"({"status":0,"type":2,"manage":{"id":"101","eid":"8","name":"张伟"}})").object(),
        QStringLiteral("userInfo"));
    auto *hub = new VornFirstViewController;
    AppWindow hubWindow(hub);
    hubWindow.show();
    spin([&] { return hub->scrollView() && !hub->isLoading(); });
    spin([] { return false; }, 1000);
    const qint64 rssHub = residentKib();
    const qint64 rssBefore = residentKib();
    // The map with one staff member is opened first and gone (backed out of)
    // before the estate opens, as a person has one map at a time: the estate
    // pays for what the map loads the first time, not for a second map.
    auto one = std::make_unique<VornOnjobPersonnelViewController>();
    const bench::Stalls openOne = open(*one, 1);
    const qint64 rssOne = residentKib();
    one.reset();
    spin([] { return false; }, 300);
    VornOnjobPersonnelViewController estate;
    resetPeak();
    const bench::Stalls openEstate = open(estate, kEstate);
    const qint64 rssEstate = residentKib();
    const qint64 peakEstate = residentKib("VmHWM:");
    if (estate.mapShowArray().size() != kEstate) {
        state.SkipWithError("the estate did not load");
        return;
    }
    // The one-staff map again, for the press pairs.
    one = std::make_unique<VornOnjobPersonnelViewController>();
    open(*one, 1);
    MapView *big = estate.mapView();
    MapView *small = one->mapView();
    pressToFirstFrame(big);
    pressToFirstFrame(small);
    bench::Pairs press;
    double dragWorst = 0, zoomWorst = 0;
    static QImage frame(kView, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        press.run([&] { return pressToFirstFrame(big); }, [&] { return pressToFirstFrame(small); });
        const std::vector<double> drag = dragPass(big);
        dragWorst = std::max(dragWorst, *std::max_element(drag.begin(), drag.end()));
        for (int notches : {-1, 1}) {
            const auto begin = bench::Clock::now();
            wheel(big, notches);
            big->render(&frame);
            zoomWorst = std::max(zoomWorst, bench::secondsSince(begin));
        }
        state.SetIterationTime(drag.front());
    }
    state.counters["open_one_worst_ms"] = openOne.worst.seconds * 1e3;
    state.counters["open_estate_worst_ms"] = openEstate.worst.seconds * 1e3;
    state.counters["open_estate_worst_own_ms"] =
        (openEstate.worstOwn.seconds - openEstate.worstOwn.waitingForCore) * 1e3;
    state.counters["open_estate_over_50ms"] = openEstate.over;
    state.counters["press_estate_ms"] = press.oursMedian() * 1e3;
    state.counters["press_one_ms"] = press.theirsMedian() * 1e3;
    state.counters["drag_worst_ms"] = dragWorst * 1e3;
    state.counters["zoom_worst_ms"] = zoomWorst * 1e3;
    state.counters["rss_before_mib"] = double(rssBefore) / 1024;
    state.counters["rss_one_mib"] = double(rssOne) / 1024;
    state.counters["rss_estate_mib"] = double(rssEstate) / 1024;
    state.counters["rss_hub_mib"] = double(rssHub) / 1024;
    state.counters["peak_estate_mib"] = double(peakEstate) / 1024;
    bench::reportRatio("estate memory: peak while opening 1000 staff with photos / the hub",
                       double(peakEstate) / rssHub, 1.5);
    bench::reportRatio("estate press to first frame: 1000 staff with photos / 1 staff", press, 2.0);
    bench::reportRatio("estate open longest stall / 50 ms", openEstate.worst.seconds / 0.05, 1.0);
    bench::reportRatio("estate drag worst frame / 50 ms", dragWorst / 0.05, 1.0);
    bench::reportRatio("estate zoom worst frame / 50 ms", zoomWorst / 0.05, 1.0);
    UserDefaults::standard().removeObjectForKey(QStringLiteral("userInfo"));
}
BENCHMARK(BM_StaffEstate)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

void BM_MapFromDiskCache(benchmark::State &state)
{
    fake::FakeService service;
    service.loadSampleData();
    if (service.start(0) < 0) {
        state.SkipWithError("fake service cannot listen");
        return;
    }
    const QString urlTemplate =
        QStringLiteral("http://%1/tiles/{z}/{x}/{y}.png").arg(QString::fromStdString(service.hostPort()));
    QTemporaryDir cache;
    const MapCoordinate estate{31.2231, 121.445};
    {
        MapTileSource seed(urlTemplate, cache.path());
        MapView map(nullptr, &seed);
        map.resize(kView);
        map.setZoomLevel(17);
        map.setCenterCoordinate(estate);
        map.show();
        map.viewWillAppear();
        spin([&] { return seed.networkRequestCount() > 0 && seed.isIdle(); });
    }
    double requests = 0, missing = 0;
    for (auto _ : state) {
        MapTileSource tiles(urlTemplate, cache.path());
        MapView map(nullptr, &tiles);
        map.resize(kView);
        map.setZoomLevel(17);
        map.setCenterCoordinate(estate);
        map.show();
        map.viewWillAppear();
        map.grab();
        requests += tiles.networkRequestCount();
        missing += map.lastMissingTiles();
    }
    state.counters["network_requests"] = requests;
    state.counters["tiles_missing"] = missing;
}
BENCHMARK(BM_MapFromDiskCache)->Unit(benchmark::kMillisecond)->Iterations(5);
