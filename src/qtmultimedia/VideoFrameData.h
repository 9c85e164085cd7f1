#pragma once

#include "device/CameraFrame.h"

#include <QVideoFrame>

// A camera's or a player's frame as the device services take it: its luma
// and a picture of it are read on the thread that asks.
class VideoFrameData final : public CameraFrame::Data
{
public:
    explicit VideoFrameData(const QVideoFrame &frame) : m_frame(frame) {}
    static CameraFrame frame(const QVideoFrame &frame);

    QSize size() const override { return m_frame.size(); }
    GreyImage grey() const override { return greyOf(m_frame); }
    QImage picture() const override;
    // Layouts a picture has are copied anywhere; others go through Qt's
    // converter, which belongs to the UI thread.
    bool pictureOffThread() const override;

    // The luma of a frame; null when it is invalid, cannot be read, or is
    // larger than ZbarDecoder::kMaxFrameSide on a side.
    static GreyImage greyOf(const QVideoFrame &frame);
    // A copy of a frame whose layout a picture has; null for others.
    static QImage pictureOf(const QVideoFrame &frame);

private:
    QVideoFrame m_frame;
};
