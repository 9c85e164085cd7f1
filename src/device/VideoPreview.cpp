/*
 * A widget that keeps the latest valid video frame; every repaint fills the widget with black,
 * converts the frame to an image and draws it, placed by aspectFillRect and clipped to the widget.
 */
#include "device/VideoPreview.h"

#include <QPainter>

#include <algorithm>

VideoPreview::VideoPreview(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void VideoPreview::setFrame(const QVideoFrame &frame)
{
    if (!frame.isValid())
        return;
    m_frame = frame;
    update();
}

QRectF VideoPreview::aspectFillRect(const QSizeF &frame, const QRectF &box)
{
    if (frame.isEmpty() || box.isEmpty())
        return box;
    // The larger ratio makes both sides cover the box: a 640x480 frame in a 320x320 box scales by
    // 0.667 to 426.7x320, starting at x -53.3.
    const double scale = std::max(box.width() / frame.width(), box.height() / frame.height());
    const QSizeF size(frame.width() * scale, frame.height() * scale);
    return QRectF(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2, size.width(),
                  size.height());
}

void VideoPreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!m_frame.isValid())
        return;
    const QImage image = m_frame.toImage();
    if (image.isNull())
        return;
    painter.setClipRect(rect());
    painter.drawImage(aspectFillRect(QSizeF(image.size()), QRectF(rect())), image);
}
