#include "support/ServiceFixture.h"

#include "device/ImageDownloader.h"
#include "device/MapTileSource.h"
#include "fakeservice/PictureBomb.h"
#include "viewkit/MapView.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <atomic>
#include <cstdio>
#include <memory>

using namespace testsupport;

namespace {

const MapCoordinate kEstate{31.2231, 121.445};

QByteArray pngOf(int w, int h, QColor colour)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return bytes;
}

// Tiles the test server answers with a picture; the others fail one way or another.
bool isGood(const MapTile &t)
{
    return (t.x + t.y) % 5 >= 3;
}

// A delegate that gives each annotation a view from the queue or a new one.
struct Views : MapViewDelegate
{
    int made = 0;
    int reused = 0;
    MapAnnotationView *viewForAnnotation(MapView *map, MapAnnotation *annotation) override
    {
        MapAnnotationView *view = map->dequeueReusableAnnotationView("pin");
        if (view) {
            ++reused;
            view->setAnnotation(annotation);
            return view;
        }
        ++made;
        view = new MapAnnotationView(annotation, "pin");
        QPixmap picture(20, 20);
        picture.fill(Qt::red);
        view->setImage(picture);
        view->setCenterOffset(QPointF(0, -10));
        return view;
    }
};

// Counts the paint events of what it watches.
struct PaintCount : QObject
{
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        count += event->type() == QEvent::Paint;
        return false;
    }
};

// A child of a view that is yellow, and dark while pressed.
struct Light : QWidget
{
    using QWidget::QWidget;
    bool pressed = false;
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), pressed ? Qt::darkYellow : Qt::yellow); }
    void mousePressEvent(QMouseEvent *) override
    {
        pressed = true;
        update();
    }
    void mouseReleaseEvent(QMouseEvent *) override
    {
        pressed = false;
        update();
    }
};

struct Pin : MapPointAnnotation
{
    explicit Pin(const MapCoordinate &c) { setCoordinate(c); }
};

class MapViewTest : public ServiceTest
{
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        // Tiles of zoom 16 are green, others blue; the rest answer no picture, a picture bomb or 404.
        s_service->handlePrefix("tiles/", [](const fake::RecordedRequest &r) {
            int z = 0, x = 0, y = 0;
            if (std::sscanf(r.path.c_str(), "/tiles/%d/%d/%d.png", &z, &x, &y) != 3)
                return fake::Reply{404, "text/plain", "no"};
            if ((x + y) % 5 == 0)
                return fake::Reply{200, "image/png", "not a picture at all"};
            if ((x + y) % 5 == 1)
                return fake::Reply{200, "image/png", fake::pictureBomb(2000, 2000, 16)};
            if ((x + y) % 5 == 2)
                return fake::Reply{404, "text/plain", "no"};
            const QByteArray png = pngOf(256, 256, z == 16 ? Qt::green : Qt::blue);
            return fake::Reply{200, "image/png", png.toStdString()};
        });
        m_tiles = std::make_unique<MapTileSource>(url("tiles/{z}/{x}/{y}.png"), m_cache.path());
        m_map = std::make_unique<MapView>(nullptr, m_tiles.get());
        m_map->resize(375, 603);
        m_map->setZoomLevel(16);
        m_map->setCenterCoordinate(kEstate);
        m_map->show();
    }
    void TearDown() override
    {
        m_map.reset();
        m_tiles.reset();
        ServiceTest::TearDown();
    }

    std::size_t tileRequests() const
    {
        std::size_t n = 0;
        for (const auto &r : s_service->requests())
            n += r.path.rfind("/tiles/", 0) == 0;
        return n;
    }
    static void wheel(QWidget *w, QPointF pos, int delta)
    {
        QWheelEvent e(pos, w->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &e);
    }

    QTemporaryDir m_cache;
    std::unique_ptr<MapTileSource> m_tiles;
    std::unique_ptr<MapView> m_map;
};

