#pragma once

#include <QByteArray>
#include <QImage>

#include <cstring>

// An 8-bit grey picture with its rows packed (no padding), as the code
// decoder reads it.
struct GreyImage
{
    int width = 0;
    int height = 0;
    QByteArray pixels;

    bool isNull() const { return width <= 0 || height <= 0; }

    // The picture's luma, rows packed. Inline: the multimedia module, which links
    // nothing of this library, converts with it too.
    static GreyImage fromImage(const QImage &image)
    {
        if (image.isNull())
            return {};
        const QImage grey =
            image.format() == QImage::Format_Grayscale8 ? image : image.convertToFormat(QImage::Format_Grayscale8);
        GreyImage out{grey.width(), grey.height(),
                      QByteArray(qsizetype(grey.width()) * grey.height(), Qt::Uninitialized)};
        for (int y = 0; y < grey.height(); ++y)
            std::memcpy(out.pixels.data() + qsizetype(y) * grey.width(), grey.constScanLine(y), size_t(grey.width()));
        return out;
    }
};
