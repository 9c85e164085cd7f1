#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>

// Where a photo comes from: the album (the pictures of a folder, the user's
// Pictures folder first) or the camera (CameraSource). The screens that pick
// live in the ui folder (PhotoPicker); this is what they read. Picture files
// are outside bytes: size and pixels are bounded before decoding, and the
// readers here are slow enough to belong off the UI thread.
namespace PhotoSource {
enum Kind { Album, Camera };

// The album always; the camera when there is one or a usable camera feed.
bool isAvailable(Kind kind);

// The folder the album opens on.
QString picturesFolder();
// At most this many pictures of a folder are offered, the newest.
inline constexpr int kMaxAlbumPictures = 1000;
// The picture files of a folder (by their name's ending), newest first.
QStringList albumPictures(const QString &folder);
// The folders in a folder, by name; hidden ones left out.
QStringList subfolders(const QString &folder);
// Reads a picture file with the outside-input limits, at most maxSide on a
// side (scaled while decoding where the format can); null on failure.
QImage readPicture(const QString &path, int maxSide = 2048);

// Tests replace the availability and name the album's folder.
void setAvailabilityForTesting(std::function<bool(Kind)> availability);
void setPicturesFolderForTesting(const QString &folder);
}
