/*
 * Backs frames built from a QImage: grey() converts the stored picture on every call, and
 * picture() may be called on any thread.
 */
#include "device/CameraFrame.h"

#include "device/ZbarDecoder.h"

namespace {

class PictureData final : public CameraFrame::Data
{
public:
    explicit PictureData(QImage image) : m_image(std::move(image)) {}

    QSize size() const override { return m_image.size(); }
    GreyImage grey() const override { return ZbarDecoder::greyFromImage(m_image); }
    QImage picture() const override { return m_image; }
    bool pictureOffThread() const override { return true; }

private:
    QImage m_image;
};

}

CameraFrame CameraFrame::fromImage(const QImage &image)
{
    if (image.isNull())
        return {};
    // Converting to RGB32 gives every such frame one 32-bit format.
    return CameraFrame(std::make_shared<PictureData>(image.convertToFormat(QImage::Format_RGB32)));
}
