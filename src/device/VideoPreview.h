#pragma once

#include <QRectF>
#include <QVideoFrame>
#include <QWidget>

// Draws the latest video frame scaled to fill the widget (aspect-fill: the
// frame covers the whole widget, its overflow cut off). Until the first frame
// it is black; it keeps the last frame when frames stop.
class VideoPreview : public QWidget
{
public:
    explicit VideoPreview(QWidget *parent = nullptr);

    void setFrame(const QVideoFrame &frame);
    QVideoFrame frame() const { return m_frame; }

    // Where a frame of `frame` size lies to fill `box`, centred.
    static QRectF aspectFillRect(const QSizeF &frame, const QRectF &box);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVideoFrame m_frame;
};