TEST_F(MapViewTest, OnlyTheVisibleTilesAreFetchedAndOnlyWhileOnScreen)
{
    QCoreApplication::processEvents();
    EXPECT_EQ(tileRequests(), 0u) << "nothing before the screen appears";

    m_map->viewWillAppear();
    const auto visible = MapGeometry::visibleTiles(m_map->centerWorldPoint(), 16, QSizeF(375, 603), 16);
    ASSERT_TRUE(spinUntil([&] { return m_tiles->isIdle() && tileRequests() == std::size_t(visible.size()); }));
    for (const auto &r : s_service->requests()) {
        int z = 0, x = 0, y = 0;
        ASSERT_EQ(std::sscanf(r.path.c_str(), "/tiles/%d/%d/%d.png", &z, &x, &y), 3);
        bool shown = false;
        for (const auto &t : visible)
            shown = shown || t.tile == MapTile{z, x, y};
        EXPECT_TRUE(shown) << r.path;
    }
    // Good tiles are drawn; failed, undecodable and oversized ones are the grid.
    ASSERT_TRUE(spinUntil([&] {
        m_map->grab();
        int good = 0;
        for (const auto &t : visible)
            good += isGood(t.tile);
        return m_map->lastMissingTiles() == int(visible.size()) - good;
    }));
    const QImage shot = m_map->grab().toImage();
    bool green = false, grid = false;
    for (const auto &t : visible) {
        const QRectF seen = t.rect.intersected(QRectF(shot.rect()));
        if (seen.width() < 8 || seen.height() < 8)
            continue;
        const QPoint probe = seen.center().toPoint();
        const QColor c = shot.pixelColor(probe);
        if (isGood(t.tile))
            green = green || c == QColor(Qt::green);
        else
            grid = grid || c != QColor(Qt::green);
    }
    EXPECT_TRUE(green);
    EXPECT_TRUE(grid);

    // Gone off screen: nothing more is asked for.
    m_map->viewWillDisappear();
    const std::size_t before = tileRequests();
    m_map->setZoomLevel(17);
    QCoreApplication::processEvents();
    EXPECT_EQ(tileRequests(), before);
}

TEST_F(MapViewTest, TilesOnDiskAreDrawnWithoutTheNetwork)
{
    m_map->viewWillAppear();
    ASSERT_TRUE(spinUntil([&] { return m_tiles->networkRequestCount() > 0 && m_tiles->isIdle(); }));
    const std::size_t fetched = tileRequests();
    EXPECT_EQ(m_tiles->networkRequestCount(), int(fetched));

    // A new run: a fresh source on the same cache folder.
    m_map.reset();
    m_tiles = std::make_unique<MapTileSource>(url("tiles/{z}/{x}/{y}.png"), m_cache.path());
    m_map = std::make_unique<MapView>(nullptr, m_tiles.get());
    m_map->resize(375, 603);
    m_map->setZoomLevel(16);
    m_map->setCenterCoordinate(kEstate);
    m_map->show();
    m_map->viewWillAppear();
    int good = 0;
    for (const auto &t : MapGeometry::visibleTiles(m_map->centerWorldPoint(), 16, QSizeF(375, 603), 16))
        good += isGood(t.tile);
    // Decoded on the pool, so they come a moment later.
    ASSERT_TRUE(spinUntil([&] {
        m_map->grab();
        return m_map->lastDrawnTiles() - m_map->lastMissingTiles() == good;
    }));
    // Only the tiles that failed before are asked for again.
    ASSERT_TRUE(spinUntil([&] { return m_tiles->isIdle(); }));
    EXPECT_EQ(m_tiles->networkRequestCount(), int(fetched) - good);

    // Held in memory, a tile comes back before the request returns.
    const MapTile kept = [&] {
        for (const auto &t : MapGeometry::visibleTiles(m_map->centerWorldPoint(), 16, QSizeF(375, 603), 16))
            if (isGood(t.tile))
                return t.tile;
        return MapTile{};
    }();
    QList<MapTile> arrived;
    const auto seen =
        QObject::connect(m_tiles.get(), &MapTileSource::tileArrived, [&](const MapTile &tile, const QImage &image) {
            if (!image.isNull())
                arrived.append(tile);
        });
    m_tiles->request({kept});
    EXPECT_EQ(arrived, QList<MapTile>{kept});
    QObject::disconnect(seen);
}

