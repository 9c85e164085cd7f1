/*
 * Holds the one camera feed named for the process in a function-local static, probes its file once
 * when it is named, and answers the camera checks from that result. setFeedFile resets the record,
 * marks it Unreadable, then probe decides: a file the image reader recognises is loaded under size
 * limits into an opaque still, and anything else is judged by its content's MIME type. The
 * accessors return the stored fields. hasRearCamera and cameraAuthorized ask the multimedia
 * backend only when no feed path is set.
 */
#include "device/CameraFeed.h"

#include "device/DeviceModule.h"
#include "device/Log.h"
#include "device/MediaBackend.h"
#include "device/ZbarDecoder.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeDatabase>
#include <QPainter>

namespace {

// kind stays Unreadable after a failed probe while path keeps the name, so the camera checks
// report no camera rather than the real one.
struct Feed
{
    QString path;
    CameraFeed::Kind kind = CameraFeed::Kind::None;
    QString error;
    QImage still;
};

Feed &feed()
{
    static Feed f;
    return f;
}

// A picture read with the limits; on failure `error` says why.
QImage readStill(QFile &file, QString *error)
{
    QImageReader reader(&file);
    reader.setAutoTransform(true);
    // The limit is in megabytes of decoded image: 32 MiB / 1 MiB = 32, times 8 gives 256.
    reader.setAllocationLimit(int(CameraFeed::kMaxStillBytes / (1024 * 1024)) * 8);
    // The size comes from the header and is invalid for formats that do not declare one; those
    // skip both checks and are caught after reading.
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > CameraFeed::kMaxStillSide || size.height() > CameraFeed::kMaxStillSide)) {
        *error = QStringLiteral("the picture is %1x%2, larger than %3 on a side")
                     .arg(size.width())
                     .arg(size.height())
                     .arg(CameraFeed::kMaxStillSide);
        return {};
    }
    // A camera never gives frames larger than the scanner takes.
    if (size.isValid() && (size.width() > ZbarDecoder::kMaxFrameSide || size.height() > ZbarDecoder::kMaxFrameSide))
        reader.setScaledSize(size.scaled(ZbarDecoder::kMaxFrameSide, ZbarDecoder::kMaxFrameSide, Qt::KeepAspectRatio));
    QImage image;
    if (!reader.read(&image)) {
        *error = reader.errorString();
        return {};
    }
    // Catches pictures whose size was unknown before reading, which were read unscaled.
    if (image.width() > ZbarDecoder::kMaxFrameSide || image.height() > ZbarDecoder::kMaxFrameSide) {
        *error = QStringLiteral("the picture is larger than %1 on a side").arg(ZbarDecoder::kMaxFrameSide);
        return {};
    }
    // See-through parts read as white paper.
    QImage opaque(image.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    // Painting onto the white RGB32 canvas blends any alpha over white; a picture with no alpha
    // covers it fully.
    QPainter(&opaque).drawImage(0, 0, image);
    return opaque;
}

void probe(Feed &f)
{
    const QFileInfo info(f.path);
    QFile file(f.path);
    // Folders and missing paths fail the isFile check before any open is tried.
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        f.error = QStringLiteral("no readable file");
        return;
    }
    QImageReader probeReader(&file);
    // canRead inspects the start of the file and may move its position, hence the seeks back to 0
    // before reading or sniffing.
    if (probeReader.canRead()) {
        // Checked before decoding; the message shows 32 MiB >> 20 = 32.
        if (file.size() > CameraFeed::kMaxStillBytes) {
            f.error = QStringLiteral("the picture file is larger than %1 MiB").arg(CameraFeed::kMaxStillBytes >> 20);
            return;
        }
        file.seek(0);
        f.still = readStill(file, &f.error);
        // A null still leaves kind at Unreadable, with error already set by readStill.
        if (!f.still.isNull())
            f.kind = CameraFeed::Kind::Still;
        return;
    }
    file.seek(0);
    // Sniffs the content, not the file name's extension.
    const QMimeType type = QMimeDatabase().mimeTypeForData(&file);
    if (type.name().startsWith(QLatin1String("video/")) ||
        type.allAncestors().join(u' ').contains(QLatin1String("video/")))
        f.kind = CameraFeed::Kind::Video;
    else
        f.error = QStringLiteral("neither a picture nor a video file (%1)").arg(type.name());
}

}

void CameraFeed::setFeedFile(const QString &path)
{
    Feed &f = feed();
    f = Feed{};
    f.path = path;
    if (path.isEmpty())
        return;
    // Preset so every early return in probe leaves the feed unusable.
    f.kind = Kind::Unreadable;
    probe(f);
    if (f.kind == Kind::Unreadable)
        Log::line(QStringLiteral("camera feed: cannot use \"%1\": %2; the app sees no camera").arg(path, f.error));
}

QString CameraFeed::feedFile()
{
    return feed().path;
}

CameraFeed::Kind CameraFeed::kind()
{
    return feed().kind;
}

QString CameraFeed::error()
{
    return feed().error;
}

QImage CameraFeed::stillPicture()
{
    return feed().still;
}

bool CameraFeed::hasRearCamera()
{
    // With a feed named, only its probed kind counts, and the backend is never asked.
    if (!feed().path.isEmpty())
        return feed().kind == Kind::Still || feed().kind == Kind::Video;
    MediaBackend *media = DeviceModule::backend<MediaBackend>();
    return media && media->hasRearCamera();
}

bool CameraFeed::cameraAuthorized()
{
    if (!feed().path.isEmpty())
        return hasRearCamera();
    MediaBackend *media = DeviceModule::backend<MediaBackend>();
    const QString id = media ? media->defaultCameraId() : QString();
    if (id.isEmpty())
        return false;
    // A device node this user may not open means access was refused.
    if (id.startsWith(QStringLiteral("/dev/"))) {
        const QFileInfo node(id);
        return node.exists() && node.isReadable() && node.isWritable();
    }
    return true;
}
