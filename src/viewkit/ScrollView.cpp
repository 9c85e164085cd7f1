/*
 * Implements a touch-style scroll view on plain widgets: each content child keeps a frame in
 * content coordinates, and every offset change repositions all children, calls layoutContent, then
 * emits didScroll. Mouse presses and moves become drags through beginDrag, dragTo and endDrag,
 * which rubber-band past the ends. On release the view springs back, coasts with momentum or snaps
 * to a page, each driven by a single Ticker handle in m_motion. An application-wide event filter
 * hands a press that started on a button inside the view over to the view once the finger moves.
 * The wheel either scrolls directly or, past an end, acts as a short timed drag.
 */
#include "viewkit/ScrollView.h"

#include "viewkit/GestureRecognizers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QChildEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <cmath>

namespace {
constexpr double kDragThreshold = 6;
constexpr double kFlickSpeed = 250;      // points per second
constexpr double kMomentumDecay = 0.998; // per ms
constexpr double kBounceShare = 0.25;    // per frame

// Past an end with bouncing on, the content moves only kRubberBand of the overshoot: lo = 0, raw =
// -40 gives -20; without bouncing it is clamped to the end.
double rubber(double raw, double lo, double hi, bool bounces)
{
    if (raw < lo)
        return bounces ? lo - (lo - raw) * ScrollView::kRubberBand : lo;
    if (raw > hi)
        return bounces ? hi + (raw - hi) * ScrollView::kRubberBand : hi;
    return raw;
}

// The finger position that would give this offset under the rubber band.
double unrubber(double offset, double lo, double hi)
{
    // Inverse of rubber: lo = 0, offset -20 gives -40. beginDrag uses it so a drag that starts
    // while the content is already stretched continues from where it shows, without a jump.
    if (offset < lo)
        return lo - (lo - offset) / ScrollView::kRubberBand;
    if (offset > hi)
        return hi + (offset - hi) / ScrollView::kRubberBand;
    return offset;
}
}

// Where a tap and a drag are told apart for the views inside a scroll view
// that take presses themselves (buttons, views with a TapRecognizer): the
// press stays the view's while the finger holds still; once it moves past the
// tap slop the view's press is called off (released far outside it, which is
// no click) and the scroll view around it gets the press where it went down
// and, grabbing the mouse, every move and the release after it. One filter
// for the application, so every screen's buttons drag their lists.
class ScrollView::DragHandover : public QObject
{
public:
    static void install()
    {
        // One filter per application; the QPointer lets a new one be installed if the old one was
        // destroyed.
        static QPointer<DragHandover> one;
        if (one || !qApp)
            return;
        one = new DragHandover(qApp);
        qApp->installEventFilter(one);
    }

protected:
    // Presses only record state and always pass through. A move is swallowed only when the
    // handover takes place. Releases always pass through after the state is cleared.
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
            pressed(watched, static_cast<QMouseEvent *>(e));
            return false;
        case QEvent::MouseMove:
            return watched == m_view && moved(static_cast<QMouseEvent *>(e));
        case QEvent::MouseButtonRelease:
            if (watched == m_view)
                m_view = nullptr;
            // The scroll view grabbed the mouse during the handover; the grab is dropped here, on
            // the release that ends that gesture.
            if (m_grabber && watched == m_grabber) {
                // This release is already on its way to the scroll view.
                m_grabber->releaseMouse();
                m_grabber = nullptr;
            }
            return false;
        default:
            return false;
        }
    }

