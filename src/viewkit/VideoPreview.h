#pragma once

#include "device/CameraFrame.h"

#include <QImage>
#include <QRectF>
#include <QWidget>

class CameraSink;

// Draws the latest camera frame scaled to fill the widget (aspect-fill: the
// frame covers the whole widget, its overflow cut off), or whole within it
// (Fit: where what is shown must be what a still takes). Until the first frame
// it is black; it keeps the last frame when frames stop. Frames that can be
// copied anywhere (the camera feed's, most cameras') are copied off the UI
// thread, one at a time: frames that come meanwhile are skipped but the
// latest. Others are converted on the UI thread.
class VideoPreview : public QWidget
{
public:
    enum class Scaling { Fill, Fit };

    explicit VideoPreview(QWidget *parent = nullptr);

    void setScaling(Scaling scaling);
    Scaling scaling() const { return m_scaling; }

    // Shows every frame that passes through the sink (a camera source's).
    void follow(CameraSink *sink);
    void setFrame(const CameraFrame &frame);
    // The picture shown; null before the first frame was converted.
    QImage image() const { return m_image; }

    // Where a frame of `frame` size lies to fill `box`, centred.
    static QRectF aspectFillRect(const QSizeF &frame, const QRectF &box);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void convertNext();
    void show(const QImage &image);

    Scaling m_scaling = Scaling::Fill;
    CameraFrame m_pending;
    bool m_converting = false;
    QImage m_image;
};
