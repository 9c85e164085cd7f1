#pragma once

#include "device/MapGeometry.h"
#include "device/Ticker.h"
#include "viewkit/WeakDelegate.h"

#include <QCache>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class MapTileSource;
class MapView;

// Something placed on the map at a coordinate.
class MapAnnotation
{
public:
    virtual ~MapAnnotation() = default;
    virtual MapCoordinate coordinate() const = 0;
    // The map sets it only where an annotation is moved; plain ones ignore it.
    virtual void setCoordinate(const MapCoordinate &) {}
};

// An annotation that keeps the coordinate it is given.
class MapPointAnnotation : public MapAnnotation
{
public:
    MapCoordinate coordinate() const override { return m_coordinate; }
    void setCoordinate(const MapCoordinate &c) override { m_coordinate = c; }

private:
    MapCoordinate m_coordinate;
};

// What the map shows for an annotation: a view whose centre lies at the
// annotation's point moved by centerOffset. It paints its picture, if any,
// and sizes itself to it; subclasses add their own content. Views are reused
// through the map's queue under their reuse identifier.
class MapAnnotationView : public QWidget
{
    Q_OBJECT
public:
    MapAnnotationView(MapAnnotation *annotation, const QString &reuseIdentifier, QWidget *parent = nullptr);

    MapAnnotation *annotation() const { return m_annotation; }
    void setAnnotation(MapAnnotation *annotation) { m_annotation = annotation; }
    QString reuseIdentifier() const { return m_reuseIdentifier; }
    // This map draws no callouts of its own; the switch is kept for its owner.
    bool canShowCallout() const { return m_canShowCallout; }
    void setCanShowCallout(bool on) { m_canShowCallout = on; }
    QPointF centerOffset() const { return m_centerOffset; }
    void setCenterOffset(const QPointF &offset);
    QPixmap image() const { return m_image; }
    void setImage(const QPixmap &image);
    // The part of the view it paints fully opaque, in its own coordinates:
    // a view below that lies wholly under such parts is not painted. None
    // by default.
    virtual QRect opaqueRect() const { return {}; }
    // Tells the map that the view within which `widget` lies looks different
    // now (a picture arrived): a map that draws its views from one picture of
    // them takes it again.
    static void contentChangedWithin(QWidget *widget);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    friend class MapView;
    // The map the view is on, told of its changes directly: an estate's
    // thousands of views each with their own connections weigh megabytes.
    void changed(bool moved);
    QPointer<MapView> m_map;
    MapAnnotation *m_annotation;
    QString m_reuseIdentifier;
    bool m_canShowCallout = true;
    QPointF m_centerOffset;
    QPixmap m_image;
};

class MapViewDelegate
{
public:
    virtual ~MapViewDelegate() = default;
    // The view for an annotation (usually dequeued, else new); none shows nothing.
    virtual MapAnnotationView *viewForAnnotation(MapView *map, MapAnnotation *annotation) = 0;
};

// A raster map on the Web Mercator projection: tiles of the tile source
// (a plain grid where one is missing), annotations with their views, a
// region set at once or animated, dragging with the mouse and zooming with
// the wheel. Tiles are asked for only while the map's screen is on screen
// and the map itself is shown, and only for what will be looked at: none
// before the map is first given a place (a centre, a region, or a drag or
// zoom), and during an animated region only those of its end.
class MapView : public QWidget
{
    Q_OBJECT
public:
    explicit MapView(QWidget *parent = nullptr, MapTileSource *tiles = nullptr);
    ~MapView() override;

    // The delegate is not owned, and one that is gone is never asked; none
    // makes annotations show nothing new. A delegate set is asked for the
    // views the annotations lack (those added while there was none).
    void setDelegate(MapViewDelegate *delegate);
    MapViewDelegate *delegate() const { return m_delegate.get(); }
    MapTileSource *tileSource() const { return m_tiles; }