private:
    using QObject::QObject;

    static bool tappable(QWidget *w)
    {
        // Only direct TapRecognizer children count, so a plain container whose descendants have
        // recognizers is not tappable itself.
        return qobject_cast<QAbstractButton *>(w) ||
               w->findChild<TapRecognizer *>(QString(), Qt::FindDirectChildrenOnly) != nullptr;
    }

    void pressed(QObject *watched, const QMouseEvent *e)
    {
        auto *w = qobject_cast<QWidget *>(watched);
        if (e->button() != Qt::LeftButton || !w || !tappable(w))
            return;
        ScrollView *scroll = nullptr;
        // The search stops at the window boundary, so a scroll view in another window never takes
        // the press.
        for (QWidget *p = w->parentWidget(); p && !scroll && !p->isWindow(); p = p->parentWidget())
            scroll = qobject_cast<ScrollView *>(p);
        if (!scroll)
            return;
        m_view = w;
        m_scroll = scroll;
        m_pressAt = e->globalPosition();
    }

    bool moved(const QMouseEvent *e)
    {
        const QPointF delta = e->globalPosition() - m_pressAt;
        // The button was released without a release being seen here, so the pending press is
        // dropped.
        if (!(e->buttons() & Qt::LeftButton)) {
            m_view = nullptr;
            return false;
        }
        // Manhattan distance from the press, in global coordinates.
        if (std::abs(delta.x()) + std::abs(delta.y()) <= kTapSlop)
            return false;
        // QPointer copies, because each sendEvent below may destroy the view or the scroll view.
        QPointer<QWidget> view = m_view;
        QPointer<ScrollView> scroll = m_scroll;
        m_view = nullptr;
        // A scroll view that holds this press already (the view let it
        // through) or that cannot move this way leaves it to the view.
        if (!scroll || scroll->m_pressed || !scroll->takesDrag(delta))
            return false;
        // A release far outside the view ends its press without a click.
        const QPointF away(-1e6, -1e6);
        QMouseEvent release(QEvent::MouseButtonRelease, away, view->mapToGlobal(away), Qt::LeftButton, Qt::NoButton,
                            e->modifiers());
        QCoreApplication::sendEvent(view, &release);
        // The move is still consumed when the scroll view is gone, because the view has already
        // seen its press cancelled.
        if (!scroll)
            return true;
        const QPointF pressAt = scroll->mapFromGlobal(m_pressAt);
        // Synthetic press at the original press point, so the drag starts where the finger went
        // down and does not jump by the slop.
        QMouseEvent press(QEvent::MouseButtonPress, pressAt, m_pressAt, Qt::LeftButton, Qt::LeftButton, e->modifiers());
        QCoreApplication::sendEvent(scroll, &press);
        if (!scroll)
            return true;
        // Grabbing the mouse sends every later move and the release to the scroll view instead of
        // the view under the pointer.
        scroll->grabMouse();
        m_grabber = scroll;
        const QPointF at = scroll->mapFromGlobal(e->globalPosition());
        // Replays the current move so that the scroll view, already past its own drag threshold,
        // starts dragging at once.
        QMouseEvent move(QEvent::MouseMove, at, e->globalPosition(), Qt::NoButton, e->buttons(), e->modifiers());
        QCoreApplication::sendEvent(scroll, &move);
        return true;
    }

    QPointer<QWidget> m_view;
    QPointer<ScrollView> m_scroll;
    QPointer<ScrollView> m_grabber;
    QPointF m_pressAt;
};

ScrollView::ScrollView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // Ensures the handover filter exists before any press can reach a child.
    DragHandover::install();
}

ScrollView::~ScrollView()
{
    // Pending animations and timers are cancelled so that their callbacks never run on a destroyed
    // view.
    Ticker::cancel(m_motion);
    Ticker::cancel(m_insetAnim);
    Ticker::cancel(m_wheelEnd);
}

void ScrollView::addSubview(QWidget *child, const QRectF &frame)
{
    if (!child)
        return;
    // A child that is already parented here keeps its place and is not reparented.
    if (child->parentWidget() != this)
        child->setParent(this);
    m_frames.insert(child, frame);
    placeChild(child, frame);
    child->show();
    // New children go on top; insertSubviewAtBack lowers the child afterwards.
    child->raise();
}

void ScrollView::insertSubviewAtBack(QWidget *child, const QRectF &frame)
{
    addSubview(child, frame);
    child->lower();
}

