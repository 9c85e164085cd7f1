#pragma once

#include "device/PhotoSource.h"

#include <QImage>
#include <functional>

class QWidget;

// Opens the picker of a photo source over the screen that holds presenter:
// the album (PhotoAlbumViewController) or the camera
// (PhotoCameraViewController), each a phone-sized screen presented over the
// window. picked runs at most once with the picture, and never after
// presenter is gone; cancelling delivers nothing.
namespace PhotoPicker {
void pick(PhotoSource::Kind kind, QWidget *presenter, std::function<void(const QImage &)> picked);

// Tests answer in place of the picker screens.
using Provider = std::function<void(PhotoSource::Kind, QWidget *, std::function<void(const QImage &)>)>;
void setProviderForTesting(Provider provider);
}
