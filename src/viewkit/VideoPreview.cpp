/*
 * Receives camera frames, turns each into a QImage and paints the latest either covering the
 * widget or fitted inside it. setFrame keeps only the newest pending frame; convertNext takes it
 * and converts it at once or through OffThread, and while a conversion runs new frames just
 * overwrite m_pending. The completion clears m_converting and calls convertNext again, so the
 * chain runs until nothing is pending.
 */
#include "viewkit/VideoPreview.h"

#include "device/CameraSink.h"
#include "device/OffThread.h"
#include "viewkit/ImageView.h"

#include <QPainter>

#include <algorithm>

VideoPreview::VideoPreview(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void VideoPreview::setScaling(Scaling scaling)
{
    m_scaling = scaling;
    update();
}

void VideoPreview::follow(CameraSink *sink)
{
    connect(sink, &CameraSink::frameChanged, this, &VideoPreview::setFrame);
}

void VideoPreview::setFrame(const CameraFrame &frame)
{
    if (!frame.isValid())
        return;
    m_pending = frame;
    if (!m_converting)
        convertNext();
}

void VideoPreview::show(const QImage &image)
{
    if (image.isNull())
        return;
    m_image = image;
    update();
}

void VideoPreview::convertNext()
{
    if (!m_pending.isValid())
        return;
    // Emptying m_pending here means a frame is converted once, and a later frame is what the next
    // call finds.
    const CameraFrame frame = std::exchange(m_pending, CameraFrame());
    if (!frame.pictureOffThread()) {
        show(frame.picture());
        return;
    }
    m_converting = true;
    OffThread::run<QImage>(
        this, [frame] { return frame.picture(); },
        [this](const QImage &image) {
            m_converting = false;
            show(image);
            convertNext();
        });
}

QRectF VideoPreview::aspectFillRect(const QSizeF &frame, const QRectF &box)
{
    if (frame.isEmpty() || box.isEmpty())
        return box;
    // The larger ratio makes the frame cover the box. Example: a 640x480 frame into 300x300 gives
    // ratios 0.47 and 0.625, so 400x300 placed 50 px left of the box.
    const double scale = std::max(box.width() / frame.width(), box.height() / frame.height());
    const QSizeF size(frame.width() * scale, frame.height() * scale);
    return QRectF(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2, size.width(),
                  size.height());
}

void VideoPreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (m_image.isNull())
        return;
    painter.setClipRect(rect());
    if (m_scaling == Scaling::Fit) {
        // Drawn as the still's ImageView draws the picture taken.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(ImageView::imageRect(QSizeF(m_image.size()), QRectF(rect()), ImageView::AspectFit), m_image);
        return;
    }
    painter.drawImage(aspectFillRect(QSizeF(m_image.size()), QRectF(rect())), m_image);
}