// A tile server that answers some tiles only a byte at a time: the map's
// first view lies there, and the map then moves to where tiles come at once.
TEST_F(MapViewTest, SlowTilesThatLeftTheViewAreStoppedAndNeverHoldBackTheVisibleOnes)
{
    s_service->handlePrefix("slowtiles/", [](const fake::RecordedRequest &r) {
        int z = 0, x = 0, y = 0;
        if (std::sscanf(r.path.c_str(), "/slowtiles/%d/%d/%d.png", &z, &x, &y) != 3)
            return fake::Reply{404, "text/plain", "no"};
        if (x < (1 << (z - 1)) + (1 << (z - 3))) {
            fake::Reply slow{200, "image/png", ""};
            slow.streamBytes = 100000;
            slow.pieceBytes = 16;
            slow.trickleMs = 100;
            return slow;
        }
        return fake::Reply{200, "image/png", pngOf(256, 256, Qt::green).toStdString()};
    });
    const auto slowRequests = [] {
        std::size_t n = 0;
        for (const auto &r : s_service->requests())
            n += r.path.rfind("/slowtiles/", 0) == 0;
        return n;
    };
    m_map.reset();
    m_tiles = std::make_unique<MapTileSource>(url("slowtiles/{z}/{x}/{y}.png"), m_cache.path());
    m_map = std::make_unique<MapView>(nullptr, m_tiles.get());
    m_map->resize(375, 603);
    m_map->setZoomLevel(16);
    m_map->setCenterCoordinate({0, 0});
    m_map->show();
    m_map->viewWillAppear();
    ASSERT_TRUE(spinUntil([&] { return slowRequests() == std::size_t(MapTileSource::kInFlight); }));
    EXPECT_EQ(m_tiles->onNetworkCount(), MapTileSource::kInFlight);
    EXPECT_GT(m_tiles->waitingCount(), 0) << "more tiles on screen than places on the network";

    // Away from them: all six give up their place at once.
    QElapsedTimer clock;
    clock.start();
    m_map->setCenterCoordinate(kEstate);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_tiles->stoppedCount(), MapTileSource::kInFlight);
    const auto visible = MapGeometry::visibleTiles(m_map->centerWorldPoint(), 16, QSizeF(375, 603), 16);
    ASSERT_TRUE(spinUntil([&] {
        m_map->grab();
        return m_tiles->isIdle() && m_map->lastMissingTiles() == 0;
    }));
    EXPECT_LT(clock.elapsed(), 5000) << "the visible tiles waited for the slow ones";
    EXPECT_EQ(m_map->lastDrawnTiles(), int(visible.size()));
    EXPECT_EQ(slowRequests(), std::size_t(MapTileSource::kInFlight + visible.size()));
    EXPECT_EQ(m_map->grab().toImage().pixelColor(187, 301), QColor(Qt::green));

    // Off screen, what is on its way stops too.
    m_map->setCenterCoordinate({0, 0});
    ASSERT_TRUE(spinUntil([&] { return m_tiles->onNetworkCount() == MapTileSource::kInFlight; }));
    const int stopped = m_tiles->stoppedCount();
    m_map->viewWillDisappear();
    EXPECT_EQ(m_tiles->stoppedCount(), stopped + MapTileSource::kInFlight);
    EXPECT_TRUE(m_tiles->isIdle());
}

// As the staff screen opens: a map made at zoom 19 with no place yet, then
// one animated region per marker, the last one kept.
TEST_F(MapViewTest, NoTilesBeforeTheFirstPlaceAndOnlyTheEndOfAFlight)
{
    m_map.reset();
    m_tiles = std::make_unique<MapTileSource>(url("tiles/{z}/{x}/{y}.png"), m_cache.path());
    m_map = std::make_unique<MapView>(nullptr, m_tiles.get());
    m_map->resize(375, 603);
    m_map->setZoomLevel(19);
    m_map->setMaxZoomLevel(19);
    m_map->show();
    m_map->viewWillAppear();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(tileRequests(), 0u) << "the view before the first place";
    m_map->grab();
    EXPECT_EQ(m_map->lastMissingTiles(), m_map->lastDrawnTiles());

    for (int i = 30; i >= 0; --i) {
        const MapCoordinate c{kEstate.latitude + std::sin(i) * 0.003 * (i > 0),
                              kEstate.longitude + std::cos(i) * 0.003 * (i > 0)};
        m_map->setRegion(m_map->regionThatFits(*MapGeometry::regionWithDistance(c, 1000, 1000)), true);
    }
    ASSERT_TRUE(m_map->isAnimating());
    ASSERT_TRUE(spinUntil([&] { return !m_map->isAnimating() && m_tiles->isIdle(); }));
    EXPECT_NEAR(m_map->centerCoordinate().latitude, kEstate.latitude, 1e-9);
    const double zoom = m_map->zoomLevel();
    const int tileZoom = MapGeometry::tileZoomFor(zoom);
    QSet<MapTile> end;
    for (const auto &t : MapGeometry::visibleTiles(m_map->centerWorldPoint(), zoom, QSizeF(375, 603), tileZoom))
        end.insert(t.tile);
    QList<MapTile> asked;
    for (const auto &r : s_service->requests()) {
        MapTile t;
        ASSERT_EQ(std::sscanf(r.path.c_str(), "/tiles/%d/%d/%d.png", &t.z, &t.x, &t.y), 3) << r.path;
        asked.append(t);
    }
    EXPECT_EQ(asked.size(), end.size()) << "each tile of the end once, nothing on the way";
    EXPECT_EQ(QSet<MapTile>(asked.begin(), asked.end()), end);
}

