#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

// A position in degrees, latitude north and longitude east.
struct MapCoordinate
{
    double latitude = 0;
    double longitude = 0;
    bool operator==(const MapCoordinate &o) const = default;
};

// A region's extent in degrees.
struct MapSpan
{
    double latitudeDelta = 0;
    double longitudeDelta = 0;
    bool operator==(const MapSpan &o) const = default;
};

struct MapRegion
{
    MapCoordinate center;
    MapSpan span;
    bool operator==(const MapRegion &o) const = default;
};

// One raster tile of the XYZ scheme: x to the east, y to the south, 2^z a side.
struct MapTile
{
    int z = 0;
    int x = 0;
    int y = 0;
    bool operator==(const MapTile &o) const = default;
};

size_t qHash(const MapTile &tile, size_t seed = 0);

// The map's arithmetic on the spherical Web Mercator projection with 256-pixel
// tiles. A "world point" is a position on the projected square with both
// coordinates from 0 to 1 (x east from 180° W, y south from the top edge);
// at zoom z the square is 256 * 2^z pixels a side. Positions come from the
// server: nothing here takes a coordinate that isValid() refuses, so no
// infinity or NaN reaches the drawing.
namespace MapGeometry {

inline constexpr int kTileSize = 256;
// The projection's edge: the latitude at which the square ends.
inline constexpr double kMaxLatitude = 85.05112877980659;
inline constexpr double kEarthRadius = 6378137.0;
inline constexpr double kMinZoom = 3;
inline constexpr double kMaxZoom = 19;

// Finite, latitude within the projection's edge, longitude within ±180.
bool isValid(const MapCoordinate &c);

// The world point of a valid coordinate; nothing for any other.
std::optional<QPointF> worldPoint(const MapCoordinate &c);
// The coordinate of a world point (held to the square).
MapCoordinate coordinateAt(const QPointF &worldPoint);
// Pixels a side of the world at a (fractional) zoom.
double worldSize(double zoom);
// The pixel of a coordinate on the world at zoom; nothing for an invalid one.
std::optional<QPointF> pixelAt(const MapCoordinate &c, double zoom);
// The tile holding a coordinate at an integer zoom from 0 to kMaxZoom.
std::optional<MapTile> tileAt(const MapCoordinate &c, int zoom);

// A zoom held to [kMinZoom, maxZoom] (maxZoom itself held to the levels
// there are); a non-finite zoom becomes maxZoom.
double clampZoom(double zoom, double maxZoom = kMaxZoom);

// The region of distances in metres north to south and east to west around
// a centre, as the map service's helper gives it: degrees of latitude and of
// longitude at the centre's latitude. Nothing for an invalid centre or
// distances that are not finite and positive.
std::optional<MapRegion> regionWithDistance(const MapCoordinate &center, double northSouthMetres,
                                            double eastWestMetres);

// The zoom at which the whole region just fits a view of that size (may lie
// outside the zoom levels); nothing for an empty view or an invalid region.
std::optional<double> zoomToFit(const MapRegion &region, const QSizeF &view);
// What a view of that size shows around a centre at a zoom.
MapRegion regionForView(const QPointF &centerWorldPoint, double zoom, const QSizeF &view);
// The region adjusted to the view's proportions: the smallest view region
// around the same centre that holds it, at a zoom held to the levels there
// are. A region that cannot be shown comes back unchanged.
MapRegion regionThatFits(const MapRegion &region, const QSizeF &view, double maxZoom = kMaxZoom);

// The tile zoom drawn for a view zoom (the nearest level).
int tileZoomFor(double zoom);
// A tile and where it lies in the view, in view pixels.
struct PlacedTile
{
    MapTile tile;
    QRectF rect;
};
// The tiles at tileZoom that cover a view of that size around a centre shown
// at zoom, row by row from the top left; tiles beyond the world's top and
// bottom are left out, columns wrap around the date line.
QList<PlacedTile> visibleTiles(const QPointF &centerWorldPoint, double zoom, const QSizeF &view, int tileZoom);

}
