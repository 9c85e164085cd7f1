#include "viewkit/MapView.h"

#include "device/MapTileSource.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QSet>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

MapAnnotationView::MapAnnotationView(MapAnnotation *annotation, const QString &reuseIdentifier, QWidget *parent)
    : QWidget(parent),
      m_annotation(annotation),
      m_reuseIdentifier(reuseIdentifier)
{}

void MapAnnotationView::setCenterOffset(const QPointF &offset)
{
    m_centerOffset = offset;
    changed(true);
}

void MapAnnotationView::changed(bool moved)
{
    if (m_map)
        m_map->viewChanged(this, moved);
}

void MapAnnotationView::setImage(const QPixmap &image)
{
    m_image = image;
    if (!image.isNull())
        resize(image.deviceIndependentSize().toSize());
    update();
    changed(false);
}

void MapAnnotationView::contentChangedWithin(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *view = qobject_cast<MapAnnotationView *>(w)) {
            view->changed(false);
            return;
        }
    }
}

void MapAnnotationView::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QPainter p(this);
    p.drawPixmap(rect(), m_image);
}

namespace {
// Tiles kept drawn, a few screens' worth.
constexpr int kPixmapTiles = 160;
}

MapView::MapView(QWidget *parent, MapTileSource *tiles)
    : QWidget(parent),
      m_tiles(tiles ? tiles : &MapTileSource::shared()),
      m_layer(new QWidget(this))
{
    m_layer->setGeometry(layerRect());
    m_pixmaps.setMaxCost(kPixmapTiles);
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(m_tiles, &MapTileSource::tileArrived, this, &MapView::tileArrived);
}

MapView::~MapView()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
    Ticker::cancel(m_animation);
    Ticker::cancel(m_attaching);
    Ticker::cancel(m_shotDue);
}

void MapView::setZoomLevel(double zoom)
{
    Ticker::cancel(m_animation);
    moveTo(m_center, zoom);
}

void MapView::setMaxZoomLevel(double zoom)
{
    m_maxZoom = MapGeometry::clampZoom(zoom);
    if (m_zoom > m_maxZoom)
        moveTo(m_center, m_maxZoom);
}

MapCoordinate MapView::centerCoordinate() const
{
    return MapGeometry::coordinateAt(m_center);
}

void MapView::setCenterCoordinate(const MapCoordinate &center)
{
    if (const std::optional<QPointF> world = MapGeometry::worldPoint(center)) {
        Ticker::cancel(m_animation);
        m_placed = true;
        moveTo(*world, m_zoom);
    }
}

MapRegion MapView::region() const
{
    return MapGeometry::regionForView(m_center, m_zoom, QSizeF(size()));
}

MapRegion MapView::regionThatFits(const MapRegion &region) const
{
    return MapGeometry::regionThatFits(region, QSizeF(size()), m_maxZoom);
}

void MapView::setRegion(const MapRegion &region, bool animated)
{
    const std::optional<QPointF> target = MapGeometry::worldPoint(region.center);
    const std::optional<double> fit = MapGeometry::zoomToFit(region, QSizeF(size()));
    if (!target || !fit)
        return;
    const double zoom = MapGeometry::clampZoom(*fit, m_maxZoom);
    Ticker::cancel(m_animation);
    m_animation = 0;
    m_placed = true;
    if (!animated || !m_onScreen) {
        moveTo(*target, zoom);
        return;
    }
    const QPointF fromCenter = m_center;
    const double fromZoom = m_zoom;
    const QPointF toCenter(std::clamp(target->x(), 0.0, 1.0), std::clamp(target->y(), 0.0, 1.0));
    m_animationCenter = toCenter;
    m_animationZoom = zoom;
    m_animation = Ticker::animate(
        this, kAnimationMs,
        [this, fromCenter, fromZoom, toCenter, zoom](double t) {
            moveTo(fromCenter + (toCenter - fromCenter) * t, fromZoom + (zoom - fromZoom) * t);
        },
        [this] {
            // An estate's views, held during the flight, are placed at its end.
            if (m_viewsHeld)
                shotStale(0);
        });
    // The frames on the way show what is at hand; only the end is fetched.
    requestTiles();
}

