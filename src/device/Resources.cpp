/*
 * Resolves picture and sound names to resource paths and decodes pictures through a PNG-only
 * reader, optionally scaled down to the pixels a drawn box needs. imagePath picks among the exact,
 * ".png" and "@2x.png" files. fullImage and drawnImage share QPixmapCache, keyed by path or by
 * path plus target size, unless told Keep::No. The public functions differ only in which of these
 * they combine.
 */
#include "device/Resources.h"

#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QPixmapCache>
#include <QScreen>

#include <cmath>
#include <memory>

namespace {
QString imagePath(const QString &name)
{
    if (name.isEmpty())
        return {};
    const QString base = QStringLiteral(":/images/") + name;
    if (QFile::exists(base) && name.contains('.'))
        return base;
    if (QFile::exists(base + ".png"))
        return base + ".png";
    // "@2x" variants are the only ones we ship for some pictures.
    QString stem = name;
    if (stem.endsWith(".png"))
        stem.chop(4);
    const QString twice = QStringLiteral(":/images/") + stem + "@2x.png";
    if (QFile::exists(twice))
        return twice;
    return {};
}

// Our pictures are PNG: named as such, Qt reads them itself instead of first
// loading every image-format plug-in (and the JPEG library) to ask each.
std::unique_ptr<QImageReader> pngReader(const QString &path)
{
    auto reader = std::make_unique<QImageReader>(path, QByteArrayLiteral("png"));
    reader->setAutoDetectImageFormat(false);
    return reader;
}

enum class Keep { InCache, No };

QPixmap fullImage(const QString &path, Keep keep)
{
    if (path.isEmpty())
        return {};
    QPixmap pm;
    if (keep == Keep::No || !QPixmapCache::find(path, &pm)) {
        pm = QPixmap::fromImage(pngReader(path)->read());
        // Ratio 2 halves the logical size, so an "@2x" file lays out like its single-density
        // counterpart.
        if (path.endsWith("@2x.png"))
            pm.setDevicePixelRatio(2.0);
        if (keep == Keep::InCache)
            QPixmapCache::insert(path, pm);
    }
    return pm;
}

QPixmap drawnImage(const QString &path, const QSizeF &drawn, Keep keep)
{
    if (path.isEmpty() || drawn.isEmpty())
        return fullImage(path, keep);
    const QScreen *screen = QGuiApplication::primaryScreen();
    const qreal screenRatio = screen ? screen->devicePixelRatio() : 1.0;
    const std::unique_ptr<QImageReader> reader = pngReader(path);
    const QSize full = reader->size();
    const QSizeF box = drawn * screenRatio;
    // Example: a 400x200 file drawn at 50x25 on a ratio-2 screen gives box 100x50 and target
    // 100x50.
    const QSize target =
        full.scaled(QSize(int(std::ceil(box.width())), int(std::ceil(box.height()))), Qt::KeepAspectRatio);
    // Never more pixels than the file has.
    if (!full.isValid() || target.width() >= full.width() || target.isEmpty())
        return fullImage(path, keep);
    // The key includes the target size, so each drawn size is cached apart from the full picture.
    const QString key = QStringLiteral("%1@%2x%3").arg(path).arg(target.width()).arg(target.height());
    QPixmap pm;
    if (keep == Keep::InCache && QPixmapCache::find(key, &pm))
        return pm;
    reader->setScaledSize(target);
    pm = QPixmap::fromImage(reader->read());
    // A failed scaled decode falls back to the full picture, under the same Keep rule.
    if (pm.isNull())
        return fullImage(path, keep);
    const qreal fileRatio = path.endsWith("@2x.png") ? 2.0 : 1.0;
    // Continuing the example, the ratio is 1*100/400 = 0.25, so the 100x50 pixmap keeps the
    // logical size 400x200; for an "@2x" file it is 0.5, giving 200x100, the same as image(name).
    pm.setDevicePixelRatio(fileRatio * target.width() / full.width());
    if (keep == Keep::InCache)
        QPixmapCache::insert(key, pm);
    return pm;
}
}

QPixmap Resources::image(const QString &name)
{
    return fullImage(imagePath(name), Keep::InCache);
}

QPixmap Resources::image(const QString &name, const QSizeF &drawn)
{
    return drawnImage(imagePath(name), drawn, Keep::InCache);
}

QPixmap Resources::frame(const QString &name, const QSizeF &drawn)
{
    return drawnImage(imagePath(name), drawn, Keep::No);
}

bool Resources::hasImage(const QString &name)
{
    return !imagePath(name).isEmpty();
}

QString Resources::soundPath(const QString &name)
{
    if (name.isEmpty())
        return {};
    QString stem = name;
    if (stem.endsWith(".wav"))
        stem.chop(4);
    const QString path = QStringLiteral(":/sounds/") + stem + ".wav";
    return QFile::exists(path) ? path : QString();
}
