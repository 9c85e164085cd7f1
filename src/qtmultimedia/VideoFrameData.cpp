/*
 * Turns a Qt video frame into the one-byte luma image and the QImage that the device services
 * read. greyOf rejects invalid or oversized frames, asks layoutOf where each pixel's luma lies in
 * plane 0, maps the frame, checks the mapped sizes and fills the grey image row by row through
 * copyRow. Formats with no layout go through Qt's own conversion. pictureOf copies a mapped frame
 * into an owned QImage when Qt names an image format for its pixel format.
 */
#include "qtmultimedia/VideoFrameData.h"

#include "device/ZbarDecoder.h"

#include <QVideoFrameFormat>

#include <cstring>
#include <optional>

namespace {

// Zero or negative sides fail as well as sides past the decoder's limit, so a frame of 0 by 480
// gives a null image.
bool withinBounds(int width, int height)
{
    return width > 0 && height > 0 && width <= ZbarDecoder::kMaxFrameSide && height <= ZbarDecoder::kMaxFrameSide;
}

// Where the luma of one pixel lies in a packed plane: every `step` bytes from
// `offset`, or (for 32-bit RGB) computed from the three colour bytes.
struct LumaLayout
{
    enum Kind { Bytes, HighByte16, Low10Bits16, Rgb } kind = Bytes;
    int step = 1;   // bytes per pixel
    int offset = 0; // luma byte (Bytes)
    // These are byte offsets of red, green and blue within a 4-byte pixel, read only for Rgb.
    // Bytes uses step and offset, and the 16-bit kinds use neither.
    int r = 0, g = 0, b = 0;
};

// Y8 and the planar and semi-planar formats keep only luma in plane 0, so it is one byte per
// pixel. Packed YUV takes one byte of each 2- or 4-byte group, for example UYVY's second byte.
// Unlisted formats give nullopt.
std::optional<LumaLayout> layoutOf(QVideoFrameFormat::PixelFormat format)
{
    using F = QVideoFrameFormat;
    switch (format) {
    case F::Format_Y8:
    case F::Format_YUV420P:
    case F::Format_YUV422P:
    case F::Format_YV12:
    case F::Format_NV12:
    case F::Format_NV21:
    case F::Format_IMC1:
    case F::Format_IMC2:
    case F::Format_IMC3:
    case F::Format_IMC4:
        return LumaLayout{LumaLayout::Bytes, 1, 0};
    case F::Format_UYVY:
        return LumaLayout{LumaLayout::Bytes, 2, 1};
    case F::Format_YUYV:
        return LumaLayout{LumaLayout::Bytes, 2, 0};
    case F::Format_AYUV:
    case F::Format_AYUV_Premultiplied:
        return LumaLayout{LumaLayout::Bytes, 4, 1};
    case F::Format_Y16:
    case F::Format_P010:
    case F::Format_P016:
        return LumaLayout{LumaLayout::HighByte16, 2, 0};
    case F::Format_YUV420P10:
        return LumaLayout{LumaLayout::Low10Bits16, 2, 0};
    // The names give the byte order in memory.
    case F::Format_ARGB8888:
    case F::Format_ARGB8888_Premultiplied:
    case F::Format_XRGB8888:
        // In ARGB order the alpha or padding byte comes first, so red, green and blue sit at bytes
        // 1, 2 and 3.
        return LumaLayout{LumaLayout::Rgb, 4, 0, 1, 2, 3};
    case F::Format_BGRA8888:
    case F::Format_BGRA8888_Premultiplied:
    case F::Format_BGRX8888:
        return LumaLayout{LumaLayout::Rgb, 4, 0, 2, 1, 0};
    case F::Format_ABGR8888:
    case F::Format_XBGR8888:
        return LumaLayout{LumaLayout::Rgb, 4, 0, 3, 2, 1};
    case F::Format_RGBA8888:
    case F::Format_RGBX8888:
        return LumaLayout{LumaLayout::Rgb, 4, 0, 0, 1, 2};
    default:
        return std::nullopt;
    }
}

// Fixed byte offsets let the compiler vectorise the common RGB rows.
template <int R, int G, int B>
void lumaRow(const uchar *src, uchar *dst, int width)
{
    // The weights sum to 256, so the shift divides by 256 and the result stays in 0..255: a white
    // pixel gives (256 * 255) >> 8 = 255.
    for (int x = 0; x < width; ++x, src += 4)
        dst[x] = uchar((77 * src[R] + 150 * src[G] + 29 * src[B]) >> 8);
}

void copyRow(const uchar *src, uchar *dst, int width, const LumaLayout &l)
{
    switch (l.kind) {
    case LumaLayout::Bytes:
        if (l.step == 1) {
            std::memcpy(dst, src, size_t(width));
        } else {
            src += l.offset;
            for (int x = 0; x < width; ++x, src += l.step)
                dst[x] = *src;
        }
        break;
    case LumaLayout::HighByte16:
        for (int x = 0; x < width; ++x)
            dst[x] = src[2 * x + 1];
        break;
    case LumaLayout::Low10Bits16:
        // Each sample is two bytes, low byte first. Values above 1023 are clamped before the
        // shift, so 1023 and anything larger give 255, and 512 gives 128.
        for (int x = 0; x < width; ++x)
            dst[x] = uchar(qMin(1023, src[2 * x] | (src[2 * x + 1] << 8)) >> 2);
        break;
    case LumaLayout::Rgb:
        if (l.r == 2 && l.g == 1 && l.b == 0)
            lumaRow<2, 1, 0>(src, dst, width);
        else if (l.r == 0 && l.g == 1 && l.b == 2)
            lumaRow<0, 1, 2>(src, dst, width);
        else if (l.r == 1 && l.g == 2 && l.b == 3)
            lumaRow<1, 2, 3>(src, dst, width);
        else
            lumaRow<3, 2, 1>(src, dst, width);
        break;
    }
}

}

