/*
 * Tests MapGeometry's Mercator arithmetic. Coordinates become world pixels, with each side 256 ×
 * 2^zoom pixels wide, and then tile indices. Regions built from distances in metres are fitted to
 * a view by choosing a zoom. The tiles that cover a view are listed. worldPoint and coordinateAt
 * convert between a coordinate and a zoom-free world position, which dividing pixels by
 * worldSize(zoom) also gives.
 */
#include "device/MapGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
const MapCoordinate kBeijing{39.9, 116.4};

// One expected projection: a fractional world pixel and the tile that holds it at one zoom.
struct PixelCase
{
    const char *name;
    MapCoordinate c;
    int zoom;
    double px, py;
    int tileX, tileY;
};

TEST(MapGeometry, CoordinatesGiveTheirPixelAndTileAtEachZoom)
{
    // At zoom 0 the world is 256 px wide, so x = (116.4 + 180) / 360 × 256 = 210.773. At zoom 10
    // the tile column is floor(215831.89 / 256) = 843. At zoom 2 the pixel 1024 would start tile
    // 4, so the edge is kept in the last tile, 3.
    const PixelCase cases[] = {
        {"zoom 0: the whole world in one tile", kBeijing, 0, 210.773333, 97.009025, 0, 0},
        {"zoom 10", kBeijing, 10, 215831.893333, 99337.242095, 843, 388},
        {"zoom 15", kBeijing, 15, 6906620.586667, 3178791.747047, 26978, 12417},
        {"zoom 19, the closest", kBeijing, 19, 110505929.386667, 50860667.952747, 431663, 198674},
        {"the sample estate at 17", {31.2231, 121.445}, 17, 28096710.428444, 13711261.582435, 109752, 53559},
        {"the south-west of the origin", {-33.8688, 151.2093}, 12, 964717.008213, 629242.332666, 3768, 2457},
        {"the origin lies on a tile corner", {0, 0}, 1, 256, 256, 1, 1},
        {"the north-west edge of the square", {MapGeometry::kMaxLatitude, -180}, 3, 0, 0, 0, 0},
        {"the south-east edge belongs to the last tile", {-MapGeometry::kMaxLatitude, 180}, 2, 1024, 1024, 3, 3},
    };
    for (const PixelCase &c : cases) {
        SCOPED_TRACE(c.name);
        const auto pixel = MapGeometry::pixelAt(c.c, c.zoom);
        ASSERT_TRUE(pixel);
        EXPECT_NEAR(pixel->x(), c.px, 1e-3);
        EXPECT_NEAR(pixel->y(), c.py, 1e-3);
        const auto tile = MapGeometry::tileAt(c.c, c.zoom);
        ASSERT_TRUE(tile);
        EXPECT_EQ(*tile, (MapTile{c.zoom, c.tileX, c.tileY}));
        // And back again.
        const MapCoordinate back = MapGeometry::coordinateAt(*MapGeometry::worldPoint(c.c));
        EXPECT_NEAR(back.latitude, c.c.latitude, 1e-9);
        EXPECT_NEAR(back.longitude, c.c.longitude, 1e-9);
    }
}

TEST(MapGeometry, PositionsOutsideTheProjectionAreRefused)
{
    // Latitudes beyond ±kMaxLatitude, longitudes outside -180 to 180, and non-finite values are
    // refused by every entry point, while the limits themselves are valid.
    const struct
    {
        const char *name;
        MapCoordinate c;
    } refused[] = {
        {"north of the square's edge", {85.06, 0}},
        {"south of it", {-89.9, 10}},
        {"the pole", {90, 0}},
        {"east of 180", {30, 180.0001}},
        {"west of -180", {30, -200}},
        {"NaN latitude", {kNaN, 120}},
        {"NaN longitude", {30, kNaN}},
        {"infinite latitude", {kInf, 120}},
        {"infinite longitude", {30, -kInf}},
        {"the largest double", {std::numeric_limits<double>::max(), 0}},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(MapGeometry::isValid(c.c));
        EXPECT_FALSE(MapGeometry::worldPoint(c.c));
        EXPECT_FALSE(MapGeometry::tileAt(c.c, 10));
        EXPECT_FALSE(MapGeometry::regionWithDistance(c.c, 1000, 1000));
        // zoomToFit refuses a bad centre even when the span is sound.
        EXPECT_FALSE(MapGeometry::zoomToFit(MapRegion{c.c, {0.01, 0.01}}, QSizeF(375, 603)));
    }
    EXPECT_TRUE(MapGeometry::isValid({MapGeometry::kMaxLatitude, 180}));
    EXPECT_TRUE(MapGeometry::isValid({-MapGeometry::kMaxLatitude, -180}));
}

