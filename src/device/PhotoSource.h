#pragma once

#include <QImage>
#include <functional>

class QWidget;

// Where a photo comes from: the album is a file dialog over the pictures
// folder, the camera a capture window on Qt Multimedia when the machine has
// a camera. Cancelling delivers nothing.
namespace PhotoSource {
enum Kind { Album, Camera };

bool isAvailable(Kind kind);
// Opens the source over presenter; picked runs once with the picture (never
// after presenter is gone).
void pick(Kind kind, QWidget *presenter, std::function<void(const QImage &)> picked);

// Tests replace the sources.
using Provider = std::function<void(Kind, QWidget *, std::function<void(const QImage &)>)>;
void setProviderForTesting(Provider provider);
void setAvailabilityForTesting(std::function<bool(Kind)> availability);
// Reads a picture file with the outside-input limits; null on failure.
QImage readPicture(const QString &path);
}