TEST_F(MapViewTest, AnnotationViewsComeFromTheQueueByIdentifier)
{
    Views views;
    m_map->setDelegate(&views);
    for (int i = 0; i < 5; ++i)
        m_map->addAnnotation(new Pin({kEstate.latitude + i * 0.0005, kEstate.longitude}));
    EXPECT_EQ(views.made, 5);
    EXPECT_EQ(views.reused, 0);
    // The view's centre is the point moved by its offset.
    MapAnnotation *first = m_map->annotations().first();
    MapAnnotationView *view = m_map->viewForAnnotation(first);
    ASSERT_TRUE(view);
    const QPointF point = *m_map->pointForCoordinate(first->coordinate());
    const QRect onMap(view->mapTo(m_map.get(), QPoint(0, 0)), view->size());
    EXPECT_NEAR(onMap.center().x() + 0.5, point.x(), 1.0);
    EXPECT_NEAR(onMap.center().y() + 0.5, point.y() - 10, 1.0);

    m_map->removeAnnotations(m_map->annotations());
    EXPECT_EQ(m_map->queuedViewCount("pin"), 5);
    EXPECT_TRUE(m_map->annotations().isEmpty());
    for (int i = 0; i < 7; ++i)
        m_map->addAnnotation(new Pin({kEstate.latitude, kEstate.longitude + i * 0.0005}));
    EXPECT_EQ(views.reused, 5);
    EXPECT_EQ(views.made, 7);
    EXPECT_EQ(m_map->queuedViewCount("pin"), 0);
    int shown = 0;
    for (MapAnnotationView *v : m_map->findChildren<MapAnnotationView *>())
        shown += v->isVisible();
    EXPECT_EQ(shown, 7);

    // Positions the projection cannot take get no view and move nothing.
    m_map->addAnnotation(new Pin({91, 0}));
    m_map->addAnnotation(new Pin({std::nan(""), 0}));
    EXPECT_EQ(views.made, 7);
    EXPECT_EQ(m_map->annotations().size(), 9);
    m_map->setDelegate(nullptr);
}

TEST_F(MapViewTest, ADelegateThatIsGoneIsNotAsked)
{
    // A screen as delegate, counting into something that outlives it.
    struct Screen : QObject, Views
    {
        explicit Screen(int &asked) : asked(asked) {}
        MapAnnotationView *viewForAnnotation(MapView *map, MapAnnotation *annotation) override
        {
            ++asked;
            return Views::viewForAnnotation(map, annotation);
        }
        int &asked;
    };
    int asked = 0;
    auto *screen = new Screen(asked);
    m_map->setDelegate(screen);
    m_map->addAnnotation(new Pin(kEstate));
    EXPECT_EQ(asked, 1);
    delete screen;
    EXPECT_EQ(m_map->delegate(), nullptr);
    m_map->addAnnotations({new Pin({kEstate.latitude + 0.0005, kEstate.longitude})});
    QCoreApplication::processEvents();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(m_map->viewForAnnotation(m_map->annotations().last()), nullptr);
}

