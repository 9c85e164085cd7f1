#include "RealTimeApp.h"

#include "SampleTiles.h"
#include "desk/VornOnjobPersonnelViewController.h"
#include "device/MapGeometry.h"
#include "device/MapTileSource.h"
#include "ui/MoreDataView.h"
#include "ui/TarnRefreshView.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/LoadMoreFooter.h"
#include "viewkit/MapView.h"
#include "viewkit/TableView.h"

#include <QElapsedTimer>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <set>

// The staff map's tiles in real time, from a tile server of its own that is
// slow everywhere and never finishes a tile off the estate or, when told, of
// one zoom level: the map opens on the estate with the visible tiles drawn
// and nothing fetched on the way there, a zoom's slow tiles give their place
// as soon as they leave the view, and the tiles of a drag come at once.
using namespace realtime;

namespace {

struct SlowTiles
{
    std::atomic<int> stuckZoom{-1};
    std::mutex mutex;
    std::set<std::string> stuck;
};

fake::Reply trickle()
{
    fake::Reply reply{200, "image/png", ""};
    reply.streamBytes = 200000;
    reply.pieceBytes = 16;
    reply.trickleMs = 100;
    return reply;
}

class MapTileRoads : public RealTimeApp, public ::testing::WithParamInterface<QSize>
{
protected:
    void SetUp() override
    {
        DisplaySize::setSize(QSizeF(GetParam()));
        RealTimeApp::SetUp();
        if (IsSkipped())
            return;
        auto slow = m_slow;
        m_tileServer.handlePrefix("tiles/", [slow](const fake::RecordedRequest &r) {
            int z = -1, x = -1, y = -1;
            if (std::sscanf(r.path.c_str(), "/tiles/%d/%d/%d.png", &z, &x, &y) != 3)
                return fake::Reply{404, "text/plain", "no"};
            const std::string png = sampletiles::pngTile(z, x, y);
            if (png.empty() || z == slow->stuckZoom) {
                std::lock_guard<std::mutex> lock(slow->mutex);
                slow->stuck.insert(r.path);
                return trickle();
            }
            fake::Reply reply{200, "image/png", png};
            reply.delayMs = 150;
            return reply;
        });
        ASSERT_GT(m_tileServer.start(0), 0);
        MapTileSource::useTemplateForTesting(
            QStringLiteral("http://%1/tiles/{z}/{x}/{y}.png").arg(QString::fromStdString(m_tileServer.hostPort())));
    }
    void TearDown() override
    {
        RealTimeApp::TearDown();
        m_tileServer.stop();
        MapTileSource::useTemplateForTesting(QString());
        DisplaySize::setSize({375, 667});
    }

    static bool settled(VornOnjobPersonnelViewController *screen)
    {
        const int state = screen->refreshView()->state();
        return state != TarnRefreshView::Opening && state != TarnRefreshView::Loading &&
               !screen->refreshView()->isPullTimerRunning() && !screen->moreView()->footer()->isLoading() &&
               !screen->mapView()->isAnimating();
    }
    // Drawn from tiles, none of it the grid.
    static bool allDrawn(MapView *map)
    {
        map->grab();
        return map->lastDrawnTiles() > 0 && map->lastMissingTiles() == 0;
    }
    static QSet<MapTile> visibleTiles(MapView *map)
    {
        QSet<MapTile> tiles;
        const int z = MapGeometry::tileZoomFor(map->zoomLevel());
        for (const auto &t :
             MapGeometry::visibleTiles(map->centerWorldPoint(), map->zoomLevel(), QSizeF(map->size()), z))
            tiles.insert(t.tile);
        return tiles;
    }
    QList<MapTile> tilesAsked() const
    {
        QList<MapTile> tiles;
        for (const auto &r : m_tileServer.requests()) {
            MapTile t;
            if (std::sscanf(r.path.c_str(), "/tiles/%d/%d/%d.png", &t.z, &t.x, &t.y) == 3)
                tiles.append(t);
        }
        return tiles;
    }
    std::size_t stuckAsked() const
    {
        std::lock_guard<std::mutex> lock(m_slow->mutex);
        return m_slow->stuck.size();
    }