void ScrollView::setSubviewFrame(QWidget *child, const QRectF &frame)
{
    auto it = m_frames.find(child);
    // A widget not added through addSubview is ignored, and its frame is not recorded.
    if (it == m_frames.end())
        return;
    it.value() = frame;
    placeChild(child, frame);
}

QRectF ScrollView::subviewFrame(QWidget *child) const
{
    // An unknown child yields an empty QRectF.
    return m_frames.value(child);
}

void ScrollView::placeChild(QWidget *child, const QRectF &f)
{
    // Each edge is rounded on its own instead of rounding the width, so frames that touch in
    // content coordinates still touch on screen. At offset 0, left 10.4 and right 20.6 give x 10
    // and width 11, and a neighbour starting at 20.6 starts at 21.
    const int l = qRound(f.left() - m_offset.x());
    const int t = qRound(f.top() - m_offset.y());
    const int r = qRound(f.right() - m_offset.x());
    const int b = qRound(f.bottom() - m_offset.y());
    child->setGeometry(l, t, r - l, b - t);
}

void ScrollView::placeChildren()
{
    for (auto it = m_frames.cbegin(); it != m_frames.cend(); ++it)
        placeChild(it.key(), it.value());
}

bool ScrollView::event(QEvent *e)
{
    // Keeps m_frames free of children that have been deleted or reparented elsewhere.
    if (e->type() == QEvent::ChildRemoved) {
        // Only the address is used: the child may be half destroyed.
        QObject *gone = static_cast<QChildEvent *>(e)->child();
        for (auto it = m_frames.begin(); it != m_frames.end(); ++it) {
            if (static_cast<QObject *>(it.key()) == gone) {
                m_frames.erase(it);
                break;
            }
        }
    }
    return QWidget::event(e);
}

void ScrollView::setContentOffset(const QPointF &offset, bool animated)
{
    // Any bounce, momentum or earlier animated scroll is stopped first.
    stopMotion();
    // The instant path emits only didScroll; didEndScrollingAnimation comes only at the end of a
    // 300 ms linear animation.
    if (!animated) {
        applyOffset(offset);
        return;
    }
    const QPointF from = m_offset;
    m_motion = Ticker::animate(
        this, 300, [this, from, offset](double t) { applyOffset(from + (offset - from) * t); },
        [this] {
            m_motion = 0;
            emit didEndScrollingAnimation();
        });
}

void ScrollView::applyOffset(const QPointF &offset)
{
    // Setting the same offset again emits nothing and triggers no relayout.
    if (offset == m_offset)
        return;
    m_offset = offset;
    placeChildren();
    layoutContent();
    emit didScroll();
}

void ScrollView::setContentSize(const QSizeF &size)
{
    if (size == m_contentSize)
        return;
    m_contentSize = size;
    layoutContent();
    emit contentSizeChanged();
}

QPointF ScrollView::minOffset() const
{
    return QPointF(-m_inset.left(), -m_inset.top());
}

QPointF ScrollView::maxOffset() const
{
    const QPointF lo = minOffset();
    // Content shorter than the view clamps the top limit to the bottom one: content height 300,
    // bottom inset 50 and height 600 give -250, below -top, so the content rests at minOffset.
    return QPointF(qMax(lo.x(), m_contentSize.width() + m_inset.right() - width()),
                   qMax(lo.y(), m_contentSize.height() + m_inset.bottom() - height()));
}

// Same limits as minOffset and maxOffset, but for a given inset, so a range that is being animated
// can be checked.
QPointF ScrollView::restingOffset(const QPointF &o, const QMarginsF &inset) const
{
    const double loX = -inset.left(), loY = -inset.top();
    const double hiX = qMax(loX, m_contentSize.width() + inset.right() - width());
    const double hiY = qMax(loY, m_contentSize.height() + inset.bottom() - height());
    return QPointF(qBound(loX, o.x(), hiX), qBound(loY, o.y(), hiY));
}