void MapView::moveTo(const QPointF &center, double zoom)
{
    const QPointF held(std::clamp(center.x(), 0.0, 1.0), std::clamp(center.y(), 0.0, 1.0));
    const double z = MapGeometry::clampZoom(zoom, m_maxZoom);
    if (held == m_center && z == m_zoom)
        return;
    if (m_layerHidden && z != m_zoom)
        restoreLayer();
    m_center = held;
    m_zoom = z;
    if (m_shotMode && isAnimating()) {
        // Placing an estate's views at each frame of a flight costs more than the frame.
        m_viewsHeld = true;
    } else if (!m_layerHidden) {
        placeViews();
        if (m_shotMode)
            shotStale(m_zoom == m_shotZoom ? kShotDelayMs : -1);
    }
    requestTiles();
    update();
    emit regionChanged();
}

void MapView::setDelegate(MapViewDelegate *delegate)
{
    m_delegate.set(delegate);
    if (!m_delegate) {
        Ticker::cancel(m_attaching);
        m_attaching = 0;
        return;
    }
    // A new delegate is asked for every view the map lacks.
    for (Entry &e : m_entries)
        if (!e.view)
            e.asked = false;
    attachViews();
}

void MapView::attachViews()
{
    Ticker::cancel(m_attaching);
    m_attaching = 0;
    if (!m_delegate)
        return;
    updateShotMode();
    int made = 0;
    bool below = false; // a view made under one that is already there
    bool more = false;
    QElapsedTimer share;
    share.start();
    // Drawn from a picture, an estate's views are made on the layer as it is:
    // hiding it and showing it again shows every view made so far once more.
    const auto make = [&](const std::function<void()> &change) {
        if (m_shotMode) {
            const bool outer = !m_batching;
            m_batching = true;
            change();
            if (outer) {
                m_batching = false;
                skipCovered();
            }
        } else {
            withLayerHidden(change);
        }
    };
    make([&] {
        bool viewAbove = false;
        for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
            if (it->view)
                viewAbove = true;
            else if (it->world && !it->asked && viewAbove)
                below = true;
        }
        for (Entry &e : m_entries) {
            if (e.view || !e.world || e.asked)
                continue;
            if (made == kViewsPerTurn || (made >= kViewsAtOnce && share.elapsed() >= kAttachBudgetMs)) {
                more = true;
                break;
            }
            attachView(e);
            ++made;
        }
        // The views keep the order of their annotations, whenever each was made.
        if (below)
            for (const Entry &e : m_entries)
                if (e.view)
                    e.view->raise();
    });
    // An estate's worth of views is made a share at a time, the event loop running between.
    if (more) {
        m_attaching = Ticker::after(this, 0, [this] { attachViews(); });
        return;
    }
    // The views made come on screen with the next picture.
    shotStale(0);
}

void MapView::attachView(Entry &entry)
{
    if (!m_delegate)
        return;
    entry.asked = true;
    MapAnnotation *annotation = entry.annotation.get();
    MapAnnotationView *view = m_delegate->viewForAnnotation(this, annotation);
    if (!view)
        return;
    view->setParent(m_layer);
    // Painted until found wholly covered (under a layer that is off, Qt turns it off too).
    setViewPainted(view, true);
    view->setAnnotation(annotation);
    entry.view = view;
    view->m_map = this;
    placeView(entry);
    view->raise();
    view->show();
}

void MapView::viewChanged(MapAnnotationView *view, bool moved)
{
    if (moved) {
        for (const Entry &e : m_entries)
            if (e.view == view)
                placeView(e);
        skipCovered();
    }
    shotStale(kShotDelayMs);
}

void MapView::withLayerHidden(const std::function<void()> &change)
{
    const bool shown = !m_layer->isHidden();
    const bool outer = !m_batching;
    m_batching = true;
    if (shown)
        m_layer->hide();
    change();
    if (outer) {
        m_batching = false;
        skipCovered();
    }
    if (shown)
        m_layer->show();
}

void MapView::addAnnotation(MapAnnotation *annotation)
{
    if (!annotation)
        return;
    Entry entry;
    entry.annotation.reset(annotation);
    entry.world = MapGeometry::worldPoint(annotation->coordinate());
    m_entries.push_back(std::move(entry));
    if (!m_batching)
        attachViews();
}

void MapView::addAnnotations(const QList<MapAnnotation *> &annotations)
{
    withLayerHidden([&] {
        for (MapAnnotation *annotation : annotations)
            addAnnotation(annotation);
    });
    attachViews();
}

