#include "viewkit/VideoPreview.h"

#include "device/OffThread.h"

#include <QPainter>
#include <QVideoFrameFormat>
#include <QVideoSink>

#include <algorithm>

VideoPreview::VideoPreview(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void VideoPreview::follow(QVideoSink *sink)
{
    connect(sink, &QVideoSink::videoFrameChanged, this, &VideoPreview::setFrame);
}

void VideoPreview::setFrame(const QVideoFrame &frame)
{
    if (!frame.isValid())
        return;
    m_pending = frame;
    if (!m_converting)
        convertNext();
}

QImage VideoPreview::pictureOf(const QVideoFrame &frame)
{
    const QImage::Format format = QVideoFrameFormat::imageFormatFromPixelFormat(frame.pixelFormat());
    QVideoFrame mapped(frame);
    if (format == QImage::Format_Invalid || !mapped.map(QVideoFrame::ReadOnly))
        return {};
    const QImage picture =
        QImage(mapped.bits(0), mapped.width(), mapped.height(), mapped.bytesPerLine(0), format).copy();
    mapped.unmap();
    return picture;
}

void VideoPreview::convertNext()
{
    if (!m_pending.isValid())
        return;
    const QVideoFrame frame = std::exchange(m_pending, QVideoFrame());
    if (QVideoFrameFormat::imageFormatFromPixelFormat(frame.pixelFormat()) == QImage::Format_Invalid) {
        // Other layouts go through Qt's converter, which belongs to the UI thread.
        const QImage image = frame.toImage();
        if (!image.isNull()) {
            m_image = image;
            update();
        }
        return;
    }
    m_converting = true;
    OffThread::run<QImage>(
        this, [frame] { return pictureOf(frame); },
        [this](const QImage &image) {
            m_converting = false;
            if (!image.isNull()) {
                m_image = image;
                update();
            }
            convertNext();
        });
}

QRectF VideoPreview::aspectFillRect(const QSizeF &frame, const QRectF &box)
{
    if (frame.isEmpty() || box.isEmpty())
        return box;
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
    painter.drawImage(aspectFillRect(QSizeF(m_image.size()), QRectF(rect())), m_image);
}