void ScrollView::setContentInset(const QMarginsF &inset)
{
    const QMarginsF old = m_inset;
    m_inset = inset;
    // During animateContentInset each frame comes through here; m_insetTarget then stays the
    // animation's end, which the bounce and drag-release logic aim for.
    if (!Ticker::isActive(m_insetAnim))
        m_insetTarget = inset;
    // A drag or a running motion keeps its offset; only the limits change.
    if (m_dragging || Ticker::isActive(m_motion))
        return;
    // Content at rest inside the old range keeps inside the new one; content
    // that code placed outside the range stays where it was put.
    const QPointF wasRest = restingOffset(m_offset, old);
    // Offset -60 at rest with a 60 top inset, shrunk to 0, moves the offset to 0. An offset placed
    // outside the old range by code is left there.
    if (qAbs(wasRest.y() - m_offset.y()) < 0.5 && qAbs(wasRest.x() - m_offset.x()) < 0.5)
        applyOffset(restingOffset(m_offset, inset));
    else
        layoutContent();
}

void ScrollView::animateContentInset(const QMarginsF &inset, int ms, std::function<void()> done)
{
    // A new animation replaces any running one and starts from the inset currently shown.
    Ticker::cancel(m_insetAnim);
    const QMarginsF from = m_inset;
    m_insetTarget = inset;
    auto lerp = [](const QMarginsF &a, const QMarginsF &b, double t) {
        return QMarginsF(a.left() + (b.left() - a.left()) * t, a.top() + (b.top() - a.top()) * t,
                         a.right() + (b.right() - a.right()) * t, a.bottom() + (b.bottom() - a.bottom()) * t);
    };
    QPointer<ScrollView> self(this);
    m_insetAnim = Ticker::animate(
        this, ms, [this, from, inset, lerp](double t) { setContentInset(lerp(from, inset, t)); },
        [this, self, done] {
            m_insetAnim = 0;
            // The final frame may leave the content outside the new range; it springs back unless
            // a drag or motion is already moving it.
            if (!m_dragging && !Ticker::isActive(m_motion) && restingOffset(m_offset, m_inset) != m_offset)
                startBounce();
            if (done)
                done();
        });
}

bool ScrollView::canScrollHorizontally() const
{
    // With always-bounce on, the axis drags even when the content fits.
    return m_alwaysBounceH || m_contentSize.width() + m_inset.left() + m_inset.right() > width();
}

bool ScrollView::canScrollVertically() const
{
    return m_alwaysBounceV || m_contentSize.height() + m_inset.top() + m_inset.bottom() > height();
}

void ScrollView::stopMotion()
{
    Ticker::cancel(m_motion);
    m_motion = 0;
}

void ScrollView::beginDrag(const QPointF &pos)
{
    // A second beginDrag during a drag is ignored, so the start point stays that of the first.
    if (m_dragging)
        return;
    stopMotion();
    m_dragging = true;
    // An axis with nothing to scroll is locked for the whole drag and keeps its offset.
    m_lockX = !canScrollHorizontally();
    m_lockY = !canScrollVertically();
    m_dragStartPos = pos;
    const QPointF lo = minOffset(), hi = maxOffset();
    m_dragStartOffset = QPointF(unrubber(m_offset.x(), lo.x(), hi.x()), unrubber(m_offset.y(), lo.y(), hi.y()));
    // Velocity samples restart with the press point.
    m_samples = {{Ticker::now(), pos}};
    emit willBeginDragging();
}

void ScrollView::dragTo(const QPointF &pos)
{
    if (!m_dragging)
        return;
    // The finger moving down by 30 lowers the raw offset by 30, so the content follows the finger.
    const QPointF raw = m_dragStartOffset - (pos - m_dragStartPos);
    const QPointF lo = minOffset(), hi = maxOffset();
    QPointF next = m_offset;
    if (!m_lockX)
        next.setX(rubber(raw.x(), lo.x(), hi.x(), m_bounces));
    if (!m_lockY)
        next.setY(rubber(raw.y(), lo.y(), hi.y(), m_bounces));
    const qint64 now = Ticker::now();
    m_samples.append({now, pos});
    // Only about the last 100 ms of samples are kept, but always at least two, so velocity
    // reflects the end of the gesture.
    while (m_samples.size() > 2 && now - m_samples.first().t > 100)
        m_samples.removeFirst();
    applyOffset(next);
}

