#pragma once

#include "device/Ticker.h"

#include <QHash>
#include <QMarginsF>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QWidget>

// A touch-style scroll view. Its content children sit at frames in content
// coordinates and move as the content offset changes; the offset goes past
// the content's ends while dragging (rubber band) and springs back on
// release. Mouse drags and the wheel drive it; tests drive it through
// beginDrag / dragTo / endDrag or by setting the offset. A press on a
// tappable view inside it (a button, a view with a TapRecognizer) that moves
// past the tap slop is no tap but a drag of the scroll view. The wheel stops
// at the top: only a drag pulls down.
class ScrollView : public QWidget
{
    Q_OBJECT
public:
    explicit ScrollView(QWidget *parent = nullptr);
    ~ScrollView() override;

    // Content children. A frame is in content coordinates (y = 0 is the top
    // of the content, negative y lies above it).
    void addSubview(QWidget *child, const QRectF &frame);
    // The same, behind every other child.
    void insertSubviewAtBack(QWidget *child, const QRectF &frame);
    void setSubviewFrame(QWidget *child, const QRectF &frame);
    QRectF subviewFrame(QWidget *child) const;
    bool isSubview(QWidget *child) const { return m_frames.contains(child); }

    QPointF contentOffset() const { return m_offset; }
    void setContentOffset(const QPointF &offset, bool animated = false);
    QSizeF contentSize() const { return m_contentSize; }
    void setContentSize(const QSizeF &size);
    QMarginsF contentInset() const { return m_inset; }
    void setContentInset(const QMarginsF &inset);
    // Animates the inset; the offset follows when it rests at the top.
    void animateContentInset(const QMarginsF &inset, int ms, std::function<void()> done = {});

    bool isPagingEnabled() const { return m_paging; }
    void setPagingEnabled(bool on) { m_paging = on; }
    // The vertical wheel pages sideways (a photo pager); off where a list
    // inside a page could hand its wheel on to the pager.
    void setWheelTurnsPages(bool on) { m_wheelTurnsPages = on; }
    bool bounces() const { return m_bounces; }
    void setBounces(bool on) { m_bounces = on; }
    void setAlwaysBounceVertical(bool on) { m_alwaysBounceV = on; }
    void setAlwaysBounceHorizontal(bool on) { m_alwaysBounceH = on; }
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool on) { m_scrollEnabled = on; }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    bool isDragging() const { return m_dragging; }
    bool isDecelerating() const { return Ticker::isActive(m_motion); }
    bool isAnimatingInset() const { return Ticker::isActive(m_insetAnim); }

    // Visible rectangle in content coordinates.
    QRectF visibleRect() const { return QRectF(m_offset, QSizeF(size())); }
    // Lowest and highest offsets at rest, insets included.
    QPointF minOffset() const;
    QPointF maxOffset() const;

    // Drag driving, in this widget's coordinates.
    void beginDrag(const QPointF &pos);
    void dragTo(const QPointF &pos);
    void endDrag();

    // Rubber band factor: the content moves this share of the finger past an end.
    static constexpr double kRubberBand = 0.5;

signals:
    void willBeginDragging();
    void didScroll();
    void didEndDragging(bool willDecelerate);
    void didEndDecelerating();
    void didEndScrollingAnimation();
    void contentSizeChanged();
    void tapped(const QPointF &contentPos);

protected:
    // Called after the offset or the size changed; children are moved first.
    virtual void layoutContent() {}
    // A press and release without a drag; pos in content coordinates.
    virtual void handleTap(const QPointF &contentPos) { emit tapped(contentPos); }
    virtual bool canScrollHorizontally() const;
    virtual bool canScrollVertically() const;

    bool event(QEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

    void applyOffset(const QPointF &offset);
    void stopMotion();

private:
    class DragHandover;

    void placeChildren();
    void placeChild(QWidget *child, const QRectF &frame);
    QPointF restingOffset(const QPointF &offset, const QMarginsF &inset) const;
    void startBounce();
    void startMomentum(QPointF velocity);
    void startPaging(QPointF velocity);
    QPointF velocity() const;
    ScrollView *outerScrollView() const;
    // Whether this view, or the one around it, moves for a drag along `delta`.
    bool takesDrag(const QPointF &delta) const;

    QHash<QWidget *, QRectF> m_frames;
    QPointF m_offset;
    QSizeF m_contentSize;
    QMarginsF m_inset;
    QMarginsF m_insetTarget;
    bool m_paging = false;
    bool m_wheelTurnsPages = false;
    bool m_bounces = true;
    bool m_alwaysBounceV = false;
    bool m_alwaysBounceH = false;
    bool m_scrollEnabled = true;
    int m_tag = 0;

    bool m_dragging = false;
    QPointF m_dragStartPos;
    QPointF m_dragStartOffset;
    bool m_lockX = false;
    bool m_lockY = false;
    struct Sample
    {
        qint64 t;
        QPointF pos;
    };
    QList<Sample> m_samples;

    bool m_pressed = false;
    bool m_moved = false;
    QPointF m_pressPos;
    QPointer<ScrollView> m_forwardTo;

    Ticker::Handle m_motion = 0;
    Ticker::Handle m_insetAnim = 0;
    Ticker::Handle m_wheelEnd = 0;
    double m_wheelPage = 0;
};