void MapView::removeAnnotations(const QList<MapAnnotation *> &annotations)
{
    const QSet<MapAnnotation *> gone(annotations.begin(), annotations.end());
    withLayerHidden([&] {
        const auto kept = std::stable_partition(m_entries.begin(), m_entries.end(),
                                                [&](const Entry &e) { return !gone.contains(e.annotation.get()); });
        for (auto it = kept; it != m_entries.end(); ++it)
            if (it->view)
                recycle(it->view);
        m_entries.erase(kept, m_entries.end());
    });
    updateShotMode();
    shotStale(0);
}

QList<MapAnnotation *> MapView::annotations() const
{
    QList<MapAnnotation *> list;
    for (const Entry &e : m_entries)
        list.append(e.annotation.get());
    return list;
}

MapAnnotationView *MapView::viewForAnnotation(MapAnnotation *annotation) const
{
    for (const Entry &e : m_entries)
        if (e.annotation.get() == annotation)
            return e.view;
    return nullptr;
}

MapAnnotationView *MapView::dequeueReusableAnnotationView(const QString &identifier)
{
    auto it = m_reuse.find(identifier);
    if (it == m_reuse.end() || it->isEmpty())
        return nullptr;
    return it->takeLast();
}

void MapView::recycle(MapAnnotationView *view)
{
    view->hide();
    view->setAnnotation(nullptr);
    view->m_map = nullptr;
    if (view->reuseIdentifier().isEmpty())
        view->deleteLater();
    else
        m_reuse[view->reuseIdentifier()].append(view);
}

void MapView::placeViews()
{
    m_viewsHeld = false;
    for (const Entry &e : m_entries)
        placeView(e);
    skipCovered();
}

void MapView::updateShotMode()
{
    const bool want = int(m_entries.size()) >= kShotAnnotations;
    if (want == m_shotMode)
        return;
    m_shotMode = want;
    // Off, the views paint themselves again; on, the map draws them: the
    // layer's own switch alone, as a repaint passes over a layer that is off
    // with all it holds.
    m_layer->setAttribute(Qt::WA_UpdatesDisabled, want);
    if (!want)
        m_layer->update();
    // A press on a view's button changes its look: drawn from a picture, the
    // picture is taken again. One filter for all, not one on each view.
    if (QCoreApplication *app = QCoreApplication::instance()) {
        if (want)
            app->installEventFilter(this);
        else
            app->removeEventFilter(this);
    }
    if (!want) {
        Ticker::cancel(m_shotDue);
        m_shotDue = 0;
        if (m_viewsHeld)
            placeViews();
        if (!m_layerHidden)
            m_layerShot = QPixmap();
        m_shotZoom = -1;
        update();
    }
}

void MapView::shotStale(int delayMs)
{
    if (!m_shotMode)
        return;
    if (delayMs < 0) {
        Ticker::cancel(m_shotDue);
        m_shotDue = 0;
        takeShot(true);
        return;
    }
    // A change while a picture is being taken is taken again after it.
    if (m_nextPiece >= 0) {
        m_shotAgain = true;
        return;
    }
    // Changes coming one after another are taken together, none later than delayMs.
    if (Ticker::isActive(m_shotDue) && delayMs > 0)
        return;
    Ticker::cancel(m_shotDue);
    m_shotDue = Ticker::after(this, delayMs, [this] {
        m_shotDue = 0;
        takeShot(false);
    });
}

