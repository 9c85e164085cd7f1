#pragma once

#include "device/GreyImage.h"

#include <QString>
#include <optional>

class QImage;
namespace zbar {
struct zbar_image_scanner_s;
}

// zbar reading the symbologies of its set. One thread at a time may use a decoder.
class ZbarDecoder
{
public:
    // Camera frames are outside input: larger ones are refused.
    static constexpr int kMaxFrameSide = 4096;

    enum class Symbols {
        Labels,   // QR Code, EAN-13, EAN-8 and Code 128: the patrol points' labels
        Defaults, // zbar's own default set: also Code 39, Interleaved 2 of 5, UPC...
    };

    explicit ZbarDecoder(Symbols symbols = Symbols::Labels);
    ~ZbarDecoder();
    ZbarDecoder(const ZbarDecoder &) = delete;
    ZbarDecoder &operator=(const ZbarDecoder &) = delete;

    // The text of the first symbol found (it may be empty); nothing when the
    // picture holds none or is null.
    std::optional<QString> decode(const GreyImage &grey);

    // The luma of a picture; null when it is null or larger than
    // kMaxFrameSide on a side.
    static GreyImage greyFromImage(const QImage &image);

private:
    zbar::zbar_image_scanner_s *m_scanner = nullptr; // null when zbar cannot be opened
};
