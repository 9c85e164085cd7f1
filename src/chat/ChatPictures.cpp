/*
 * Converts chat pictures between base64 text and images. `decodeBase64` goes through
 * `ImageDownloader::decode`, `drawnAt` redraws an image onto an opaque white canvas of a given
 * size, and `encoded` writes an image back as base64 in a chosen format. `smallImageFor` and
 * `encodePhoto` chain these to make the small picture at the size `ChatLook::imgScaleSave` gives.
 */
#include "chat/ChatPictures.h"

#include "chat/ChatLook.h"
#include "device/ImageDownloader.h"

#include <QBuffer>
#include <QPainter>

namespace ChatPictures {

namespace {

QImage drawnAt(const QImage &image, const QSizeF &size)
{
    // Each side is rounded and kept at least one pixel, so a tiny scaled size still gives a valid
    // image: 0.4 by 120.6 becomes 1 by 121.
    const QSize pixels(qMax(1, qRound(size.width())), qMax(1, qRound(size.height())));
    QImage out(pixels, QImage::Format_RGB32);
    // RGB32 has no alpha, and the white fill means transparent parts of the source come out white
    // rather than black.
    out.fill(Qt::white);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(QPointF(0, 0), QSizeF(pixels)), image);
    return out;
}

QString encoded(const QImage &image, const char *format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A null image, a failed save or an empty output all give the empty string, which both callers
    // treat as failure.
    if (image.isNull() || !image.save(&buffer, format, quality) || bytes.isEmpty())
        return QString();
    return QString::fromLatin1(bytes.toBase64());
}

}

QImage decodeBase64(const QString &base64)
{
    if (base64.isEmpty())
        return QImage();
    const auto decoded = QByteArray::fromBase64Encoding(base64.toLatin1());
    // The decoding result tests false when decoding reports an error; that gives a null image, as
    // an empty input does.
    if (!decoded)
        return QImage();
    return ImageDownloader::decode(*decoded);
}

QString smallImageFor(const QString &bigBase64)
{
    const QImage big = decodeBase64(bigBase64);
    if (big.isNull())
        return QString();
    // The stored small picture is PNG at the default quality, while `encodePhoto` below uses JPEG.
    return encoded(drawnAt(big, ChatLook::imgScaleSave(big.size()).size()), "PNG", -1);
}

std::optional<Encoded> encodePhoto(const QImage &photo)
{
    if (photo.isNull())
        return std::nullopt;
    Encoded out;
    out.big = encoded(photo, "JPEG", 100);
    out.small = encoded(drawnAt(photo, ChatLook::imgScaleSave(photo.size()).size()), "JPEG", 100);
    if (out.big.isEmpty() || out.small.isEmpty())
        return std::nullopt;
    return out;
}

}