TEST(MapGeometry, TheThousandMetreRegionAroundBeijingFitsAPhoneView)
{
    const auto region = MapGeometry::regionWithDistance(kBeijing, 1000, 1000);
    ASSERT_TRUE(region);
    EXPECT_EQ(region->center, kBeijing);
    // 1000 m of a 6378137 m sphere; longitude degrees shrink with cos(39.9°).
    EXPECT_NEAR(region->span.latitudeDelta, 0.008983153, 1e-9);
    EXPECT_NEAR(region->span.longitudeDelta, 0.011709542, 1e-9);

    // The view is narrower than tall: the width decides, the height grows to 603/375 of it.
    const QSizeF view(375, 603);
    // The 375 px width must hold 0.011709542° of 360°, so worldSize = 375 × 360 / 0.011709542 ≈
    // 11,529,053 px, and log2(11,529,053 / 256) ≈ 15.4588.
    EXPECT_NEAR(*MapGeometry::zoomToFit(*region, view), 15.458771, 1e-6);
    const MapRegion fitted = MapGeometry::regionThatFits(*region, view);
    EXPECT_NEAR(fitted.center.latitude, 39.9, 1e-9);
    EXPECT_NEAR(fitted.center.longitude, 116.4, 1e-9);
    EXPECT_NEAR(fitted.span.longitudeDelta, 0.011709542, 1e-9);
    // The 603 px height at the same scale, shrunk by Mercator's cos 39.9°, spans 603 / 375 ×
    // 0.011709542 × 0.76716 ≈ 0.014445°.
    EXPECT_NEAR(fitted.span.latitudeDelta, 0.014444910, 1e-9);
    EXPECT_GE(fitted.span.latitudeDelta, region->span.latitudeDelta);
    // Fitting again changes nothing.
    const MapRegion again = MapGeometry::regionThatFits(fitted, view);
    EXPECT_NEAR(again.span.latitudeDelta, fitted.span.latitudeDelta, 1e-9);
    EXPECT_NEAR(again.span.longitudeDelta, fitted.span.longitudeDelta, 1e-9);
}

TEST(MapGeometry, ZoomIsHeldToTheLevelsThereAreAndToTheMaximum)
{
    const QSizeF view(375, 603);
    const struct
    {
        const char *name;
        double metres;
        double maxZoom;
        double zoom;
    } cases[] = {
        {"10 m would need zoom 22: held at 19", 10, 19, 19},
        {"a lower maximum holds it lower", 10, 17, 17},
        {"1000 m is below the maximum", 1000, 19, 15.4587713790757},
        {"half the earth: held at the lowest level", 2e7, 19, MapGeometry::kMinZoom},
        {"a maximum above 19 is 19", 10, 25, 19},
        {"a NaN maximum is 19", 10, kNaN, 19},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto region = MapGeometry::regionWithDistance(kBeijing, c.metres, c.metres);
        ASSERT_TRUE(region);
        const MapRegion fitted = MapGeometry::regionThatFits(*region, view, c.maxZoom);
        // The fitted region is what the view shows at the held zoom.
        const MapRegion shown = MapGeometry::regionForView(*MapGeometry::worldPoint(kBeijing), c.zoom, view);
        EXPECT_NEAR(fitted.span.longitudeDelta, shown.span.longitudeDelta, 1e-9);
        EXPECT_NEAR(fitted.span.latitudeDelta, shown.span.latitudeDelta, 1e-9);
    }
    // clampZoom turns +∞ into 19 and NaN into the maximum it is given, here 18.
    EXPECT_EQ(MapGeometry::clampZoom(kInf), 19);
    EXPECT_EQ(MapGeometry::clampZoom(kNaN, 18), 18);
    EXPECT_EQ(MapGeometry::clampZoom(-4), MapGeometry::kMinZoom);
    // tileZoomFor rounds to the nearest level and is capped at 19.
    EXPECT_EQ(MapGeometry::tileZoomFor(15.4), 15);
    EXPECT_EQ(MapGeometry::tileZoomFor(15.6), 16);
    EXPECT_EQ(MapGeometry::tileZoomFor(40), 19);
}