void MapView::takeShot(bool whole)
{
    // A drag draws the picture it began with; a hidden map is taken when shown.
    if (!m_shotMode || m_dragging || !isVisible()) {
        m_nextPiece = -1;
        return;
    }
    if (m_viewsHeld)
        placeViews();
    // A picture begun at another place is begun again.
    if (whole || (m_nextPiece >= 0 && (m_nextCenter != m_center || m_nextZoom != m_zoom)))
        m_nextPiece = -1;
    QElapsedTimer step;
    step.start();
    const QRect area(QPoint(0, 0), m_layer->size());
    const QRect shown = QRect(kShotMargin, kShotMargin, width(), height()) & area;
    m_shooting = true;
    if (m_coverDue)
        skipCovered();
    if (m_nextPiece < 0) {
        m_shotAgain = false;
        m_nextCenter = m_center;
        m_nextZoom = m_zoom;
        m_nextPiece = 0;
        // The picture covers the views painted, not the whole layer: an estate's
        // cards gathered in one corner take a picture of that corner.
        QList<QRect> painted;
        QRect bounds;
        for (const Entry &e : m_entries)
            if (e.view && !e.view->isHidden() && !e.view->testAttribute(Qt::WA_ForceUpdatesDisabled)) {
                painted.append(e.view->geometry());
                bounds |= e.view->geometry() & area;
            }
        if (bounds.isEmpty())
            bounds = QRect(0, 0, 1, 1);
        m_shotPieces = shotPieces(painted, area, bounds, shown);
        // Taken over the picture shown, which shows it as far as it is taken:
        // one picture at a time, never a second one or a copy of it.
        const qreal dpr = devicePixelRatioF();
        const QSize pixels = (QSizeF(bounds.size()) * dpr).toSize();
        if (m_layerShot.size() != pixels || m_layerShot.devicePixelRatio() != dpr) {
            m_layerShot = QPixmap(); // let go of first: two pictures never live at once
            m_layerShot = QPixmap(pixels);
            m_layerShot.setDevicePixelRatio(dpr);
        }
        m_layerShot.fill(Qt::transparent);
        m_shotArea = bounds;
        m_shotCenter = m_nextCenter;
        m_shotZoom = m_nextZoom;
    }
    // The layer's own switch is on only while it is drawn into the picture.
    m_layer->setAttribute(Qt::WA_UpdatesDisabled, false);
    {
        // What is on screen first, then the margin a drag brings in, as many
        // pieces a turn of the event loop as fit in kShotStepMs by the last
        // one's cost. A new zoom waits for what is on screen, drawn in one go:
        // each drawing of the layer first walks all its views.
        QPainter p(&m_layerShot);
        if (whole) {
            const QRect taken = shown & m_shotArea;
            if (!taken.isEmpty())
                m_layer->render(&p, taken.topLeft() - m_shotArea.topLeft(), QRegion(taken), QWidget::DrawChildren);
            m_nextPiece = m_shownPieces;
        }
        while (!whole && m_nextPiece < m_shotPieces.size()) {
            const qint64 before = step.nsecsElapsed();
            const QRect piece = m_shotPieces.at(m_nextPiece++);
            m_layer->render(&p, piece.topLeft() - m_shotArea.topLeft(), QRegion(piece), QWidget::DrawChildren);
            const qint64 now = step.nsecsElapsed();
            if (now + (now - before) >= qint64(kShotStepMs) * 1000000)
                break;
        }
    }
    m_layer->setAttribute(Qt::WA_UpdatesDisabled, true);
    m_shooting = false;
    update();
    if (m_nextPiece < m_shotPieces.size()) {
        m_shotDue = Ticker::after(this, 0, [this] {
            m_shotDue = 0;
            takeShot(false);
        });
        return;
    }
    m_nextPiece = -1;
    ++m_shotsTaken;
    if (m_shotAgain) {
        m_shotAgain = false;
        shotStale(kShotDelayMs);
    }
}

QList<QRect> MapView::shotPieces(const QList<QRect> &painted, const QRect &area, const QRect &bounds,
                                 const QRect &shown)
{
    // A piece where more than kShotViewsPerPiece views are painted is cut in
    // two along its longer side: a turn takes one piece at least.
    QList<QRect> pieces;
    const std::function<void(const QRect &)> add = [&](const QRect &rect) {
        if (rect.isEmpty())
            return;
        const auto views =
            std::count_if(painted.cbegin(), painted.cend(), [&](const QRect &r) { return r.intersects(rect); });
        if (views <= kShotViewsPerPiece || std::max(rect.width(), rect.height()) < 2 * kShotMinPieceSide) {
            pieces.append(rect);
            return;
        }
        if (rect.width() >= rect.height()) {
            const int half = rect.width() / 2;
            add(QRect(rect.left(), rect.top(), half, rect.height()));
            add(QRect(rect.left() + half, rect.top(), rect.width() - half, rect.height()));
        } else {
            const int half = rect.height() / 2;
            add(QRect(rect.left(), rect.top(), rect.width(), half));
            add(QRect(rect.left(), rect.top() + half, rect.width(), rect.height() - half));
        }
    };
    // What is on screen in quarters, then the margin's sides, where there are views.
    const int midX = shown.left() + shown.width() / 2, midY = shown.top() + shown.height() / 2;
    add(QRect(QPoint(shown.left(), shown.top()), QPoint(midX - 1, midY - 1)) & bounds);
    add(QRect(QPoint(midX, shown.top()), QPoint(shown.right(), midY - 1)) & bounds);
    add(QRect(QPoint(shown.left(), midY), QPoint(midX - 1, shown.bottom())) & bounds);
    add(QRect(QPoint(midX, midY), shown.bottomRight()) & bounds);
    m_shownPieces = int(pieces.size());
    const int halfW = area.width() / 2, belowY = shown.bottom() + 1, belowH = area.height() - belowY;
    add(QRect(0, 0, halfW, shown.top()) & bounds);
    add(QRect(halfW, 0, area.width() - halfW, shown.top()) & bounds);
    add(QRect(0, belowY, halfW, belowH) & bounds);
    add(QRect(halfW, belowY, area.width() - halfW, belowH) & bounds);
    add(QRect(0, shown.top(), shown.left(), shown.height()) & bounds);
    add(QRect(shown.right() + 1, shown.top(), area.width() - shown.right() - 1, shown.height()) & bounds);
    return pieces;
}

