#pragma once

#include "device/CameraFrame.h"

#include <QObject>

// Where a camera source hands its frames: the scanner and the preview follow
// it (tests hand frames to it directly). Main thread.
class CameraSink : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    void setFrame(const CameraFrame &frame)
    {
        m_frame = frame;
        emit frameChanged(frame);
    }
    CameraFrame frame() const { return m_frame; }

signals:
    void frameChanged(const CameraFrame &frame);

private:
    CameraFrame m_frame;
};
