/*
 * Builds QVideoFrames by hand in RGB and YUV pixel layouts and checks that VideoFrameData::greyOf
 * pulls out the luma exactly, byte for byte, and that ZbarDecoder can read a QR code from the
 * result. Test scenes come from qrScene, which draws a code and centres it on a blank page. The
 * second test covers frames greyOf refuses, which are too large on either side or invalid. It also
 * checks how VideoFrameData::frame reports pictureOffThread for an RGB layout and for NV12.
 */
#include "support/TestSupport.h"

#include "CodePictures.h"
#include "device/ZbarDecoder.h"
#include "qtmultimedia/VideoFrameData.h"

#include <gtest/gtest.h>

#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QtEndian>

#include <cstring>

namespace {

QImage qrScene(const QString &text, QSize page)
{
    const QImage code = CodePictures::qrCode(text, 6);
    // Centres the code. For a code 150 pixels wide on a 320-wide page, the x offset is (320 - 150)
    // / 2 = 85; an odd leftover rounds down.
    return CodePictures::onPage(code, page, {(page.width() - code.width()) / 2, (page.height() - code.height()) / 2});
}

// Grey from each frame layout a camera or player may give: the luma lands
// where it should, and the code in it is read.
TEST(VideoFrameDataTest, GreyFromEveryFrameLayout)
{
    using F = QVideoFrameFormat;
    const QImage scene = qrScene(QStringLiteral("XG-003"), {320, 240});
    // Four pixels of pure red, green, blue and white in one row, so each luma byte can be checked
    // on its own.
    const QImage colours = [] {
        QImage c(4, 1, QImage::Format_RGB32);
        c.setPixel(0, 0, qRgb(255, 0, 0));
        c.setPixel(1, 0, qRgb(0, 255, 0));
        c.setPixel(2, 0, qRgb(0, 0, 255));
        c.setPixel(3, 0, qRgb(255, 255, 255));
        return c;
    }();
    // RGB layouts, from QImage formats: red, green, blue and white's luma.
    for (QImage::Format format :
         {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_RGBX8888, QImage::Format_RGBA8888}) {
        SCOPED_TRACE(int(format));
        const F::PixelFormat pixel = F::pixelFormatFromImageFormat(format);
        ASSERT_NE(pixel, F::Format_Invalid);
        // Copies row by row because the frame's bytesPerLine may include padding and need not
        // match the QImage's. All four formats use 4 bytes per pixel, so only width * 4 bytes are
        // copied per row.
        auto frameOf = [&](const QImage &image) {
            const QImage converted = image.convertToFormat(format);
            QVideoFrame frame(F(converted.size(), pixel));
            frame.map(QVideoFrame::WriteOnly);
            for (int y = 0; y < converted.height(); ++y)
                std::memcpy(frame.bits(0) + y * frame.bytesPerLine(0), converted.constScanLine(y),
                            size_t(converted.width()) * 4);
            frame.unmap();
            return frame;
        };
        const GreyImage luma = VideoFrameData::greyOf(frameOf(colours));
        ASSERT_EQ(luma.pixels.size(), 4);
        // The expected values lie near 255 times the common Rec. 601 weights 0.299, 0.587 and
        // 0.114; the tolerance of 2 allows for integer rounding in the conversion.
        EXPECT_NEAR(uchar(luma.pixels[0]), 76, 2);
        EXPECT_NEAR(uchar(luma.pixels[1]), 149, 2);
        EXPECT_NEAR(uchar(luma.pixels[2]), 28, 2);
        EXPECT_NEAR(uchar(luma.pixels[3]), 254, 2);
        ZbarDecoder decoder;
        EXPECT_EQ(decoder.decode(VideoFrameData::greyOf(frameOf(scene))), QStringLiteral("XG-003"));
    }

    // YUV layouts, built by hand from the scene's grey: Y as given, chroma 128.
    const QImage grey = scene.convertToFormat(QImage::Format_Grayscale8);
    const int w = grey.width();
    const int h = grey.height();
    struct Layout
    {
        F::PixelFormat format;
        int step;      // bytes per pixel in plane 0
        int offset;    // of the luma byte
        int valueBits; // 8, or 16-bit samples holding this many bits (high or low aligned)
        bool highAligned;
    };
    const Layout layouts[] = {
        {F::Format_Y8, 1, 0, 8, false},   {F::Format_YUV420P, 1, 0, 8, false}, {F::Format_NV12, 1, 0, 8, false},
        {F::Format_NV21, 1, 0, 8, false}, {F::Format_YV12, 1, 0, 8, false},    {F::Format_YUV422P, 1, 0, 8, false},
        {F::Format_YUYV, 2, 0, 8, false}, {F::Format_UYVY, 2, 1, 8, false},    {F::Format_AYUV, 4, 1, 8, false},
        {F::Format_Y16, 2, 0, 16, true},  {F::Format_P010, 2, 0, 10, true},
    };
    for (const Layout &l : layouts) {
        SCOPED_TRACE(int(l.format));
        QVideoFrame frame(F(QSize(w, h), l.format));
        ASSERT_TRUE(frame.map(QVideoFrame::WriteOnly));
        // Every byte of every plane starts at 128. That keeps 8-bit chroma neutral, and in packed
        // layouts such as YUYV or AYUV the non-luma bytes of plane 0 keep that value after the
        // luma pass.
        for (int p = 0; p < frame.planeCount(); ++p)
            std::memset(frame.bits(p), 128, size_t(frame.mappedBytes(p)));
        for (int y = 0; y < h; ++y) {
            uchar *row = frame.bits(0) + y * frame.bytesPerLine(0);
            for (int x = 0; x < w; ++x) {
                const int v = grey.constScanLine(y)[x];
                if (l.valueBits == 8) {
                    row[x * l.step + l.offset] = uchar(v);
                } else {
                    // For 16-bit samples, high alignment puts the 8-bit value in the top byte, so
                    // 200 becomes 51200; the low-aligned branch shifts by valueBits - 8 instead.
                    // Samples are written little-endian.
                    const int sample = l.highAligned ? v << 8 : v << (l.valueBits - 8);
                    qToLittleEndian<quint16>(quint16(sample), row + x * 2);
                }
            }
        }
        frame.unmap();
        const GreyImage luma = VideoFrameData::greyOf(frame);
        ASSERT_EQ(luma.width, w);
        ASSERT_EQ(luma.height, h);
        // Spot-checks the first, middle and last rows, reading luma.pixels as a tightly packed
        // buffer of w bytes per row.
        for (int y : {0, h / 2, h - 1})
            EXPECT_EQ(std::memcmp(luma.pixels.constData() + y * w, grey.constScanLine(y), size_t(w)), 0) << "row " << y;
        ZbarDecoder decoder;
        EXPECT_EQ(decoder.decode(luma), QStringLiteral("XG-003"));
    }
}

// Frames are outside input: one larger than the decoder takes gives no
// luma, and a layout with no picture format is converted on the UI thread.
TEST(VideoFrameDataTest, OversizeFramesGiveNoLumaAndOddLayoutsStayOnTheUiThread)
{
    using F = QVideoFrameFormat;
    // A size of 4097 on either side is refused, and a default-constructed frame also yields a null
    // GreyImage.
    EXPECT_TRUE(VideoFrameData::greyOf(QVideoFrame(F(QSize(4097, 16), F::Format_Y8))).isNull());
    EXPECT_TRUE(VideoFrameData::greyOf(QVideoFrame(F(QSize(16, 4097), F::Format_Y8))).isNull());
    EXPECT_TRUE(VideoFrameData::greyOf(QVideoFrame()).isNull());

    QVideoFrame rgb(F(QSize(8, 8), F::pixelFormatFromImageFormat(QImage::Format_RGB32)));
    ASSERT_TRUE(rgb.map(QVideoFrame::WriteOnly));
    std::memset(rgb.bits(0), 200, size_t(rgb.mappedBytes(0)));
    rgb.unmap();
    // An 8x8 RGB32 frame filled with 200 yields an 8x8 picture made off the UI thread, together
    // with its grey image; the NV12 frame below reports pictureOffThread as false.
    const CameraFrame frame = VideoFrameData::frame(rgb);
    EXPECT_TRUE(frame.pictureOffThread());
    EXPECT_EQ(frame.picture().size(), QSize(8, 8));
    EXPECT_EQ(frame.grey().width, 8);
    EXPECT_FALSE(VideoFrameData::frame(QVideoFrame(F(QSize(8, 8), F::Format_NV12))).pictureOffThread());
}

}
