/*
 * Spherical Web Mercator arithmetic for the map. Coordinates become world points on the unit
 * square, pixels at a zoom become world points times 256·2^zoom, and tile indices are the floor of
 * a world point times 2^z. Region helpers convert between a centre with a span in degrees and a
 * zoom that fits a view. visibleTiles lays out the tiles that cover a view, with columns wrapped
 * around the date line.
 */
#include "device/MapGeometry.h"

#include <QHashFunctions>

#include <algorithm>
#include <cmath>
#include <numbers>

size_t qHash(const MapTile &tile, size_t seed)
{
    // Combines z, x and y with the seed so a MapTile can key QSet, QHash and QCache.
    return qHashMulti(seed, tile.z, tile.x, tile.y);
}

namespace {

constexpr double kPi = std::numbers::pi;

double radians(double degrees)
{
    return degrees * kPi / 180.0;
}

double degrees(double radians)
{
    return radians * 180.0 / kPi;
}

double worldY(double latitude)
{
    const double phi = radians(std::clamp(latitude, -MapGeometry::kMaxLatitude, MapGeometry::kMaxLatitude));
    // The latitude is held to the projection's edge, where y comes out at 0 (north) and 1 (south).
    // The equator gives tan(π/4) = 1, log 0, so y = 0.5.
    return 0.5 - std::log(std::tan(kPi / 4 + phi / 2)) / (2 * kPi);
}

double latitudeAt(double worldY)
{
    // The inverse of worldY, with y held to the square: y 0.5 gives sinh 0, so 0°, and y 0 gives
    // kMaxLatitude.
    return degrees(std::atan(std::sinh(kPi * (1 - 2 * std::clamp(worldY, 0.0, 1.0)))));
}

// Metres of one degree of latitude on the sphere the projection uses.
constexpr double kMetresPerDegree = MapGeometry::kEarthRadius * kPi / 180.0;

}

bool MapGeometry::isValid(const MapCoordinate &c)
{
    return std::isfinite(c.latitude) && std::isfinite(c.longitude) && std::abs(c.latitude) <= kMaxLatitude &&
           std::abs(c.longitude) <= 180.0;
}

std::optional<QPointF> MapGeometry::worldPoint(const MapCoordinate &c)
{
    if (!isValid(c))
        return std::nullopt;
    // Longitude −180 gives x 0, longitude 0 gives 0.5, and longitude 180 gives 1.
    return QPointF((c.longitude + 180.0) / 360.0, worldY(c.latitude));
}

MapCoordinate MapGeometry::coordinateAt(const QPointF &p)
{
    // A non-finite x or y becomes 0.5, the centre. y is not clamped here because latitudeAt clamps
    // it.
    const double x = std::isfinite(p.x()) ? std::clamp(p.x(), 0.0, 1.0) : 0.5;
    const double y = std::isfinite(p.y()) ? p.y() : 0.5;
    return {latitudeAt(y), x * 360.0 - 180.0};
}

double MapGeometry::worldSize(double zoom)
{
    // Zoom 0 gives 256 and zoom 3 gives 2048. A fractional zoom such as 1.5 gives about 724.1.
    return kTileSize * std::exp2(zoom);
}

std::optional<QPointF> MapGeometry::pixelAt(const MapCoordinate &c, double zoom)
{
    const std::optional<QPointF> p = worldPoint(c);
    if (!p)
        return std::nullopt;
    return *p * worldSize(zoom);
}

std::optional<MapTile> MapGeometry::tileAt(const MapCoordinate &c, int zoom)
{
    const std::optional<QPointF> p = worldPoint(c);
    if (!p || zoom < 0 || zoom > int(kMaxZoom))
        return std::nullopt;
    const int n = 1 << zoom;
    // The east and south edges belong to the last tile; rounding at the north edge to the first.
    const auto index = [n](double v) { return std::clamp(int(std::floor(v * n)), 0, n - 1); };
    return MapTile{zoom, index(p->x()), index(p->y())};
}

double MapGeometry::clampZoom(double zoom, double maxZoom)
{
    // maxZoom is first held to [3, 19], or becomes 19 when it is not finite. Zoom 2 then becomes
    // 3, and a NaN zoom becomes that top.
    const double top = std::isfinite(maxZoom) ? std::clamp(maxZoom, kMinZoom, kMaxZoom) : kMaxZoom;
    if (!std::isfinite(zoom))
        return top;
    return std::clamp(zoom, kMinZoom, top);
}

std::optional<MapRegion> MapGeometry::regionWithDistance(const MapCoordinate &center, double northSouthMetres,
                                                         double eastWestMetres)
{
    if (!isValid(center) || !std::isfinite(northSouthMetres) || !std::isfinite(eastWestMetres) ||
        northSouthMetres <= 0 || eastWestMetres <= 0)
        return std::nullopt;
    // cos stays above 0.08 within the projection's edge.
    const double lngDelta = eastWestMetres / (kMetresPerDegree * std::cos(radians(center.latitude)));
    return MapRegion{center, {std::min(northSouthMetres / kMetresPerDegree, 180.0), std::min(lngDelta, 360.0)}};
}

