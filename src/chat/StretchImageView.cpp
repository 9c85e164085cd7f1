#include "chat/StretchImageView.h"

#include <QPainter>
#include <qdrawutil.h>

StretchImageView::StretchImageView(const QPixmap &image, const QMargins &caps, QWidget *parent)
    : QWidget(parent),
      m_image(image),
      m_caps(caps)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void StretchImageView::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Caps are in points; the picture's pixels are its device pixel ratio apart.
    const double ratio = m_image.devicePixelRatio();
    const QSize source = m_image.size();
    const QMargins sourceCaps(int(m_caps.left() * ratio), int(m_caps.top() * ratio), int(m_caps.right() * ratio),
                              int(m_caps.bottom() * ratio));
    QMargins target = m_caps;
    // A frame smaller than the caps shrinks them, keeping both sides.
    if (target.left() + target.right() > width()) {
        target.setLeft(width() / 2);
        target.setRight(width() - width() / 2);
    }
    if (target.top() + target.bottom() > height()) {
        target.setTop(height() / 2);
        target.setBottom(height() - height() / 2);
    }
    QPixmap plain = m_image;
    plain.setDevicePixelRatio(1);
    qDrawBorderPixmap(&p, rect(), target, plain, QRect(QPoint(0, 0), source), sourceCaps);
}