void MapView::setViewPainted(MapAnnotationView *view, bool on)
{
    // The bits themselves: Qt's setUpdatesEnabled cannot turn a view on under
    // the layer while the layer's own switch is off (drawn from a picture).
    view->setAttribute(Qt::WA_ForceUpdatesDisabled, !on);
    const std::function<void(QWidget *)> flip = [&](QWidget *w) {
        w->setAttribute(Qt::WA_UpdatesDisabled, !on);
        for (QObject *child : w->children())
            if (child->isWidgetType() && !static_cast<QWidget *>(child)->isWindow())
                flip(static_cast<QWidget *>(child));
    };
    flip(view);
    if (on && !m_shotMode)
        view->update();
}

bool MapView::shotDrawn() const
{
    return !m_layerShot.isNull() && (m_layerHidden || m_shotMode) && m_shotZoom == m_zoom;
}

bool MapView::eventFilter(QObject *watched, QEvent *event)
{
    if (m_shotMode && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) &&
        watched != m_layer && watched->isWidgetType() && m_layer->isAncestorOf(static_cast<QWidget *>(watched)))
        shotStale(0);
    return QWidget::eventFilter(watched, event);
}

void MapView::skipCovered()
{
    if (m_batching)
        return;
    // Drawn from a picture, what covers what matters only when it is taken.
    if (m_shotMode && !m_shooting) {
        m_coverDue = true;
        return;
    }
    m_coverDue = false;
    // Cells of the layer that opaque views cover, from the top view down.
    constexpr int kCell = 4;
    const QSize layer = m_layer->size();
    const int columns = (layer.width() + kCell - 1) / kCell;
    const int rows = (layer.height() + kCell - 1) / kCell;
    if (columns <= 0 || rows <= 0)
        return;
    std::vector<bool> covered(size_t(columns) * size_t(rows), false);
    const QRect inLayer(QPoint(0, 0), layer);
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        MapAnnotationView *view = it->view;
        if (!view || view->isHidden())
            continue;
        const QRect shown = view->geometry() & inLayer;
        bool hidden = !shown.isEmpty();
        for (int y = shown.top() / kCell; hidden && y <= shown.bottom() / kCell; ++y)
            for (int x = shown.left() / kCell; hidden && x <= shown.right() / kCell; ++x)
                hidden = covered[size_t(y) * size_t(columns) + size_t(x)];
        // The view's own switch: the layer's is off while the map draws the views from a picture.
        if (view->testAttribute(Qt::WA_ForceUpdatesDisabled) != hidden)
            setViewPainted(view, !hidden);
        if (hidden)
            continue;
        // Only whole cells inside the opaque part count.
        const QRect opaque = view->opaqueRect().translated(view->pos()) & inLayer;
        if (opaque.isEmpty())
            continue;
        const int left = (opaque.left() + kCell - 1) / kCell;
        const int top = (opaque.top() + kCell - 1) / kCell;
        const int right = (opaque.right() + 1) / kCell;   // exclusive
        const int bottom = (opaque.bottom() + 1) / kCell; // exclusive
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                covered[size_t(y) * size_t(columns) + size_t(x)] = true;
    }
}

void MapView::placeView(const Entry &entry)
{
    if (!entry.view || !entry.world)
        return;
    const double size = MapGeometry::worldSize(m_zoom);
    // In the layer, whose origin lies kShotMargin up and left of the map's.
    const QPointF point =
        (*entry.world - m_center) * size + QPointF(width() / 2.0 + kShotMargin, height() / 2.0 + kShotMargin);
    const QPointF centre = point + entry.view->centerOffset();
    const QSize s = entry.view->size();
    entry.view->move(int(std::lround(centre.x() - s.width() / 2.0)), int(std::lround(centre.y() - s.height() / 2.0)));
}