    fake::FakeService m_tileServer;
    std::shared_ptr<SlowTiles> m_slow = std::make_shared<SlowTiles>();
};

TEST_P(MapTileRoads, TheVisibleTilesComeAtOnceWhateverTheSlowOnesDo)
{
    launch();
    VornFirstViewController *hub = signIn();
    ASSERT_NE(hub, nullptr);
    EXPECT_TRUE(tilesAsked().isEmpty());

    finger->tap(hub->tile(6));
    QElapsedTimer clock;
    clock.start();
    auto *screen = waitForScreen<VornOnjobPersonnelViewController>();
    ASSERT_NE(screen, nullptr);
    MapView *map = screen->mapView();
    MapTileSource *tiles = map->tileSource();
    ASSERT_TRUE(spinUntil([&] { return settled(screen) && screen->listArray().size() == 24; }));
    EXPECT_NEAR(map->centerCoordinate().latitude, sampletiles::kCenterLat, 1e-5);

    // The estate is drawn within a few slow answers, not after a deadline;
    // the view at 0°, 0° and the flight's frames were never asked for.
    ASSERT_TRUE(spinUntil([&] { return allDrawn(map); }, 20000));
    EXPECT_LT(clock.elapsed(), 8000);
    const QList<MapTile> opened = tilesAsked();
    const QSet<MapTile> shown = visibleTiles(map);
    EXPECT_EQ(opened.size(), shown.size()) << "one request per tile on screen";
    EXPECT_EQ(QSet<MapTile>(opened.begin(), opened.end()), shown);
    EXPECT_EQ(stuckAsked(), 0u);
    EXPECT_EQ(tiles->stoppedCount(), 0);
    saveShot(window(), QStringLiteral("e2e-maptiles-open-%1").arg(GetParam().width()));

    // One notch out, where every tile is stuck: six hold the network...
    // (low on the map, clear of the cards round the estate's centre)
    const QPoint middle = finger->on(map, QPointF(map->width() / 2.0, map->height() - 60));
    const int zoomedIn = MapGeometry::tileZoomFor(map->zoomLevel());
    m_slow->stuckZoom = zoomedIn - 1;
    finger->wheel(middle, -1);
    ASSERT_TRUE(spinUntil([&] { return tiles->onNetworkCount() == MapTileSource::kInFlight; }));
    ASSERT_TRUE(spinUntil([&] { return stuckAsked() == std::size_t(MapTileSource::kInFlight); }));
    EXPECT_FALSE(allDrawn(map));
    // ...and give it up as soon as the map is back: its tiles are at hand.
    finger->wheel(middle, 1);
    ASSERT_TRUE(spinUntil([&] { return tiles->onNetworkCount() == 0; }, 2000));
    EXPECT_EQ(tiles->stoppedCount(), MapTileSource::kInFlight);
    EXPECT_TRUE(allDrawn(map));

    // Out again, then a drag at the estate's own zoom: the new tiles pass
    // the stuck ones.
    finger->wheel(middle, -1);
    ASSERT_TRUE(spinUntil([&] { return tiles->onNetworkCount() == MapTileSource::kInFlight; }));
    finger->wheel(middle, 1);
    const std::size_t beforeDrag = tilesAsked().size();
    clock.restart();
    finger->drag(middle, middle - QPoint(map->width() / 2, 0), 10);
    ASSERT_TRUE(spinUntil([&] { return allDrawn(map); }, 20000));
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_GT(tilesAsked().size(), beforeDrag);
    EXPECT_EQ(tiles->stoppedCount(), 2 * MapTileSource::kInFlight);
    saveShot(window(), QStringLiteral("e2e-maptiles-dragged-%1").arg(GetParam().width()));

    // Stuck tiles under the list stop as the list comes up.
    finger->wheel(middle, -1);
    ASSERT_TRUE(spinUntil([&] { return tiles->onNetworkCount() == MapTileSource::kInFlight; }));
    finger->tap(screen->navBar()->btnRight());
    ASSERT_TRUE(spinUntil([&] { return screen->tableView()->isVisible() && !map->isVisible(); }));
    EXPECT_EQ(tiles->onNetworkCount(), 0);
    EXPECT_TRUE(tiles->isIdle());

    finger->tap(screen->navBar()->btnRight());
    ASSERT_TRUE(spinUntil([&] { return map->isVisible(); }));
    finger->tap(screen->navBar()->btnLeft());
    EXPECT_EQ(waitForScreen<VornFirstViewController>(), hub);
    ASSERT_TRUE(spinUntil([&] { return MapTileSource::shared().isIdle(); }));
    expectAlive();
}

INSTANTIATE_TEST_SUITE_P(Widths, MapTileRoads, ::testing::Values(QSize(320, 568), QSize(375, 667), QSize(414, 736)),
                         [](const auto &info) { return std::to_string(info.param.width()); });

}