QPointF ScrollView::velocity() const
{
    if (m_samples.size() < 2)
        return {};
    const Sample &a = m_samples.first(), &b = m_samples.last();
    const double dt = double(b.t - a.t) / 1000.0;
    // Velocity is zero when the samples span under 5 ms, or when the finger stopped over 100 ms
    // before the release. Otherwise it is the finger speed in points per second: 30 points over 50
    // ms gives 600.
    if (dt < 0.005 || Ticker::now() - b.t > 100)
        return {};
    return (b.pos - a.pos) / dt;
}

void ScrollView::endDrag()
{
    if (!m_dragging)
        return;
    m_dragging = false;
    // A drag started by the wheel ends here too, so its pending end timer goes.
    Ticker::cancel(m_wheelEnd);
    m_wheelEnd = 0;
    QPointF v = -velocity(); // of the offset
    if (m_lockX)
        v.setX(0);
    if (m_lockY)
        v.setY(0);
    // Measured against m_insetTarget, so a release during an inset animation aims for the inset it
    // will end at.
    const bool outside = restingOffset(m_offset, m_insetTarget) != m_offset;
    bool decelerate;
    if (m_paging) {
        decelerate = true; // decided below; a page already in place ends at once
    } else {
        decelerate = outside || std::hypot(v.x(), v.y()) > kFlickSpeed;
    }
    if (m_paging) {
        // Page target: offset 130 in a 100 wide view is page 1.3, which rounds to 1; a flick
        // forward above kFlickSpeed gives floor + 1 = 2, and a flick back gives ceil - 1 = 1. The
        // result is clamped to the last page.
        const double w = qMax(1, width());
        const double page = m_offset.x() / w;
        double target = std::round(page);
        if (v.x() > kFlickSpeed)
            target = std::floor(page) + 1;
        else if (v.x() < -kFlickSpeed)
            target = std::ceil(page) - 1;
        const double pages = std::ceil(m_contentSize.width() / w);
        target = qBound(0.0, target, qMax(0.0, pages - 1));
        // A release exactly on a page ends without motion, unless the content is outside its
        // range.
        decelerate = std::abs(target * w - m_offset.x()) > 0.01 || outside;
    }
    emit didEndDragging(decelerate);
    // A slot on didEndDragging may have started a new drag; the release then starts no motion.
    if (!decelerate || m_dragging)
        return;
    if (m_paging)
        startPaging(v);
    else if (restingOffset(m_offset, m_insetTarget) != m_offset)
        startBounce();
    else
        startMomentum(v);
}

void ScrollView::startBounce()
{
    stopMotion();
    // Each frame covers kBounceShare of the remaining gap, so 40 points out goes to 30, then 22.5,
    // and so on; under half a point it snaps to the target and ends. The target is recomputed
    // every frame, so inset changes steer the bounce.
    m_motion = Ticker::every(this, Ticker::kFrameMs, [this] {
        const QPointF target = restingOffset(m_offset, m_insetTarget);
        const QPointF diff = target - m_offset;
        if (std::abs(diff.x()) < 0.5 && std::abs(diff.y()) < 0.5) {
            stopMotion();
            applyOffset(target);
            emit didEndDecelerating();
            return;
        }
        applyOffset(m_offset + diff * kBounceShare);
    });
}

