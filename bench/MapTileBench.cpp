// The map's tiles: how many a staff map fetches per open (the sample estate's
// staff, every tile from the network), and the UI thread's longest stall
// while a map's tiles come in: from the disk cache as the map appears, from
// it again after one wheel notch, and from the network. The map is as tall
// as the screen's at 414 wide. A figure is the median over the iterations.
#include "BenchRatios.h"
#include "UiStall.h"

#include "core/UserData.h"
#include "desk/VornOnjobPersonnelViewController.h"
#include "device/MapTileSource.h"
#include "fakeservice/FakeService.h"
#include "viewkit/MapView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// The staff screen is sized 64 pixels taller than this, while the bare maps in BM_TileStalls use
// it as is.
const QSize kMapSize(414, 672);
const MapCoordinate kEstate{31.2231, 121.445};
// The seeding map and the timed maps share this zoom and the one-notch step from it, so the timed
// maps ask for exactly the tiles the disk cache was filled with.
constexpr double kZoom = 16.4;

// Pumps events in 5 ms slices until the condition holds or the time runs out. It checks once more
// at the end, so a condition met just at the deadline still counts. With a condition that is
// always false it serves as a fixed wait.
bool spinFor(const std::function<bool()> &done, int ms = 15000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

std::size_t tileRequests(const fake::FakeService &service)
{
    // A prefix test on "/tiles/" (rfind at position 0), so the staff list and other requests on
    // the same service are not counted.
    std::size_t n = 0;
    for (const auto &r : service.requests())
        n += r.path.rfind("/tiles/", 0) == 0;
    return n;
}

QString templateOf(const fake::FakeService &service)
{
    // The {z}, {x} and {y} placeholders are left in for MapTileSource to fill.
    return QStringLiteral("http://%1/tiles/{z}/{x}/{y}.png").arg(QString::fromStdString(service.hostPort()));
}

// The sample estate's size: 30 staff within about 300 m of its centre.
std::string staffJson()
{
    // The i % 7 and i % 5 factors put staff 0, 7, 14 and so on exactly on the centre latitude. The
    // largest latitude offset is 0.0027 * 6 / 7, about 0.0023 degrees. An empty picurl means no
    // photo is fetched.
    std::string list;
    for (int i = 0; i < 30; ++i) {
        const double lat = 31.2231 + std::sin(i * 1.7) * 0.0027 * (i % 7) / 7;
        const double lng = 121.445 + std::cos(i * 1.3) * 0.0031 * (i % 5) / 5;
        list += std::string(i ? "," : "") + "{\"id\":\"" + std::to_string(1000 + i) + "\",\"name\":\"员工" +
                std::to_string(i) + "\",\"job\":\"保安\",\"phone\":\"13800" + std::to_string(100000 + i) +
                "\",\"picurl\":\"\",\"lat\":\"" + std::to_string(lat) + "\",\"lng\":" + std::to_string(lng) + "}";
    }
    return "{\"code\":200,\"message\":\"\",\"data\":[" + list + "]}";
}

bool allDrawn(MapView &map)
{
    // Renders synchronously so the counts reflect the current state. Requiring at least one drawn
    // tile stops an empty render from counting as complete.
    map.grab();
    return map.lastDrawnTiles() > 0 && map.lastMissingTiles() == 0;
}

void wheel(MapView &map, int notches)
{
    const QPointF at(map.width() / 2.0, map.height() / 2.0);
    // 120 units is one wheel notch, and the event is aimed at the map's centre. sendEvent delivers
    // it synchronously, before the call returns.
    QWheelEvent e(at, map.mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(&map, &e);
}

}

// Opening the staff map: every tile request the open makes, with a cache of
// its own each time.
void BM_StaffMapTilesPerOpen(benchmark::State &state)
{
    fake::FakeService service;
    service.loadSampleData();
    service.answerJson("index.php/Home/Managenew/get_user_list", staffJson());
    if (service.start(0) < 0) {
        state.SkipWithError("fake service cannot listen");
        return;
    }
    UserData::useHostForTesting(QString::fromStdString(service.hostPort()));
    std::vector<double> counts;
    for (auto _ : state) {
        // A new cache directory each iteration, so every tile of the open has to come from the
        // network.
        QTemporaryDir cache;
        MapTileSource tiles(templateOf(service), cache.path());
        // Cleared after the tile source exists and before the screen does, so the count covers
        // only this open's requests.
        service.clearRequests();
        VornOnjobPersonnelViewController screen;
        screen.setTileSourceForTesting(&tiles);
        screen.resize(kMapSize.width(), kMapSize.height() + 64);
        screen.loadViewIfNeeded();
        screen.show();
        MapView *map = screen.mapView();
        map->viewWillAppear();
        spinFor([&] { return !screen.mapShowArray().isEmpty() && !map->isAnimating() && tiles.isIdle(); });
        // A fixed extra 300 ms after the source goes idle, so late tile requests are counted too.
        spinFor([] { return false; }, 300); // stragglers
        counts.push_back(double(tileRequests(service)));
        // Called before the screen is destroyed at the end of the iteration.
        map->viewWillDisappear();
    }
    state.counters["tiles_per_open"] = bench::medianOf(counts);
    state.counters["tiles_per_open_max"] = *std::max_element(counts.begin(), counts.end());
}
BENCHMARK(BM_StaffMapTilesPerOpen)->Unit(benchmark::kMillisecond)->Iterations(9);

// The longest UI stall while the tiles of a map come in.
void BM_TileStalls(benchmark::State &state)
{
    fake::FakeService service;
    service.loadSampleData();
    if (service.start(0) < 0) {
        state.SkipWithError("fake service cannot listen");
        return;
    }
    // One cache directory shared by every iteration's disk-cache map.
    QTemporaryDir disk;
    {
        // The disk cache holds the view at both zoom levels.
        MapTileSource seed(templateOf(service), disk.path());
        MapView map(nullptr, &seed);
        map.resize(kMapSize);
        map.setZoomLevel(kZoom);
        map.setCenterCoordinate(kEstate);
        map.show();
        map.viewWillAppear();
        spinFor([&] { return allDrawn(map) && seed.isIdle(); });
        // One notch in, then wait again, so the cache also holds the level that the timed zoom
        // asks for.
        wheel(map, 1);
        spinFor([&] { return allDrawn(map) && seed.isIdle(); });
        map.viewWillDisappear();
    }
    std::vector<double> fromDisk, fromDiskOwn, zoomed, zoomedOwn, fromNetwork, fromNetworkOwn;
    for (auto _ : state) {
        {
            MapTileSource tiles(templateOf(service), disk.path());
            MapView map(nullptr, &tiles);
            map.resize(kMapSize);
            map.setZoomLevel(kZoom);
            map.setCenterCoordinate(kEstate);
            map.show();
            // Lets the show's own events run first, so the timed stalls cover only the appearance
            // and the tile arrivals.
            spinFor([] { return false; }, 50);
            const bench::Stalls opening =
                bench::stallsWhile([&] { map.viewWillAppear(); }, [&] { return allDrawn(map) && tiles.isIdle(); });
            fromDisk.push_back(opening.worst.seconds * 1e3);
            // The stall minus the part it spent waiting for a CPU core.
            fromDiskOwn.push_back((opening.worstOwn.seconds - opening.worstOwn.waitingForCore) * 1e3);
            const bench::Stalls zoom =
                bench::stallsWhile([&] { wheel(map, 1); }, [&] { return allDrawn(map) && tiles.isIdle(); });
            zoomed.push_back(zoom.worst.seconds * 1e3);
            zoomedOwn.push_back((zoom.worstOwn.seconds - zoom.worstOwn.waitingForCore) * 1e3);
            map.viewWillDisappear();
        }
        {
            // An empty cache, so every tile of this open comes from the network.
            QTemporaryDir fresh;
            MapTileSource tiles(templateOf(service), fresh.path());
            MapView map(nullptr, &tiles);
            map.resize(kMapSize);
            map.setZoomLevel(kZoom);
            map.setCenterCoordinate(kEstate);
            map.show();
            spinFor([] { return false; }, 50);
            const bench::Stalls network =
                bench::stallsWhile([&] { map.viewWillAppear(); }, [&] { return allDrawn(map) && tiles.isIdle(); });
            fromNetwork.push_back(network.worst.seconds * 1e3);
            fromNetworkOwn.push_back((network.worstOwn.seconds - network.worstOwn.waitingForCore) * 1e3);
            map.viewWillDisappear();
        }
    }
    state.counters["disk_open_worst_ms"] = bench::medianOf(fromDisk);
    state.counters["disk_open_worst_own_ms"] = bench::medianOf(fromDiskOwn);
    state.counters["disk_zoom_worst_ms"] = bench::medianOf(zoomed);
    state.counters["disk_zoom_worst_own_ms"] = bench::medianOf(zoomedOwn);
    state.counters["network_open_worst_ms"] = bench::medianOf(fromNetwork);
    state.counters["network_open_worst_own_ms"] = bench::medianOf(fromNetworkOwn);
    // The pass mark is a median worst stall at or under 50 ms.
    bench::reportRatio("map tiles: worst UI stall opening from disk / 50 ms", bench::medianOf(fromDisk) / 50, 1.0);
}
BENCHMARK(BM_TileStalls)->Unit(benchmark::kMillisecond)->Iterations(9);