    double zoomLevel() const { return m_zoom; }
    void setZoomLevel(double zoom);
    double maxZoomLevel() const { return m_maxZoom; }
    // Lowers the current zoom to it when needed.
    void setMaxZoomLevel(double zoom);
    MapCoordinate centerCoordinate() const;
    QPointF centerWorldPoint() const { return m_center; }
    void setCenterCoordinate(const MapCoordinate &center);

    // What the view shows now.
    MapRegion region() const;
    // The region shown after it: its centre, at the zoom where it fits.
    // An invalid region changes nothing.
    void setRegion(const MapRegion &region, bool animated);
    MapRegion regionThatFits(const MapRegion &region) const;
    bool isAnimating() const { return Ticker::isActive(m_animation); }
    static constexpr int kAnimationMs = 300;

    // The map owns its annotations; removed ones are deleted and their views
    // go to the reuse queue. An annotation at an invalid coordinate is kept
    // but not shown. Views are asked for at once, kViewsPerTurn at a time:
    // beyond that, on the next turns of the event loop.
    void addAnnotation(MapAnnotation *annotation);
    // The same for many at once: their views come on screen together.
    void addAnnotations(const QList<MapAnnotation *> &annotations);
    void removeAnnotations(const QList<MapAnnotation *> &annotations);
    QList<MapAnnotation *> annotations() const;
    MapAnnotationView *viewForAnnotation(MapAnnotation *annotation) const;
    // A view queued under the identifier, or none.
    MapAnnotationView *dequeueReusableAnnotationView(const QString &identifier);
    int queuedViewCount(const QString &identifier) const { return int(m_reuse.value(identifier).size()); }

    // The screen that holds the map tells it when it comes and goes.
    void viewWillAppear();
    void viewWillDisappear();
    bool isOnScreen() const { return m_onScreen; }

    std::optional<QPointF> pointForCoordinate(const MapCoordinate &c) const;
    MapCoordinate coordinateForPoint(const QPointF &point) const;

    // An estate's views are drawn from one picture of them, taken again
    // when they change; its pictures taken so far.
    bool drawsViewsFromShot() const { return m_shotMode; }
    int shotsTaken() const { return m_shotsTaken; }

    // Tiles drawn in the last paint, and how many of them were the grid.
    int lastDrawnTiles() const { return m_drawnTiles; }
    int lastMissingTiles() const { return m_missingTiles; }