CameraFrame VideoFrameData::frame(const QVideoFrame &frame)
{
    return CameraFrame(std::make_shared<VideoFrameData>(frame));
}

GreyImage VideoFrameData::greyOf(const QVideoFrame &input)
{
    if (!input.isValid() || !withinBounds(input.width(), input.height()))
        return {};
    const std::optional<LumaLayout> layout = layoutOf(input.pixelFormat());
    if (!layout) // compressed or texture frames: let Qt convert them
        return GreyImage::fromImage(input.toImage());

    // map() needs a non-const frame, so a local copy of the const input is mapped.
    QVideoFrame frame(input);
    if (!frame.map(QVideoFrame::ReadOnly))
        return {};
    const int width = frame.width();
    const int height = frame.height();
    const uchar *bits = frame.bits(0);
    const qsizetype stride = frame.bytesPerLine(0);
    // rowBytes is what one row reads, e.g. 640 YUYV pixels at 2 bytes give 1280. The last row must
    // end inside the mapped bytes: with 480 rows and a 1280-byte stride, that end is 479 * 1280 +
    // 1280 = 614400.
    const qsizetype rowBytes = qsizetype(width) * layout->step;
    // The buffer's own numbers are checked before a byte is read.
    if (!bits || stride < rowBytes || (height - 1) * stride + rowBytes > qsizetype(frame.mappedBytes(0))) {
        frame.unmap();
        return {};
    }
    // The array is left uninitialised because copyRow writes width bytes to every one of the
    // height rows.
    GreyImage grey{width, height, QByteArray(qsizetype(width) * height, Qt::Uninitialized)};
    auto *dst = reinterpret_cast<uchar *>(grey.pixels.data());
    for (int y = 0; y < height; ++y)
        copyRow(bits + y * stride, dst + qsizetype(y) * width, width, *layout);
    frame.unmap();
    return grey;
}

QImage VideoFrameData::pictureOf(const QVideoFrame &frame)
{
    const QImage::Format format = QVideoFrameFormat::imageFormatFromPixelFormat(frame.pixelFormat());
    QVideoFrame mapped(frame);
    if (format == QImage::Format_Invalid || !mapped.map(QVideoFrame::ReadOnly))
        return {};
    const QImage picture =
        QImage(mapped.bits(0), mapped.width(), mapped.height(), mapped.bytesPerLine(0), format).copy();
    // The QImage built on the mapped bits does not own them, which is why it was copied before
    // this unmap.
    mapped.unmap();
    return picture;
}

bool VideoFrameData::pictureOffThread() const
{
    return QVideoFrameFormat::imageFormatFromPixelFormat(m_frame.pixelFormat()) != QImage::Format_Invalid;
}

QImage VideoFrameData::picture() const
{
    return pictureOffThread() ? pictureOf(m_frame) : m_frame.toImage();
}
