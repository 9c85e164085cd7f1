#pragma once

#include "device/GreyImage.h"

#include <QImage>
#include <QSize>

#include <memory>

// One picture of a camera or a video feed, shared and read-only. Where it
// comes from decides how it is stored (a picture here, a video frame in the
// multimedia module); readers take its luma or a picture of it, off the UI
// thread. Header-only: the multimedia module makes frames without this library.
class CameraFrame
{
public:
    class Data
    {
    public:
        virtual ~Data() = default;
        virtual QSize size() const = 0;
        // The luma; null when the frame cannot be read. Any thread.
        virtual GreyImage grey() const = 0;
        // A copy as a picture; null when it cannot be made. Any thread when
        // pictureOffThread(), the UI thread otherwise.
        virtual QImage picture() const = 0;
        virtual bool pictureOffThread() const = 0;
    };

    CameraFrame() = default;
    explicit CameraFrame(std::shared_ptr<const Data> data) : m_data(std::move(data)) {}
    // A frame holding `image` (opaque, 32-bit); null for a null image.
    static CameraFrame fromImage(const QImage &image);

    bool isValid() const { return m_data && !m_data->size().isEmpty(); }
    QSize size() const { return m_data ? m_data->size() : QSize(); }
    int width() const { return size().width(); }
    int height() const { return size().height(); }
    GreyImage grey() const { return m_data ? m_data->grey() : GreyImage{}; }
    QImage picture() const { return m_data ? m_data->picture() : QImage(); }
    bool pictureOffThread() const { return !m_data || m_data->pictureOffThread(); }

private:
    std::shared_ptr<const Data> m_data;
};