TEST(MapGeometry, NoDistanceOrViewThatIsNotFiniteAndPositiveMakesARegion)
{
    // A distance must be finite and above zero; zero and negative values are refused alike.
    for (const double metres : {0.0, -5.0, kNaN, kInf})
        EXPECT_FALSE(MapGeometry::regionWithDistance(kBeijing, metres, 1000)) << metres;
    const MapRegion region{kBeijing, {0.01, 0.01}};
    for (const QSizeF &view : {QSizeF(0, 603), QSizeF(375, -1), QSizeF(kNaN, 603), QSizeF(375, kInf)})
        EXPECT_FALSE(MapGeometry::zoomToFit(region, view));
    for (const MapSpan &span : {MapSpan{-1, 0.01}, MapSpan{0.01, kNaN}, MapSpan{kInf, 0.01}})
        EXPECT_FALSE(MapGeometry::zoomToFit(MapRegion{kBeijing, span}, QSizeF(375, 603)));
    // A region of no extent is a point: as close as the map goes.
    EXPECT_EQ(*MapGeometry::zoomToFit(MapRegion{kBeijing, {0, 0}}, QSizeF(375, 603)), MapGeometry::kMaxZoom);
    // An unfittable region comes back as it was.
    const MapRegion junk{{kNaN, 0}, {0.01, 0.01}};
    // regionThatFits has no failure result: it returns its input unchanged, so a NaN centre comes
    // back NaN.
    const MapRegion back = MapGeometry::regionThatFits(junk, QSizeF(375, 603));
    EXPECT_TRUE(std::isnan(back.center.latitude));
}

TEST(MapGeometry, VisibleTilesCoverTheViewRowByRow)
{
    const QPointF centre = *MapGeometry::worldPoint(kBeijing);
    const QSizeF view(375, 603);
    // At an integer zoom each tile is 256 pixels: 2 or 3 columns, 3 or 4 rows.
    const auto tiles = MapGeometry::visibleTiles(centre, 16, view, 16);
    ASSERT_FALSE(tiles.isEmpty());
    QRectF covered;
    // At an integer zoom each tile rect is exactly 256 px, in view coordinates; together they must
    // cover the view from (0, 0).
    for (const auto &t : tiles) {
        EXPECT_EQ(t.tile.z, 16);
        EXPECT_DOUBLE_EQ(t.rect.width(), 256);
        covered = covered.united(t.rect);
    }
    EXPECT_TRUE(covered.contains(QRectF(QPointF(0, 0), view)));
    // A 375 × 603 view touches at most ceil(375 / 256) + 1 = 3 columns and ceil(603 / 256) + 1 = 4
    // rows, so 12 tiles.
    EXPECT_LE(tiles.size(), 12);
    // The first tile holds the view's top left corner.
    const MapCoordinate topLeft =
        MapGeometry::coordinateAt(centre - QPointF(187.5, 301.5) / MapGeometry::worldSize(16));
    EXPECT_EQ(tiles.first().tile, *MapGeometry::tileAt(topLeft, 16));

    // Between levels the nearest level is drawn scaled.
    const auto scaled = MapGeometry::visibleTiles(centre, 15.458771, view, MapGeometry::tileZoomFor(15.458771));
    EXPECT_EQ(scaled.first().tile.z, 15);
    // At zoom 15.458771, level-15 tiles are drawn 256 × 2^0.458771 ≈ 351.8 px wide.
    EXPECT_NEAR(scaled.first().rect.width(), 256 * std::exp2(0.458771), 1e-3);

    // Columns wrap at the date line; rows stop at the world's edges.
    const auto wrapped = MapGeometry::visibleTiles(QPointF(0, 0), 3, view, 3);
    for (const auto &t : wrapped) {
        EXPECT_GE(t.tile.x, 0);
        EXPECT_LT(t.tile.x, 8);
        EXPECT_GE(t.tile.y, 0);
    }
    // A NaN zoom or a tile level of 20 gives no tiles.
    EXPECT_TRUE(MapGeometry::visibleTiles(centre, kNaN, view, 16).isEmpty());
    EXPECT_TRUE(MapGeometry::visibleTiles(centre, 16, view, 20).isEmpty());
    // Tiles far too small to fetch are not asked for.
    EXPECT_TRUE(MapGeometry::visibleTiles(centre, 10, view, 16).isEmpty());
}

}
