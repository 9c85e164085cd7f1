// Dragging the on-duty staff map frame by frame: the screen's map with 200
// staff cards against the same map with no annotations, alternating passes in
// one run; and a map drawn from tiles already in the disk cache without a
// network request. Tiles come from the sample service's drawn map, warmed
// before timing so that each frame is the drag step and a full render.
//
// As in the list benchmark, a position's cost is its median over the passes
// (the host pauses the vCPU now and then); the raw worst frame is reported too.
#include "BenchRatios.h"

#include "core/UserData.h"
#include "desk/VornOnjobPersonnelViewController.h"
#include "device/MapTileSource.h"
#include "fakeservice/FakeService.h"
#include "viewkit/MapView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <vector>

namespace {
constexpr int kStaff = 200;
constexpr int kFrames = 60;
constexpr double kStep = 6; // pixels per frame
const QSize kView(375, 603);

std::string staffJson()
{
    std::string list;
    for (int i = 0; i < kStaff; ++i) {
        // Spread over about a kilometre around the sample estate.
        const double lat = 31.2231 + std::sin(i * 2.399) * 0.0045 * std::sqrt(double(i) / kStaff);
        const double lng = 121.445 + std::cos(i * 2.399) * 0.0052 * std::sqrt(double(i) / kStaff);
        list += std::string(i ? "," : "") + "{\"id\":\"" + std::to_string(1000 + i) + "\",\"name\":\"员工" +
                std::to_string(i) + "\",\"job\":\"保安\",\"phone\":\"13800" + std::to_string(100000 + i) +
                "\",\"picurl\":\"\",\"lat\":\"" + std::to_string(lat) + "\",\"lng\":" + std::to_string(lng) + "}";
    }
    return "{\"code\":200,\"message\":\"\",\"data\":[" + list + "]}";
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

// One drag right and back left; each frame is a move and a full render.
std::vector<double> dragPass(MapView *map)
{
    static QImage frame(kView, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> times;
    const QPointF start(300, 300);
    send(map, QEvent::MouseButtonPress, start);
    for (int i = 1; i <= kFrames; ++i) {
        const double dx = (i <= kFrames / 2 ? i : kFrames - i) * -kStep;
        const auto begin = bench::Clock::now();
        send(map, QEvent::MouseMove, start + QPointF(dx, dx / 3));
        map->render(&frame);
        times.push_back(bench::secondsSince(begin));
    }
    send(map, QEvent::MouseButtonRelease, start);
    return times;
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
    bench::reportRatio("map drag frame worst: 200 staff / no staff", worsts, 2.0);
    bench::reportRatio("map drag worst frame / 16 ms", staffWorst / 0.016, 1.0);
}
BENCHMARK(BM_DragStaffMap)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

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
