#include "device/ZbarDecoder.h"

#include "device/OnDemandLibrary.h"

#include "quorvel_config.h"

#include <QImage>
#include <QStringDecoder>
#include <QVideoFrame>
#include <QVideoFrameFormat>

#include <zbar.h>

#include <cstring>

using namespace zbar;

namespace {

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
    int r = 0, g = 0, b = 0;
};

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

// Codes printed here carry UTF-8; older labels may carry GB 18030.
QString textFromBytes(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder gb("GB18030", QStringDecoder::Flag::Stateless);
    if (gb.isValid()) {
        const QString gbText = gb(bytes);
        if (!gb.hasError())
            return gbText;
    }
    return QString::fromLatin1(bytes);
}

// zbar and what it pulls in (video4linux, X11, D-Bus) are opened by the
// first decoder, not at start: most runs never scan.
struct ZbarFunctions
{
    decltype(&zbar_image_scanner_create) scannerCreate = nullptr;
    decltype(&zbar_image_scanner_set_config) scannerSetConfig = nullptr;
    decltype(&zbar_image_scanner_destroy) scannerDestroy = nullptr;
    decltype(&zbar_image_create) imageCreate = nullptr;
    decltype(&zbar_image_set_format) imageSetFormat = nullptr;
    decltype(&zbar_image_set_size) imageSetSize = nullptr;
    decltype(&zbar_image_set_data) imageSetData = nullptr;
    decltype(&zbar_scan_image) scanImage = nullptr;
    decltype(&zbar_image_first_symbol) firstSymbol = nullptr;
    decltype(&zbar_symbol_get_data) symbolData = nullptr;
    decltype(&zbar_symbol_get_data_length) symbolDataLength = nullptr;
    decltype(&zbar_image_destroy) imageDestroy = nullptr;
    bool complete = false;
};

const ZbarFunctions &zbarFunctions()
{
    static OnDemandLibrary library(QStringLiteral("zbar"), QString::fromLatin1(QuorvelConfig::kZbarSoVersion));
    static const ZbarFunctions functions = [] {
        ZbarFunctions f;
        f.complete = library.bind(f.scannerCreate, "zbar_image_scanner_create") &&
                     library.bind(f.scannerSetConfig, "zbar_image_scanner_set_config") &&
                     library.bind(f.scannerDestroy, "zbar_image_scanner_destroy") &&
                     library.bind(f.imageCreate, "zbar_image_create") &&
                     library.bind(f.imageSetFormat, "zbar_image_set_format") &&
                     library.bind(f.imageSetSize, "zbar_image_set_size") &&
                     library.bind(f.imageSetData, "zbar_image_set_data") &&
                     library.bind(f.scanImage, "zbar_scan_image") &&
                     library.bind(f.firstSymbol, "zbar_image_first_symbol") &&
                     library.bind(f.symbolData, "zbar_symbol_get_data") &&
                     library.bind(f.symbolDataLength, "zbar_symbol_get_data_length") &&
                     library.bind(f.imageDestroy, "zbar_image_destroy");
        return f;
    }();
    return functions;
}

}

ZbarDecoder::ZbarDecoder()
{
    const ZbarFunctions &z = zbarFunctions();
    if (!z.complete)
        return; // logged by the library: every decode finds nothing
    m_scanner = z.scannerCreate();
    z.scannerSetConfig(m_scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    for (zbar_symbol_type_t type : {ZBAR_QRCODE, ZBAR_EAN13, ZBAR_EAN8, ZBAR_CODE128})
        z.scannerSetConfig(m_scanner, type, ZBAR_CFG_ENABLE, 1);
    // zbar guesses a QR code's character set and takes UTF-8 Chinese for
    // Shift JIS; the bytes are read here instead.
    z.scannerSetConfig(m_scanner, ZBAR_QRCODE, ZBAR_CFG_BINARY, 1);
}

ZbarDecoder::~ZbarDecoder()
{
    if (m_scanner)
        zbarFunctions().scannerDestroy(m_scanner);
}

std::optional<QString> ZbarDecoder::decode(const GreyImage &grey)
{
    if (!m_scanner || grey.isNull() || grey.pixels.size() != qsizetype(grey.width) * grey.height)
        return std::nullopt;
    const ZbarFunctions &z = zbarFunctions();
    zbar_image_t *image = z.imageCreate();
    z.imageSetFormat(image, zbar_fourcc('Y', '8', '0', '0'));
    z.imageSetSize(image, unsigned(grey.width), unsigned(grey.height));
    z.imageSetData(image, grey.pixels.constData(), (unsigned long)grey.pixels.size(), nullptr);
    std::optional<QString> text;
    if (z.scanImage(m_scanner, image) > 0) {
        if (const zbar_symbol_t *symbol = z.firstSymbol(image))
            text = textFromBytes(QByteArray(z.symbolData(symbol), qsizetype(z.symbolDataLength(symbol))));
    }
    z.imageDestroy(image);
    return text;
}

GreyImage ZbarDecoder::greyFromFrame(const QVideoFrame &input)
{
    if (!input.isValid() || !withinBounds(input.width(), input.height()))
        return {};
    const std::optional<LumaLayout> layout = layoutOf(input.pixelFormat());
    if (!layout) // compressed or texture frames: let Qt convert them
        return greyFromImage(input.toImage());

    QVideoFrame frame(input);
    if (!frame.map(QVideoFrame::ReadOnly))
        return {};
    const int width = frame.width();
    const int height = frame.height();
    const uchar *bits = frame.bits(0);
    const qsizetype stride = frame.bytesPerLine(0);
    const qsizetype rowBytes = qsizetype(width) * layout->step;
    // The buffer's own numbers are checked before a byte is read.
    if (!bits || stride < rowBytes || (height - 1) * stride + rowBytes > qsizetype(frame.mappedBytes(0))) {
        frame.unmap();
        return {};
    }
    GreyImage grey{width, height, QByteArray(qsizetype(width) * height, Qt::Uninitialized)};
    auto *dst = reinterpret_cast<uchar *>(grey.pixels.data());
    for (int y = 0; y < height; ++y)
        copyRow(bits + y * stride, dst + qsizetype(y) * width, width, *layout);
    frame.unmap();
    return grey;
}

GreyImage ZbarDecoder::greyFromImage(const QImage &image)
{
    if (image.isNull() || !withinBounds(image.width(), image.height()))
        return {};
    const QImage grey =
        image.format() == QImage::Format_Grayscale8 ? image : image.convertToFormat(QImage::Format_Grayscale8);
    GreyImage out{grey.width(), grey.height(), QByteArray(qsizetype(grey.width()) * grey.height(), Qt::Uninitialized)};
    for (int y = 0; y < grey.height(); ++y)
        std::memcpy(out.pixels.data() + qsizetype(y) * grey.width(), grey.constScanLine(y), size_t(grey.width()));
    return out;
}
