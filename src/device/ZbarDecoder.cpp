/*
 * Opens zbar on first use through OnDemandLibrary and binds its functions once. If any binding
 * fails, decoders hold no scanner and every decode returns nothing. Each decoder owns a scanner
 * set up for its symbol set, with QR codes returned as raw bytes. decode wraps a GreyImage's
 * pixels as a one-byte-per-pixel image, scans it, and turns the first symbol's bytes into text,
 * trying UTF-8, then GB 18030, then Latin-1. greyFromImage refuses pictures outside the size limit
 * before converting them.
 */
#include "device/ZbarDecoder.h"

#include "device/OnDemandLibrary.h"

#include "quorvel_config.h"

#include <QImage>
#include <QStringDecoder>

#include <zbar.h>

using namespace zbar;

namespace {

// Each side must lie between 1 and kMaxFrameSide inclusive.
bool withinBounds(int width, int height)
{
    return width > 0 && height > 0 && width <= ZbarDecoder::kMaxFrameSide && height <= ZbarDecoder::kMaxFrameSide;
}

// Codes printed here carry UTF-8; older labels may carry GB 18030.
QString textFromBytes(const QByteArray &bytes)
{
    // Stateless, so each call starts fresh; hasError() then reports any invalid sequence in these
    // bytes.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    // A decoder asked for by name may be invalid where that encoding is not available, and then
    // Latin-1 is used.
    QStringDecoder gb("GB18030", QStringDecoder::Flag::Stateless);
    if (gb.isValid()) {
        const QString gbText = gb(bytes);
        if (!gb.hasError())
            return gbText;
    }
    // Latin-1 maps every byte, so there is always a result.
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
    // True only when every bind succeeded; && stops at the first failure and leaves the later
    // pointers null.
    bool complete = false;
};

// The function-local statics open the library and bind it once, on the first call, and C++ makes
// that first setup happen only once even across threads.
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

ZbarDecoder::ZbarDecoder(Symbols symbols)
{
    const ZbarFunctions &z = zbarFunctions();
    if (!z.complete)
        return; // logged by the library: every decode finds nothing
    m_scanner = z.scannerCreate();
    if (symbols == Symbols::Labels) {
        // Settings on ZBAR_NONE apply to every symbology, so all are turned off first and then
        // only these four are turned on.
        z.scannerSetConfig(m_scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
        for (zbar_symbol_type_t type : {ZBAR_QRCODE, ZBAR_EAN13, ZBAR_EAN8, ZBAR_CODE128})
            z.scannerSetConfig(m_scanner, type, ZBAR_CFG_ENABLE, 1);
    }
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
    // Y800 takes one byte per pixel, so the buffer must hold exactly width times height bytes; for
    // example, rows with padding are refused.
    if (!m_scanner || grey.isNull() || grey.pixels.size() != qsizetype(grey.width) * grey.height)
        return std::nullopt;
    const ZbarFunctions &z = zbarFunctions();
    zbar_image_t *image = z.imageCreate();
    z.imageSetFormat(image, zbar_fourcc('Y', '8', '0', '0'));
    z.imageSetSize(image, unsigned(grey.width), unsigned(grey.height));
    // No cleanup handler is given, so zbar frees nothing: the pixels stay grey's, and the image is
    // destroyed before grey goes out of scope.
    z.imageSetData(image, grey.pixels.constData(), (unsigned long)grey.pixels.size(), nullptr);
    std::optional<QString> text;
    // A positive return is the number of symbols found; only the first is read.
    if (z.scanImage(m_scanner, image) > 0) {
        if (const zbar_symbol_t *symbol = z.firstSymbol(image))
            text = textFromBytes(QByteArray(z.symbolData(symbol), qsizetype(z.symbolDataLength(symbol))));
    }
    z.imageDestroy(image);
    return text;
}

GreyImage ZbarDecoder::greyFromImage(const QImage &image)
{
    // A null result is refused later by decode() through isNull().
    if (image.isNull() || !withinBounds(image.width(), image.height()))
        return {};
    return GreyImage::fromImage(image);
}