void ScrollView::startMomentum(QPointF v)
{
    stopMotion();
    // Shared so that the per-frame lambda, stored by copy, can update the speed between frames.
    auto speed = std::make_shared<QPointF>(v);
    m_motion = Ticker::every(this, Ticker::kFrameMs, [this, speed] {
        const double dt = Ticker::kFrameMs / 1000.0;
        const QPointF want = m_offset + *speed * dt;
        *speed *= std::pow(kMomentumDecay, Ticker::kFrameMs);
        const QPointF rest = restingOffset(want, m_inset);
        const bool hitEdge = rest != want;
        // Momentum never rubber-bands: hitting an end clamps to it and stops, as does a speed
        // under 10 points per second.
        if (hitEdge || std::hypot(speed->x(), speed->y()) < 10) {
            stopMotion();
            applyOffset(rest);
            emit didEndDecelerating();
            return;
        }
        applyOffset(want);
    });
}

void ScrollView::startPaging(QPointF v)
{
    const double w = qMax(1, width());
    const double page = m_offset.x() / w;
    double target = std::round(page);
    if (v.x() > kFlickSpeed)
        target = std::floor(page) + 1;
    else if (v.x() < -kFlickSpeed)
        target = std::ceil(page) - 1;
    const double pages = std::ceil(m_contentSize.width() / w);
    target = qBound(0.0, target, qMax(0.0, pages - 1));
    const QPointF from = m_offset;
    // Vertically the pager settles at the nearest resting offset.
    const QPointF to(target * w, restingOffset(m_offset, m_insetTarget).y());
    stopMotion();
    m_motion = Ticker::animate(
        this, 250, [this, from, to](double t) { applyOffset(from + (to - from) * t); },
        [this] {
            m_motion = 0;
            emit didEndDecelerating();
        });
}

ScrollView *ScrollView::outerScrollView() const
{
    // Unlike the handover's search, this walks past window boundaries.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *sv = qobject_cast<ScrollView *>(w))
            return sv;
    }
    return nullptr;
}

bool ScrollView::takesDrag(const QPointF &delta) const
{
    // Equal movement on both axes counts as vertical.
    const bool horizontal = std::abs(delta.x()) > std::abs(delta.y());
    const auto takes = [horizontal](const ScrollView *v) {
        return v && v->m_scrollEnabled && (horizontal ? v->canScrollHorizontally() : v->canScrollVertically());
    };
    return takes(this) || takes(outerScrollView());
}

void ScrollView::mousePressEvent(QMouseEvent *e)
{
    // Other buttons are ignored so they reach the parent.
    if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    m_pressed = true;
    m_moved = false;
    m_pressPos = e->position();
    m_forwardTo = nullptr;
    // A press stops a coasting or bouncing list where it is.
    stopMotion();
    e->accept();
}

void ScrollView::mouseMoveEvent(QMouseEvent *e)
{
    if (!m_pressed)
        return;
    const QPointF pos = e->position();
    // A drag across this view's axis was handed to an ancestor; every move goes to it, mapped into
    // its coordinates.
    if (m_forwardTo) {
        m_forwardTo->dragTo(mapTo(m_forwardTo, pos));
        return;
    }
    if (!m_dragging) {
        const QPointF d = pos - m_pressPos;
        // Below the threshold the press may still be a tap.
        if (std::abs(d.x()) + std::abs(d.y()) < kDragThreshold)
            return;
        // Set before the axis check, so a drag that no view takes still ends as no tap.
        m_moved = true;
        const bool horizontal = std::abs(d.x()) > std::abs(d.y());
        const bool mine = m_scrollEnabled && (horizontal ? canScrollHorizontally() : canScrollVertically());
        if (!mine) {
            // A drag across this view's axis belongs to the scroll view around it.
            if (ScrollView *outer = outerScrollView(); outer && outer->isScrollEnabled()) {
                m_forwardTo = outer;
                // The outer view is an ancestor: map up to it.
                outer->beginDrag(mapTo(outer, m_pressPos));
                outer->dragTo(mapTo(outer, pos));
            }
            return;
        }
        beginDrag(m_pressPos);
    }
    dragTo(pos);
}

