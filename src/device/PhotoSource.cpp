/*
 * Answers the photo pickers' questions about sources and album folders. Availability is decided by
 * a test hook first, then the camera feed file, then the media module. Folder listings cap both
 * how many entries are read and how many are returned. Reading a picture checks the file's size
 * before decoding it through ImageDownloader. Test overrides live in function-local statics.
 */
#include "device/PhotoSource.h"

#include "device/BoundedRead.h"
#include "device/CameraFeed.h"
#include "device/DeviceModule.h"
#include "device/ImageDownloader.h"
#include "device/MediaBackend.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace {
std::function<bool(PhotoSource::Kind)> &availability()
{
    static std::function<bool(PhotoSource::Kind)> a;
    return a;
}

QString &picturesOverride()
{
    static QString folder;
    return folder;
}

bool isPictureName(const QString &name)
{
    static const QStringList endings = {QStringLiteral(".png"), QStringLiteral(".jpg"), QStringLiteral(".jpeg"),
                                        QStringLiteral(".bmp"), QStringLiteral(".gif"), QStringLiteral(".webp")};
    return std::any_of(endings.cbegin(), endings.cend(),
                       [&](const QString &e) { return name.endsWith(e, Qt::CaseInsensitive); });
}
}

bool PhotoSource::isAvailable(Kind kind)
{
    // When a test hook is set, it answers for both kinds.
    if (availability())
        return availability()(kind);
    if (kind == Album)
        return true;
    // A configured camera feed file decides on its own, without opening the media module.
    if (!CameraFeed::feedFile().isEmpty())
        return CameraFeed::hasRearCamera();
    MediaBackend *media = DeviceModule::backend<MediaBackend>();
    return media && media->hasCamera();
}

QString PhotoSource::picturesFolder()
{
    if (!picturesOverride().isEmpty())
        return picturesOverride();
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return pictures.isEmpty() ? QDir::homePath() : pictures;
}

QStringList PhotoSource::albumPictures(const QString &folder)
{
    struct Entry
    {
        QString path;
        QDateTime modified;
    };
    QList<Entry> entries;
    QDirIterator it(folder, QDir::Files | QDir::Readable);
    // A folder of many thousand files still answers: the count read is bounded too.
    for (int seen = 0; it.hasNext() && seen < kMaxAlbumPictures * 20; ++seen) {
        it.next();
        const QFileInfo info = it.fileInfo();
        // Empty files and files over the downloader's byte limit are left out before sorting.
        if (isPictureName(info.fileName()) && info.size() > 0 && info.size() <= ImageDownloader::kMaxBytes)
            entries.append({info.filePath(), info.lastModified()});
    }
    // Newest first; equal times fall back to path order, so two photos saved in the same second
    // come out as a.jpg then b.jpg.
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        return a.modified != b.modified ? a.modified > b.modified : a.path < b.path;
    });
    QStringList paths;
    for (qsizetype i = 0; i < entries.size() && i < kMaxAlbumPictures; ++i)
        paths.append(entries[i].path);
    return paths;
}

QStringList PhotoSource::subfolders(const QString &folder)
{
    return QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Readable,
                                  QDir::Name | QDir::IgnoreCase | QDir::LocaleAware);
}

QImage PhotoSource::readPicture(const QString &path, int maxSide)
{
    QFile f(path);
    // The size is checked on open, and the read itself is also capped at one byte past the limit,
    // so a file that grew in the meantime is still bounded.
    if (!f.open(QIODevice::ReadOnly) || f.size() > ImageDownloader::kMaxBytes)
        return {};
    return ImageDownloader::decode(readAtMost(f, ImageDownloader::kMaxBytes + 1), maxSide);
}

void PhotoSource::setAvailabilityForTesting(std::function<bool(Kind)> a)
{
    availability() = std::move(a);
}

void PhotoSource::setPicturesFolderForTesting(const QString &folder)
{
    picturesOverride() = folder;
}
