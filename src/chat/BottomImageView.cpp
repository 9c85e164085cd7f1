/*
 * Paints one picture scaled to the widget's width and anchored to its bottom edge, letting mouse
 * events pass through.
 */
#include "chat/BottomImageView.h"

#include <QPainter>

BottomImageView::BottomImageView(const QPixmap &image, QWidget *parent) : QWidget(parent), m_image(image)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void BottomImageView::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSizeF size = m_image.deviceIndependentSize();
    const double w = width();
    // Keeps the aspect ratio: a 100×50 image in a 200-wide view is 100 tall. qMax guards against a
    // zero width.
    const double h = w * size.height() / qMax(1.0, size.width());
    p.drawPixmap(QRectF(0, height() - h, w, h), m_image, QRectF(m_image.rect()));
}