std::optional<double> MapGeometry::zoomToFit(const MapRegion &region, const QSizeF &view)
{
    const MapSpan &span = region.span;
    if (!isValid(region.center) || !(view.width() > 0) || !(view.height() > 0) || !std::isfinite(view.width()) ||
        !std::isfinite(view.height()) || !std::isfinite(span.latitudeDelta) || !std::isfinite(span.longitudeDelta) ||
        span.latitudeDelta < 0 || span.longitudeDelta < 0)
        return std::nullopt;
    // Sizes on the world of zoom 0, in pixels.
    const double width = std::min(span.longitudeDelta, 360.0) / 360.0 * kTileSize;
    // worldY clamps, so a span that reaches past the edge stops at the square's top or bottom.
    const double top = worldY(region.center.latitude + span.latitudeDelta / 2);
    const double bottom = worldY(region.center.latitude - span.latitudeDelta / 2);
    const double height = (bottom - top) * kTileSize;
    double scale = 0;
    bool bound = false;
    // Each side that has extent gives the zoom-0 scale at which it fills the view, and the smaller
    // scale keeps both inside. A span 1 pixel wide at zoom 0 in a view 1024 wide gives a scale of
    // 1024, which is zoom 10.
    if (width > 0) {
        scale = view.width() / width;
        bound = true;
    }
    if (height > 0) {
        scale = bound ? std::min(scale, view.height() / height) : view.height() / height;
        bound = true;
    }
    if (!bound)
        return kMaxZoom; // a point: as close as the map goes
    return std::log2(scale);
}

MapRegion MapGeometry::regionForView(const QPointF &center, double zoom, const QSizeF &view)
{
    const double size = worldSize(zoom);
    const double halfW = view.width() / 2 / size;
    const double halfH = view.height() / 2 / size;
    // The edges are the centre plus or minus half the view's height in world units. latitudeAt
    // holds them to the square, so at low zoom the span can be smaller than the view.
    const double north = latitudeAt(center.y() - halfH);
    const double south = latitudeAt(center.y() + halfH);
    return MapRegion{coordinateAt(center), {north - south, std::min(2 * halfW * 360.0, 360.0)}};
}

MapRegion MapGeometry::regionThatFits(const MapRegion &region, const QSizeF &view, double maxZoom)
{
    const std::optional<double> zoom = zoomToFit(region, view);
    const std::optional<QPointF> center = worldPoint(region.center);
    if (!zoom || !center)
        return region;
    // The fitting zoom is held to the levels before the view's own region is taken, so a region
    // too small for zoom 19 comes back larger.
    return regionForView(*center, clampZoom(*zoom, maxZoom), view);
}

int MapGeometry::tileZoomFor(double zoom)
{
    // Rounds to the nearest level, with halves away from zero (12.5 gives 13), and never goes
    // below kMinZoom.
    return int(std::lround(clampZoom(zoom)));
}

QList<MapGeometry::PlacedTile> MapGeometry::visibleTiles(const QPointF &center, double zoom, const QSizeF &view,
                                                         int tileZoom)
{
    QList<PlacedTile> tiles;
    if (tileZoom < 0 || tileZoom > int(kMaxZoom) || !std::isfinite(zoom) || !(view.width() > 0) || !(view.height() > 0))
        return tiles;
    const double size = worldSize(zoom);
    // At zoom 12.4 with tileZoom 12, side = 256·2^0.4, about 337.8. side drops below 32 only when
    // zoom is more than 3 levels under tileZoom.
    const double side = size / (1 << tileZoom); // a tile's side in view pixels
    // Tiles drawn smaller than 32 pixels would be far too many to fetch.
    if (side < 32)
        return tiles;
    // The view's top-left corner in pixels of the world at zoom.
    const double left = center.x() * size - view.width() / 2;
    const double top = center.y() * size - view.height() / 2;
    const int n = 1 << tileZoom;
    const int firstCol = int(std::floor(left / side));
    // The 1e-9 keeps a view edge that falls exactly on a tile boundary from adding a column or row
    // of no width.
    const int lastCol = int(std::floor((left + view.width() - 1e-9) / side));
    // Rows are held to the world, but columns are not: they may be negative or reach past n.
    const int firstRow = std::max(0, int(std::floor(top / side)));
    const int lastRow = std::min(n - 1, int(std::floor((top + view.height() - 1e-9) / side)));
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int col = firstCol; col <= lastCol; ++col) {
            // Wraps the column into 0..n−1: col −1 with n 4 gives ((−1 % 4) + 4) % 4 = 3. The
            // rectangle uses the unwrapped column, so placement stays continuous across the date
            // line.
            const int x = ((col % n) + n) % n;
            tiles.append({MapTile{tileZoom, x, row}, QRectF(col * side - left, row * side - top, side, side)});
        }
    }
    return tiles;
}
