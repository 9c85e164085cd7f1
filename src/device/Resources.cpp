#include "device/Resources.h"

#include <QFile>
#include <QPixmapCache>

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
}

QPixmap Resources::image(const QString &name)
{
    const QString path = imagePath(name);
    if (path.isEmpty())
        return {};
    QPixmap pm;
    if (!QPixmapCache::find(path, &pm)) {
        pm.load(path);
        if (path.endsWith("@2x.png"))
            pm.setDevicePixelRatio(2.0);
        QPixmapCache::insert(path, pm);
    }
    return pm;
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