TEST_F(MapViewTest, AnnotationsAddedWithoutADelegateGetTheirViewsWhenOneIsSet)
{
    // The screen lets go of its map while covered; answers still add markers.
    Views views;
    m_map->setDelegate(&views);
    m_map->addAnnotation(new Pin(kEstate));
    m_map->setDelegate(nullptr);
    for (int i = 1; i <= 3; ++i)
        m_map->addAnnotations({new Pin({kEstate.latitude + i * 0.0005, kEstate.longitude})});
    m_map->addAnnotation(new Pin({91, 0}));
    EXPECT_EQ(views.made, 1);

    m_map->setDelegate(&views);
    EXPECT_EQ(views.made, 4) << "one view each for the three without, none for the one off the projection";
    const QList<MapAnnotation *> all = m_map->annotations();
    ASSERT_EQ(all.size(), 5);
    EXPECT_EQ(m_map->viewForAnnotation(all.last()), nullptr);
    QList<QWidget *> stacked;
    for (int i = 0; i < 4; ++i) {
        MapAnnotationView *view = m_map->viewForAnnotation(all.at(i));
        ASSERT_TRUE(view);
        EXPECT_TRUE(view->isVisible());
        const QPointF point = *m_map->pointForCoordinate(all.at(i)->coordinate());
        const QRect onMap(view->mapTo(m_map.get(), QPoint(0, 0)), view->size());
        EXPECT_NEAR(onMap.center().y() + 0.5, point.y() - 10, 1.0);
        stacked << view;
    }
    // Later annotations lie above earlier ones, as when each came with its view.
    QList<QWidget *> order;
    for (QObject *child : stacked.first()->parentWidget()->children())
        if (stacked.contains(child))
            order << static_cast<QWidget *>(child);
    EXPECT_EQ(order, stacked);

    // Set again, nothing new is asked for.
    m_map->setDelegate(&views);
    EXPECT_EQ(views.made, 4);
    EXPECT_EQ(views.reused, 0);
    m_map->setDelegate(nullptr);
}

TEST_F(MapViewTest, AnEstatesViewsAreMadeAShareAtATimeInOrder)
{
    Views views;
    m_map->setDelegate(&views);
    const int count = 2 * MapView::kViewsPerTurn + 50;
    QList<MapAnnotation *> pins;
    for (int i = 0; i < count; ++i)
        pins.append(new Pin({kEstate.latitude + (i % 40) * 0.0001, kEstate.longitude + (i / 40) * 0.0001}));
    m_map->addAnnotations(pins);
    // At most a share's count and a share's time before the event loop runs.
    EXPECT_GE(views.made, MapView::kViewsAtOnce);
    EXPECT_LE(views.made, MapView::kViewsPerTurn) << "the event loop runs before the rest";
    EXPECT_TRUE(m_map->viewForAnnotation(pins.first()));
    EXPECT_FALSE(m_map->viewForAnnotation(pins.last()));
    ASSERT_TRUE(spinUntil([&] { return views.made == count; }));
    // Stacked as they were added: each later view above the earlier ones.
    QList<MapAnnotation *> order;
    for (QObject *child : m_map->viewForAnnotation(pins.first())->parentWidget()->children())
        if (auto *view = qobject_cast<MapAnnotationView *>(child); view && !view->isHidden())
            order << view->annotation();
    EXPECT_EQ(order, pins);

    // Taken away before their turn, the rest are never asked for.
    m_map->removeAnnotations(m_map->annotations());
    QList<MapAnnotation *> again;
    for (int i = 0; i < count; ++i)
        again.append(new Pin(kEstate));
    m_map->addAnnotations(again);
    const int asked = views.made + views.reused;
    m_map->removeAnnotations(m_map->annotations());
    spinUntil([] { return false; }, 100);
    EXPECT_EQ(views.made + views.reused, asked);
    m_map->setDelegate(nullptr);
}

// A view that paints its whole rectangle.
struct Card : MapAnnotationView
{
    using MapAnnotationView::MapAnnotationView;
    QRect opaqueRect() const override { return rect(); }
};

struct Small : Pin
{
    using Pin::Pin;
};

// Cards of 60 x 40, small ones of 20 x 16.
struct Cards : MapViewDelegate
{
    MapAnnotationView *viewForAnnotation(MapView *, MapAnnotation *annotation) override
    {
        auto *view = new Card(annotation, QString());
        view->resize(dynamic_cast<Small *>(annotation) ? QSize(20, 16) : QSize(60, 40));
        return view;
    }
};