void ScrollView::mouseReleaseEvent(QMouseEvent *e)
{
    // A release without a press here, such as one sent by the handover to a child, is ignored.
    if (!m_pressed || e->button() != Qt::LeftButton)
        return;
    m_pressed = false;
    if (m_forwardTo) {
        QPointer<ScrollView> outer = m_forwardTo;
        m_forwardTo = nullptr;
        if (outer)
            outer->endDrag();
        return;
    }
    if (m_dragging) {
        endDrag();
        return;
    }
    // A release without a drag still returns stretched content to rest, unless an inset animation
    // will do that when it ends.
    if (restingOffset(m_offset, m_insetTarget) != m_offset && !Ticker::isActive(m_insetAnim))
        startBounce();
    if (!m_moved)
        handleTap(e->position() + m_offset);
}

void ScrollView::wheelEvent(QWheelEvent *e)
{
    // Without pixel deltas, one notch of 120 angle units scrolls 48 points.
    QPointF d = e->pixelDelta().isNull() ? QPointF(e->angleDelta()) / 120.0 * 48.0 : QPointF(e->pixelDelta());
    bool vertical = std::abs(d.y()) >= std::abs(d.x());
    // A mouse has only the vertical wheel: on a sideways pager it turns pages.
    if (m_wheelTurnsPages && m_paging && vertical && !canScrollVertically()) {
        d = QPointF(d.y(), 0);
        vertical = false;
    }
    // The wheel is declined while a mouse drag runs, that is, dragging without a wheel end
    // pending. It is also declined when this axis cannot scroll, so a parent can take it.
    if (!m_scrollEnabled || m_dragging != Ticker::isActive(m_wheelEnd) ||
        (vertical ? !canScrollVertically() : !canScrollHorizontally())) {
        e->ignore();
        return;
    }
    e->accept();
    if (vertical)
        d.setX(0);
    else
        d.setY(0);
    // Deltas add up to 40 before a page turn, and no page turns while one is animating. A positive
    // delta gives a backward flick, so startPaging goes one page back.
    if (m_paging) {
        m_wheelPage += vertical ? d.y() : d.x();
        if (std::abs(m_wheelPage) >= 40 && !Ticker::isActive(m_motion)) {
            const double step = m_wheelPage > 0 ? -kFlickSpeed * 2 : kFlickSpeed * 2;
            m_wheelPage = 0;
            startPaging(QPointF(step, 0));
        }
        return;
    }
    stopMotion();
    QPointF want = m_offset - d;
    // The wheel stops at the top: a pull-down there reloads, and a person
    // turning the wheel back to the top asked for the top, not a reload.
    if (want.y() < minOffset().y())
        want.setY(qMin(m_offset.y(), minOffset().y()));
    const QPointF rest = restingOffset(want, m_inset);
    if (!m_dragging && rest == want) {
        applyOffset(want);
        return;
    }
    if (!m_bounces) {
        applyOffset(rest);
        return;
    }
    // Past the bottom the wheel acts as a short drag, so a list's next page
    // comes on a desktop.
    if (!m_dragging) {
        // A drag state without beginDrag: no velocity samples, so the endDrag from the timer below
        // either leaves the content at rest or starts a bounce, never momentum.
        m_dragging = true;
        m_lockX = !canScrollHorizontally();
        m_lockY = !canScrollVertically();
        m_samples.clear();
        emit willBeginDragging();
    }
    const QPointF here = restingOffset(m_offset, m_inset);
    QPointF step = want - m_offset;
    // Wheel steps are halved once the content is past an end or would go past it.
    if (here != m_offset || rest != want)
        step *= kRubberBand;
    applyOffset(m_offset + step);
    Ticker::cancel(m_wheelEnd);
    // Each wheel event restarts a 200 ms timer; the drag ends 200 ms after the last event.
    m_wheelEnd = Ticker::after(this, 200, [this] {
        m_wheelEnd = 0;
        endDrag();
    });
}

void ScrollView::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // Frames are fixed in content coordinates, but the view's size changes the limits and any
    // layoutContent override.
    placeChildren();
    layoutContent();
}
