/*
 * Builds and paints the bubble that carries a staff member's card on the map. The constructor
 * turns the callout off, lifts the bubble above its position, sizes it to OnjobPersonnelLook's
 * bubble size and gives the content view the card's size at the top-left. paintEvent fills one
 * static pixmap from getDrawPath and copies it into every bubble, so all bubbles share one
 * drawing. opaqueRect tells the map which part is solid white.
 */
#include "desk/VornMapAnnotationView.h"

#include "desk/OnjobPersonnelLook.h"
#include "ui/FrameQuick.h"

#include <QPainter>

VornMapAnnotationView::VornMapAnnotationView(MapAnnotation *annotation, const QString &reuseIdentifier, QWidget *parent)
    : MapAnnotationView(annotation, reuseIdentifier, parent),
      m_contentView(new QWidget(this))
{
    setCanShowCallout(false);
    // A negative y offset moves the bubble up by kBubbleLift, so its arrow, not its centre, stands
    // over the position.
    setCenterOffset(QPointF(0, -OnjobPersonnelLook::kBubbleLift));
    resize(FrameQuick::rounded(QRectF(QPointF(), OnjobPersonnelLook::kBubbleSize)).size());
    m_contentView->setGeometry(FrameQuick::rounded(QRectF(QPointF(), OnjobPersonnelLook::kCardSize)));
}

QPainterPath VornMapAnnotationView::getDrawPath(const QRectF &rect)
{
    const double radius = 6;
    const double midX = rect.center().x();
    // b is where the body ends and the arrow begins, 6 above the bottom edge.
    const double b = rect.bottom() - 6;
    QPainterPath path;
    // The path starts at the arrow's right foot, goes down to the tip and back up to the left
    // foot. Each arcTo then draws a line to its arc's start and turns 90 degrees clockwise round
    // the corners: bottom-left, top-left, top-right, bottom-right. For a bubble 140 wide the arrow
    // spans x 64 to 76.
    path.moveTo(midX + 6, b);
    path.lineTo(midX, rect.bottom());
    path.lineTo(midX - 6, b);
    path.arcTo(QRectF(rect.left(), b - 2 * radius, 2 * radius, 2 * radius), 270, -90);
    path.arcTo(QRectF(rect.left(), rect.top(), 2 * radius, 2 * radius), 180, -90);
    path.arcTo(QRectF(rect.right() - 2 * radius, rect.top(), 2 * radius, 2 * radius), 90, -90);
    path.arcTo(QRectF(rect.right() - 2 * radius, b - 2 * radius, 2 * radius, 2 * radius), 0, -90);
    path.closeSubpath();
    return path;
}

QRect VornMapAnnotationView::opaqueRect() const
{
    // Inside the hairline, clear of the corners' curve and the arrow.
    return QRect(3, 3, width() - 6, height() - 6 - 6);
}

void VornMapAnnotationView::paintEvent(QPaintEvent *)
{
    // Every bubble has the same size: drawn once, copied after.
    static QPixmap bubble;
    const qreal dpr = devicePixelRatioF();
    // The drawing is redone when the size or the screen's pixel ratio differs, e.g. 140 x 56 at
    // ratio 2 needs a 280 x 112 pixmap.
    if (bubble.isNull() || bubble.devicePixelRatio() != dpr || bubble.deviceIndependentSize() != QSizeF(size())) {
        bubble = QPixmap((QSizeF(size()) * dpr).toSize());
        bubble.setDevicePixelRatio(dpr);
        bubble.fill(Qt::transparent);
        QPainter p(&bubble);
        p.setRenderHint(QPainter::Antialiasing);
        // A half-point inset lets the 1-point pen fall on whole pixels inside the pixmap.
        const QPainterPath path = getDrawPath(QRectF(0.5, 0.5, width() - 1.0, height() - 1.0));
        // A widget draws nothing outside itself: the shadow is a dark hairline round the card.
        p.setPen(QPen(QColor(0, 0, 0, 90), 1));
        p.setBrush(Qt::white);
        p.drawPath(path);
    }
    QPainter p(this);
    p.drawPixmap(0, 0, bubble);
}