TEST_F(MapViewTest, AViewWhollyUnderAnOpaqueOneIsNotPainted)
{
    Cards cards;
    m_map->setDelegate(&cards);
    const double metre = 1.0 / 111000; // in degrees, near enough here
    auto *under = new Small(kEstate);
    auto *beside = new Pin({kEstate.latitude, kEstate.longitude + 300 * metre}); // about 120 px east
    auto *top = new Pin(kEstate);
    m_map->addAnnotations({under, beside, top});
    MapAnnotationView *hidden = m_map->viewForAnnotation(under);
    EXPECT_FALSE(hidden->updatesEnabled()) << "wholly under the view above it";
    EXPECT_TRUE(m_map->viewForAnnotation(beside)->updatesEnabled());
    EXPECT_TRUE(m_map->viewForAnnotation(top)->updatesEnabled());
    EXPECT_TRUE(hidden->isVisible()) << "still there for the pointer";

    // Without the one above it is painted again; a new one on top hides it; a zoom keeps one point under the other.
    m_map->removeAnnotations({top});
    EXPECT_TRUE(hidden->updatesEnabled());
    m_map->addAnnotation(new Pin(kEstate));
    EXPECT_FALSE(hidden->updatesEnabled());
    m_map->setZoomLevel(m_map->zoomLevel() + 1);
    EXPECT_FALSE(hidden->updatesEnabled()) << "the same point: still under";
    m_map->setDelegate(nullptr);
}

TEST_F(MapViewTest, TheRegionIsSetAtOnceOrAnimatedOnTheTicker)
{
    Ticker::setManual(true);
    m_map->viewWillAppear();
    const auto region = MapGeometry::regionWithDistance(kEstate, 1000, 1000);
    ASSERT_TRUE(region);
    const MapRegion fitted = m_map->regionThatFits(*region);
    const double zoom = *MapGeometry::zoomToFit(fitted, QSizeF(375, 603));

    const MapCoordinate north{kEstate.latitude + 0.01, kEstate.longitude};
    m_map->setCenterCoordinate(north);
    m_map->setRegion(fitted, true);
    EXPECT_TRUE(m_map->isAnimating());
    EXPECT_NEAR(m_map->centerCoordinate().latitude, north.latitude, 1e-9) << "nothing moves before time does";
    Ticker::advance(MapView::kAnimationMs / 2);
    const double halfway = m_map->centerCoordinate().latitude;
    EXPECT_LT(halfway, north.latitude);
    EXPECT_GT(halfway, kEstate.latitude);
    Ticker::advance(MapView::kAnimationMs);
    EXPECT_FALSE(m_map->isAnimating());
    EXPECT_NEAR(m_map->centerCoordinate().latitude, kEstate.latitude, 1e-9);
    EXPECT_NEAR(m_map->zoomLevel(), zoom, 1e-9);
    EXPECT_NEAR(m_map->region().span.longitudeDelta, fitted.span.longitudeDelta, 1e-9);

    // A later region replaces one on its way; an invalid one changes nothing.
    m_map->setRegion(MapRegion{north, {0.02, 0.02}}, true);
    m_map->setRegion(fitted, true);
    Ticker::advance(MapView::kAnimationMs);
    EXPECT_NEAR(m_map->centerCoordinate().latitude, kEstate.latitude, 1e-9);
    m_map->setRegion(MapRegion{{std::nan(""), 0}, {0.01, 0.01}}, true);
    m_map->setRegion(MapRegion{kEstate, {-1, 0.01}}, false);
    EXPECT_FALSE(m_map->isAnimating());
    EXPECT_NEAR(m_map->zoomLevel(), zoom, 1e-9);

    // Never closer than the maximum.
    m_map->setMaxZoomLevel(17);
    m_map->setRegion(*MapGeometry::regionWithDistance(kEstate, 5, 5), false);
    EXPECT_EQ(m_map->zoomLevel(), 17);
    m_map->setZoomLevel(30);
    EXPECT_EQ(m_map->zoomLevel(), 17);
}

