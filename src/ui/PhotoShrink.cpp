/*
 * Caps a picture's longer side at kMaxSide points while keeping its aspect ratio. It then redraws
 * the picture into a new premultiplied ARGB image with a device pixel ratio of 1.
 */
#include "ui/PhotoShrink.h"

#include <QPainter>
#include <cmath>

QSizeF PhotoShrink::shrunkSize(const QSizeF &size)
{
    double w = size.width(), h = size.height();
    // A square goes to the else branch, which gives the same result. 2048 × 1536 becomes 512 ×
    // 384, and 1000 × 3000 becomes about 170.7 × 512.
    if (w > h) {
        if (w > kMaxSide) {
            h = h * kMaxSide / w;
            w = kMaxSide;
        }
    } else if (h > kMaxSide) {
        w = w * kMaxSide / h;
        h = kMaxSide;
    }
    return QSizeF(w, h);
}

QImage PhotoShrink::shrink(const QImage &image)
{
    if (image.isNull())
        return {};
    // The size in points is the pixel size divided by the device pixel ratio. A 1024-pixel-square
    // image at ratio 2 counts as 512, so it is drawn at 512 pixels.
    const QSizeF s = shrunkSize(image.deviceIndependentSize());
    // Rounded to whole pixels, and never below 1 for a very thin picture.
    const int w = qMax(1, int(std::lround(s.width())));
    const int h = qMax(1, int(std::lround(s.height())));
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(1.0);
    // The transparent start keeps a picture's transparent areas transparent after drawing.
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(0, 0, w, h), image, QRectF(image.rect()));
    p.end();
    return out;
}
