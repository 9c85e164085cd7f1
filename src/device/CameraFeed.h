#pragma once

#include <QImage>
#include <QString>

// The rear camera's stand-in: `quorvel --camera-feed FILE` names a still
// picture (shown as ~30 frames a second) or a video file (played in a loop)
// that the code scanner reads in place of a camera. The file is outside
// input: it is read once, when it is named, with size limits.
namespace CameraFeed {

enum class Kind { None, Still, Video, Unreadable };

// Names the feed (empty: the real camera again). A file that cannot be used
// prints why on the console, and the camera checks then report no camera.
void setFeedFile(const QString &path);
QString feedFile();
Kind kind();
// Why the named file cannot be used; empty otherwise.
QString error();
// The still picture, at most ZbarDecoder::kMaxFrameSide on a side; null for
// anything but a still.
QImage stillPicture();

// A real camera (one not known to face the user), or a usable feed file.
// Asking about a real camera opens the multimedia module.
bool hasRearCamera();
// The camera may be opened by this process (a usable feed always may).
bool cameraAuthorized();

// Frames a second of a still feed.
inline constexpr int kStillFps = 30;
// Limits on a still feed file.
inline constexpr qint64 kMaxStillBytes = 32 * 1024 * 1024;
inline constexpr int kMaxStillSide = 16384;
}