TEST_F(MapViewTest, TheMouseDragsTheMapAndTheWheelZoomsAboutThePointer)
{
    Views views;
    m_map->setDelegate(&views);
    m_map->addAnnotation(new Pin(kEstate));
    MapAnnotationView *pin = m_map->viewForAnnotation(m_map->annotations().first());
    const QPoint pinBefore = pin->pos();
    const MapCoordinate before = m_map->centerCoordinate();

    mouse(m_map.get(), QEvent::MouseButtonPress, {200, 300});
    mouse(m_map.get(), QEvent::MouseMove, {180, 340});
    mouse(m_map.get(), QEvent::MouseMove, {150, 400});
    mouse(m_map.get(), QEvent::MouseButtonRelease, {150, 400});
    // Dragged 50 left and 100 down: the map shows what lay right and up of it.
    EXPECT_EQ(pin->pos(), pinBefore + QPoint(-50, 100));
    EXPECT_GT(m_map->centerCoordinate().longitude, before.longitude);
    EXPECT_GT(m_map->centerCoordinate().latitude, before.latitude);

    // The coordinate under the pointer stays there as the zoom changes.
    const QPointF pointer(100, 150);
    const MapCoordinate under = m_map->coordinateForPoint(pointer);
    wheel(m_map.get(), pointer, 120);
    EXPECT_DOUBLE_EQ(m_map->zoomLevel(), 17);
    const QPointF after = *m_map->pointForCoordinate(under);
    EXPECT_NEAR(after.x(), pointer.x(), 1e-6);
    EXPECT_NEAR(after.y(), pointer.y(), 1e-6);
    for (int i = 0; i < 10; ++i)
        wheel(m_map.get(), pointer, 120);
    EXPECT_DOUBLE_EQ(m_map->zoomLevel(), 19) << "held at the maximum";
    for (int i = 0; i < 40; ++i)
        wheel(m_map.get(), pointer, -120);
    EXPECT_DOUBLE_EQ(m_map->zoomLevel(), MapGeometry::kMinZoom);

    // Dragged far past the world's edge, the centre stays on the world.
    for (int i = 0; i < 5; ++i) {
        mouse(m_map.get(), QEvent::MouseButtonPress, {10, 10});
        mouse(m_map.get(), QEvent::MouseMove, {370, 600});
        mouse(m_map.get(), QEvent::MouseButtonRelease, {370, 600});
    }
    const QPointF centre = m_map->centerWorldPoint();
    EXPECT_GE(centre.x(), 0);
    EXPECT_GE(centre.y(), 0);
    m_map->setDelegate(nullptr);
}

TEST_F(MapViewTest, ADragShowsTheViewsJustPastTheEdgeFromOneSnapshot)
{
    Views views;
    m_map->setDelegate(&views);
    // One view 100 px past the right edge, one on screen.
    m_map->addAnnotations({new Pin(m_map->coordinateForPoint({m_map->width() + 100.0, 300})),
                           new Pin(m_map->coordinateForPoint({250, 200}))});
    mouse(m_map.get(), QEvent::MouseButtonPress, {300, 300});
    mouse(m_map.get(), QEvent::MouseMove, {200, 300});
    mouse(m_map.get(), QEvent::MouseMove, {100, 300});
    const QImage frame = m_map->grab().toImage();
    for (MapAnnotationView *view : m_map->findChildren<MapAnnotationView *>())
        EXPECT_FALSE(QRect(view->mapTo(m_map.get(), QPoint(0, 0)), view->size()).intersects(m_map->rect()))
            << "the views themselves are away while the snapshot stands in";
    // Each view's picture (red, its centre 10 above its point) where the drag has brought it.
    const qreal ratio = frame.devicePixelRatio();
    for (const QPoint at : {QPoint(m_map->width() + 100 - 200, 290), QPoint(250 - 200, 190)}) {
        EXPECT_EQ(frame.pixelColor(at * ratio), QColor(Qt::red)) << at.x() << "," << at.y();
    }
    mouse(m_map.get(), QEvent::MouseButtonRelease, {100, 300});
    m_map->setDelegate(nullptr);
}

