#pragma once

#include <QImage>
#include <QRectF>
#include <QVideoFrame>
#include <QWidget>

class QVideoSink;

// Draws the latest video frame scaled to fill the widget (aspect-fill: the
// frame covers the whole widget, its overflow cut off). Until the first frame
// it is black; it keeps the last frame when frames stop. Frames in a layout
// that a picture has (the camera feed's) are copied off the UI thread, one at
// a time: frames that come meanwhile are skipped but the latest. Others go
// through Qt's converter on the UI thread.
class VideoPreview : public QWidget
{
public:
    explicit VideoPreview(QWidget *parent = nullptr);

    // Shows every frame that passes through the sink (a camera source's).
    void follow(QVideoSink *sink);
    void setFrame(const QVideoFrame &frame);
    // The picture shown; null before the first frame was converted.
    QImage image() const { return m_image; }

    // Where a frame of `frame` size lies to fill `box`, centred.
    static QRectF aspectFillRect(const QSizeF &frame, const QRectF &box);

protected:
    void paintEvent(QPaintEvent *event) override;

    // A copy of a frame whose layout a picture has; null for others.
    static QImage pictureOf(const QVideoFrame &frame);

private:
    void convertNext();

    QVideoFrame m_pending;
    bool m_converting = false;
    QImage m_image;
};
