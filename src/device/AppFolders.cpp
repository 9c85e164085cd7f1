/*
 * Makes the app's folders and files readable by the owner alone and writes files into them whole.
 * ensurePrivateDir builds a path folder by folder, writePrivateFile first makes the file private
 * so the atomic save keeps that mode, and writePrivatePng encodes an image and writes it the same
 * way.
 */
#include "device/AppFolders.h"

#include "device/Log.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t kDirMode = 0700;
constexpr mode_t kFileMode = 0600;

QString reason()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

QString privateLocation(QStandardPaths::StandardLocation location)
{
    const QString dir = QStandardPaths::writableLocation(location);
    // The path is returned even when it cannot be made private; the failure is only logged.
    AppFolders::ensurePrivateDir(dir);
    return dir;
}

}

QString AppFolders::config()
{
    return privateLocation(QStandardPaths::AppConfigLocation);
}

QString AppFolders::data()
{
    return privateLocation(QStandardPaths::AppDataLocation);
}

QString AppFolders::cache()
{
    return privateLocation(QStandardPaths::CacheLocation);
}

bool AppFolders::ensurePrivateDir(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // mkdir, not QDir::mkpath: a folder made with the umask's mode would be
    // open to others until narrowed.
    qsizetype from = 1;
    for (;;) {
        const qsizetype slash = clean.indexOf(u'/', from);
        const QString part = slash < 0 ? clean : clean.left(slash);
        const QByteArray native = QFile::encodeName(part);
        struct stat st;
        // Folders already there are left with their mode; EEXIST covers one made by someone else
        // between stat and mkdir.
        if (::stat(native.constData(), &st) != 0 && ::mkdir(native.constData(), kDirMode) != 0 && errno != EEXIST) {
            Log::line(QStringLiteral("cannot create folder %1: %2").arg(part, reason()));
            return false;
        }
        if (slash < 0)
            break;
        from = slash + 1;
    }
    const QByteArray native = QFile::encodeName(clean);
    struct stat st;
    if (::stat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        Log::line(QStringLiteral("not a folder: %1").arg(clean));
        return false;
    }
    // Only the last folder is narrowed to owner-only.
    if ((st.st_mode & 07777) != kDirMode && ::chmod(native.constData(), kDirMode) != 0) {
        Log::line(QStringLiteral("cannot make folder %1 private: %2").arg(clean, reason()));
        return false;
    }
    return true;
}

bool AppFolders::ensurePrivateFile(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    // O_EXCL makes a file only if none exists, and O_NOFOLLOW refuses to create through a symbolic
    // link.
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, kFileMode);
    if (fd >= 0) {
        // The umask may have taken bits the owner needs.
        const bool ok = ::fchmod(fd, kFileMode) == 0;
        ::close(fd);
        return ok;
    }
    if (errno != EEXIST) {
        Log::line(QStringLiteral("cannot create %1: %2").arg(path, reason()));
        return false;
    }
    struct stat st;
    // lstat, so a link in the file's place is refused rather than followed.
    if (::lstat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
        Log::line(QStringLiteral("not a plain file: %1").arg(path));
        return false;
    }
    if ((st.st_mode & 07777) != kFileMode && ::chmod(native.constData(), kFileMode) != 0) {
        Log::line(QStringLiteral("cannot make %1 private: %2").arg(path, reason()));
        return false;
    }
    return true;
}

bool AppFolders::writePrivateFile(const QString &path, const QByteArray &bytes)
{
    // QSaveFile gives the new file the mode of the one it replaces.
    if (!ensurePrivateDir(QFileInfo(path).absolutePath()) || !ensurePrivateFile(path))
        return false;
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        Log::line(QStringLiteral("cannot write %1: %2").arg(path, out.errorString()));
        return false;
    }
    return true;
}

qint64 AppFolders::writePrivatePng(const QString &path, const QImage &picture)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // -1 for a null image, a failed encoding or a failed write; otherwise the byte count written.
    if (picture.isNull() || !picture.save(&buffer, "PNG") || png.isEmpty() || !writePrivateFile(path, png))
        return -1;
    return png.size();
}