    // The snapshot reaches this far past each edge of the view.
    static constexpr int kShotMargin = 256;
    // Views made at once: a few always, then up to kViewsPerTurn as long as
    // the share takes less than kAttachBudgetMs; an estate's are made over
    // several turns of the event loop.
    static constexpr int kViewsAtOnce = 32;
    static constexpr int kViewsPerTurn = 200;
    static constexpr int kAttachBudgetMs = 8;
    // From this many annotations on, the views are drawn from one picture of
    // them: painting each at every repaint (a tile landing) costs a frame.
    static constexpr int kShotAnnotations = 100;
    // A view's change shows at most this late.
    static constexpr int kShotDelayMs = 60;
    // A picture is taken in pieces (what is on screen, then the margin's
    // sides), about this long a turn; a piece where more views than
    // kShotViewsPerPiece are painted is cut, down to kShotMinPieceSide.
    static constexpr int kShotStepMs = 10;
    static constexpr int kShotViewsPerPiece = 96;
    static constexpr int kShotMinPieceSide = 32;
    // Zoom levels one notch of the wheel moves.
    static constexpr double kWheelZoomStep = 1.0;

signals:
    void regionChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry
    {
        std::unique_ptr<MapAnnotation> annotation;
        std::optional<QPointF> world;
        QPointer<MapAnnotationView> view;
        // The delegate was asked for its view (it may have given none).
        bool asked = false;
    };
    void moveTo(const QPointF &center, double zoom);
    void attachView(Entry &entry);
    friend class MapAnnotationView;
    // A view on the map moved (its centre offset) or looks different.
    void viewChanged(MapAnnotationView *view, bool moved);
    // Asks the delegate for the views the map lacks, kViewsPerTurn at most,
    // the rest on the next turns of the event loop.
    void attachViews();
    // Runs `change` with the layer hidden when it is on screen: a view shown
    // under a hidden parent is a flag, and the layer shows them all at once.
    void withLayerHidden(const std::function<void()> &change);
    QRect layerRect() const;
    void snapshotLayer();
    void restoreLayer();
    // Views drawn from one picture from kShotAnnotations on, live below.
    void updateShotMode();
    // The picture is taken again within delayMs; at once for a new zoom.
    void shotStale(int delayMs);
    // A piece at a time over a few turns; `whole` begins again and takes what is on screen at once.
    void takeShot(bool whole);
    // The pieces of `bounds` (in the layer's `area`) a picture of the views
    // `painted` is taken in, what is `shown` first (m_shownPieces of them).
    QList<QRect> shotPieces(const QList<QRect> &painted, const QRect &area, const QRect &bounds, const QRect &shown);
    // A view painted, or left out with its children (wholly covered).
    void setViewPainted(MapAnnotationView *view, bool on);
    bool shotDrawn() const;
    void placeViews();
    void placeView(const Entry &entry);
    // Views wholly under the opaque parts of views above them are left out of
    // painting: an estate's cards pile up, and each one painted costs.
    void skipCovered();
    void recycle(MapAnnotationView *view);
    // Many moves in one turn of the event loop (a region per marker) ask once.
    void requestTiles();
    void sendTileRequest();
    void tileArrived(const MapTile &tile, const QImage &image);
    static void drawGrid(class QPainter &p, const QRectF &rect);

    MapTileSource *m_tiles;
    WeakDelegate<MapViewDelegate> m_delegate;
    QPointF m_center{0.5, 0.5};
    double m_zoom = MapGeometry::kMinZoom;
    double m_maxZoom = MapGeometry::kMaxZoom;
    std::vector<Entry> m_entries;
    QHash<QString, QList<MapAnnotationView *>> m_reuse;
    QCache<MapTile, QPixmap> m_pixmaps;
    QList<MapTile> m_requested;
    bool m_onScreen = false;
    // Views are being added or taken away together; what covers what is worked out after.
    bool m_batching = false;
    bool m_placed = false;
    bool m_tilesDue = false;
    Ticker::Handle m_animation = 0;
    QPointF m_animationCenter;
    double m_animationZoom = 0;
    Ticker::Handle m_attaching = 0;
    // Annotation views sit on this layer, which reaches kShotMargin past each
    // edge. A drag moves every view by the same amount: while it runs the
    // layer is moved away and drawn from one snapshot of it taken at the
    // press, so a frame costs one picture, not every view.
    QWidget *m_layer;
    QPixmap m_layerShot;
    // The part of the layer the picture covers.
    QRect m_shotArea;
    QPointF m_shotCenter;
    bool m_layerHidden = false;
    // The layer's updates are off and the map draws m_layerShot, taken at
    // m_shotCenter and m_shotZoom.
    bool m_shotMode = false;
    double m_shotZoom = -1;
    Ticker::Handle m_shotDue = 0;
    int m_shotsTaken = 0;
    bool m_shooting = false;
    // The picture is being taken, piece by piece, of m_nextCenter at m_nextZoom.
    int m_nextPiece = -1;
    QList<QRect> m_shotPieces;
    int m_shownPieces = 0;
    QPointF m_nextCenter;
    double m_nextZoom = 0;
    bool m_shotAgain = false;
    // What covers what is worked out when the next picture is taken.
    bool m_coverDue = false;
    // A flight is under way in shot mode: the views are placed at its end.
    bool m_viewsHeld = false;
    bool m_dragging = false;
    QPointF m_dragStart;
    QPointF m_dragStartCenter;
    int m_drawnTiles = 0;
    int m_missingTiles = 0;
};