TEST_F(MapViewTest, AnEstatesViewsAreDrawnFromOnePictureThatFollowsTheirChanges)
{
    Views views;
    m_map->setDelegate(&views);
    // A grid of pins 30 px apart around the centre, the first one at (100, 200).
    QList<MapAnnotation *> pins;
    for (int i = 0; i < MapView::kShotAnnotations; ++i)
        pins.append(new Pin(m_map->coordinateForPoint({100.0 + (i % 10) * 30, 200.0 + (i / 10) * 30})));
    m_map->addAnnotations(pins);
    const auto colourAt = [&](QPoint at) {
        const QImage frame = m_map->grab().toImage();
        return frame.pixelColor(at * frame.devicePixelRatio());
    };
    // Each view's picture is red, its centre 10 above its point.
    const QPoint first(100, 190);
    ASSERT_TRUE(spinUntil([&] { return m_map->drawsViewsFromShot() && colourAt(first) == QColor(Qt::red); }));
    // A repaint of the map paints none of the views: it draws their picture.
    PaintCount paints;
    for (MapAnnotationView *view : m_map->findChildren<MapAnnotationView *>())
        view->installEventFilter(&paints);
    m_map->repaint();
    EXPECT_EQ(paints.count, 0) << "the map draws them, not a repaint of each";

    // A view's children are in the picture, and a press that changes one's look shows.
    const QPoint last(100 + 9 * 30, 190 + 9 * 30);
    auto *light = new Light(m_map->viewForAnnotation(pins.last()));
    light->setGeometry(5, 5, 10, 10);
    light->show();
    MapAnnotationView::contentChangedWithin(light);
    EXPECT_TRUE(spinUntil([&] { return colourAt(last) == QColor(Qt::yellow); }));
    mouse(light, QEvent::MouseButtonPress, {5, 5});
    EXPECT_TRUE(spinUntil([&] { return colourAt(last) == QColor(Qt::darkYellow); }));
    mouse(light, QEvent::MouseButtonRelease, {5, 5});

    // A view's new picture shows after a short while.
    QPixmap blue(20, 20);
    blue.fill(Qt::blue);
    m_map->viewForAnnotation(pins.first())->setImage(blue);
    EXPECT_TRUE(spinUntil([&] { return colourAt(first) == QColor(Qt::blue); }));

    // A press takes no picture; the drag carries the one there is.
    spinUntil([] { return false; }, 3 * MapView::kShotDelayMs);
    const int shots = m_map->shotsTaken();
    mouse(m_map.get(), QEvent::MouseButtonPress, {300, 300});
    mouse(m_map.get(), QEvent::MouseMove, {270, 300});
    EXPECT_EQ(m_map->shotsTaken(), shots);
    EXPECT_EQ(colourAt(first - QPoint(30, 0)), QColor(Qt::blue));
    mouse(m_map.get(), QEvent::MouseButtonRelease, {270, 300});
    // After the drag the picture is taken again where the views now are.
    EXPECT_TRUE(spinUntil([&] { return m_map->shotsTaken() > shots; }));
    EXPECT_EQ(colourAt(first - QPoint(30, 0)), QColor(Qt::blue));
    EXPECT_EQ(colourAt(first), QColor(Qt::red)) << "its neighbour has come where it was";

    // A zoom shows the views at their new places at once.
    wheel(m_map.get(), first - QPoint(30, -10), 120);
    EXPECT_EQ(colourAt(first - QPoint(30, 0)), QColor(Qt::blue)) << "the point under the pointer stays";

    // Fewer views paint themselves again.
    m_map->removeAnnotations(pins.mid(1));
    EXPECT_FALSE(m_map->drawsViewsFromShot());
    EXPECT_TRUE(m_map->viewForAnnotation(pins.first())->updatesEnabled());
    EXPECT_EQ(colourAt(first - QPoint(30, 0)), QColor(Qt::blue));
    m_map->setDelegate(nullptr);
}

TEST(MapTileSource, TheTemplateMakesAllowedAddressesOnly)
{
    const MapTile tile{17, 109752, 53559};
    EXPECT_EQ(MapTileSource::tileUrl("http://127.0.0.1:18080/tiles/{z}/{x}/{y}.png", tile).toString(),
              "http://127.0.0.1:18080/tiles/17/109752/53559.png");
    EXPECT_EQ(MapTileSource::tileUrl("https://tiles.example.org/{z}/{y}/{x}", tile).toString(),
              "https://tiles.example.org/17/53559/109752");
    for (const char *bad : {"http://tiles.example.org/{z}/{x}/{y}.png", "https://tiles.example.org/{z}/{x}.png",
                            "file:///tmp/{z}/{x}/{y}.png", "ftp://host/{z}/{x}/{y}", ""})
        EXPECT_TRUE(MapTileSource::tileUrl(bad, tile).isEmpty()) << bad;
}

}