std::optional<QPointF> MapView::pointForCoordinate(const MapCoordinate &c) const
{
    const std::optional<QPointF> world = MapGeometry::worldPoint(c);
    if (!world)
        return std::nullopt;
    return (*world - m_center) * MapGeometry::worldSize(m_zoom) + QPointF(width() / 2.0, height() / 2.0);
}

MapCoordinate MapView::coordinateForPoint(const QPointF &point) const
{
    return MapGeometry::coordinateAt(m_center +
                                     (point - QPointF(width() / 2.0, height() / 2.0)) / MapGeometry::worldSize(m_zoom));
}

void MapView::viewWillAppear()
{
    m_onScreen = true;
    m_tiles->forgetFailures();
    m_requested.clear();
    requestTiles();
}

void MapView::viewWillDisappear()
{
    m_onScreen = false;
    m_requested.clear();
    m_tiles->withdraw(this);
}

void MapView::requestTiles()
{
    if (m_tilesDue)
        return;
    m_tilesDue = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_tilesDue = false;
            sendTileRequest();
        },
        Qt::QueuedConnection);
}

void MapView::sendTileRequest()
{
    if (!m_placed || !m_onScreen || !isVisible() || width() <= 0 || height() <= 0)
        return;
    const bool animating = isAnimating();
    const QPointF center = animating ? m_animationCenter : m_center;
    const double zoom = animating ? m_animationZoom : m_zoom;
    const int tileZoom = MapGeometry::tileZoomFor(zoom);
    QList<MapTile> missing;
    for (const MapGeometry::PlacedTile &placed : MapGeometry::visibleTiles(center, zoom, QSizeF(size()), tileZoom))
        if (!m_pixmaps.contains(placed.tile) && !m_tiles->hasFailed(placed.tile))
            missing.append(placed.tile);
    // A drag asks again only when the tiles it lacks change.
    if (missing == m_requested)
        return;
    m_requested = missing;
    m_tiles->request(missing, this);
}

void MapView::tileArrived(const MapTile &tile, const QImage &image)
{
    if (!image.isNull())
        m_pixmaps.insert(tile, new QPixmap(QPixmap::fromImage(image)));
    m_requested.removeOne(tile);
    if (tile.z == MapGeometry::tileZoomFor(m_zoom))
        update();
}

void MapView::drawGrid(QPainter &p, const QRectF &rect)
{
    p.fillRect(rect, QColor(238, 236, 232));
    p.setPen(QPen(QColor(221, 218, 212), 1));
    const double step = rect.width() / 8;
    for (int i = 0; i < 8; ++i) {
        p.drawLine(QPointF(rect.left() + i * step, rect.top()), QPointF(rect.left() + i * step, rect.bottom()));
        p.drawLine(QPointF(rect.left(), rect.top() + i * step), QPointF(rect.right(), rect.top() + i * step));
    }
}

void MapView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(238, 236, 232));
    const int tileZoom = MapGeometry::tileZoomFor(m_zoom);
    const QList<MapGeometry::PlacedTile> tiles = MapGeometry::visibleTiles(m_center, m_zoom, QSizeF(size()), tileZoom);
    const bool scaled = std::abs(tiles.isEmpty() ? 0 : tiles.first().rect.width() - MapGeometry::kTileSize) > 0.01;
    p.setRenderHint(QPainter::SmoothPixmapTransform, scaled);
    m_drawnTiles = int(tiles.size());
    m_missingTiles = 0;
    for (const MapGeometry::PlacedTile &placed : tiles) {
        // Whole pixels on both edges, so neighbouring tiles leave no seam.
        const QRectF r = placed.rect;
        const QRect snapped(QPoint(int(std::floor(r.left())), int(std::floor(r.top()))),
                            QPoint(int(std::floor(r.right())) - 1, int(std::floor(r.bottom())) - 1));
        if (const QPixmap *pixmap = m_pixmaps.object(placed.tile)) {
            p.drawPixmap(snapped, *pixmap);
        } else {
            ++m_missingTiles;
            drawGrid(p, QRectF(snapped).adjusted(0, 0, 1, 1));
        }
    }
    if (shotDrawn()) {
        // Whole pixels, as the views themselves are placed.
        const QPointF shift = (m_shotCenter - m_center) * MapGeometry::worldSize(m_zoom);
        p.drawPixmap(QPoint(int(std::lround(shift.x())) - kShotMargin, int(std::lround(shift.y())) - kShotMargin) +
                         m_shotArea.topLeft(),
                     m_layerShot);
    }
}

