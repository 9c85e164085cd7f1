#pragma once

#include <QImage>
#include <QString>

#include <optional>

// Pictures of chat messages, which arrive as base64 text from outside:
// decoded with the image downloader's limits, never trusted for their size.
// Every function here is safe on any thread.
namespace ChatPictures {

// Null for text that is no picture within the limits.
QImage decodeBase64(const QString &base64);
// The stored small picture of a message's picture: PNG, base64, drawn at the
// size imgScaleSave gives; empty when the picture cannot be read.
QString smallImageFor(const QString &bigBase64);

// A photo to send: the JPEG of the photo and of its small picture (quality
// 100), both base64; nothing when either cannot be encoded.
struct Encoded
{
    QString big;
    QString small;
};
std::optional<Encoded> encodePhoto(const QImage &photo);

}