QRect MapView::layerRect() const
{
    return rect().adjusted(-kShotMargin, -kShotMargin, kShotMargin, kShotMargin);
}

void MapView::resizeEvent(QResizeEvent *)
{
    m_layer->setGeometry(layerRect());
    placeViews();
    shotStale(-1);
    requestTiles();
}

void MapView::hideEvent(QHideEvent *)
{
    m_dragging = false;
    restoreLayer();
    // Tiles no longer on screen give their place to others.
    m_requested.clear();
    m_tiles->withdraw(this);
}

void MapView::showEvent(QShowEvent *)
{
    m_requested.clear();
    requestTiles();
    shotStale(0);
}

void MapView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    Ticker::cancel(m_animation);
    m_placed = true;
    m_dragging = true;
    m_dragStart = event->position();
    m_dragStartCenter = m_center;
    if (m_shotMode) {
        // The picture the map draws is the drag's, taken at once only when it is not of this place.
        if (m_viewsHeld || m_layerShot.isNull() || m_shotZoom != m_zoom) {
            m_dragging = false;
            shotStale(-1);
            m_dragging = true;
        }
    } else {
        snapshotLayer();
    }
    event->accept();
}

void MapView::snapshotLayer()
{
    // The layer reaches kShotMargin past each edge, so it is the snapshot's area.
    const QRect area(QPoint(0, 0), m_layer->size());
    const bool any = std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry &e) {
        return e.view && !e.view->isHidden() && e.view->geometry().intersects(area);
    });
    m_shotCenter = m_center;
    m_shotZoom = m_zoom;
    m_shotArea = area;
    ++m_shotsTaken;
    // Nothing to draw: the views stay as they are.
    if (!any) {
        m_layerShot = QPixmap();
        return;
    }
    const qreal dpr = devicePixelRatioF();
    m_layerShot = QPixmap(area.size() * dpr);
    m_layerShot.setDevicePixelRatio(dpr);
    m_layerShot.fill(Qt::transparent);
    // One render of the layer: each render walks the whole window first, so one per view costs the square.
    QPainter p(&m_layerShot);
    m_layer->render(&p, QPoint(), QRegion(area), QWidget::DrawChildren);
}

void MapView::restoreLayer()
{
    if (!m_layerHidden)
        return;
    m_layerHidden = false;
    placeViews();
    m_layer->move(layerRect().topLeft());
    // Drawn from a picture, the old one, moved, stands until the next.
    if (m_shotMode)
        shotStale(m_zoom == m_shotZoom ? 0 : -1);
    else
        m_layerShot = QPixmap();
    update();
}

void MapView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    if (!m_layerHidden && !m_layerShot.isNull()) {
        m_layerHidden = true;
        // Moved far off rather than hidden: hiding would tell every view. Drawn
        // from the picture already, the views only stay where they are.
        if (!m_shotMode)
            m_layer->move(-(1 << 20), -(1 << 20));
    }
    const QPointF delta = event->position() - m_dragStart;
    moveTo(m_dragStartCenter - delta / MapGeometry::worldSize(m_zoom), m_zoom);
}

void MapView::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_dragging && event->button() == Qt::LeftButton) {
        if (event->position() != m_dragStart)
            mouseMoveEvent(event);
        m_dragging = false;
        restoreLayer();
        if (!m_shotMode)
            m_layerShot = QPixmap();
    }
}

void MapView::wheelEvent(QWheelEvent *event)
{
    restoreLayer();
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0) {
        event->ignore();
        return;
    }
    Ticker::cancel(m_animation);
    m_placed = true;
    // The place under the pointer stays under it.
    const QPointF offset = event->position() - QPointF(width() / 2.0, height() / 2.0);
    const QPointF anchor = m_center + offset / MapGeometry::worldSize(m_zoom);
    const double zoom = MapGeometry::clampZoom(m_zoom + notches * kWheelZoomStep, m_maxZoom);
    moveTo(anchor - offset / MapGeometry::worldSize(zoom), zoom);
    event->accept();
}
