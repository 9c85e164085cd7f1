#pragma once

#include <QPixmap>
#include <QSizeF>
#include <QString>

// Images and sounds of the app, looked up by name in the app's resources
// (":/images/<name>" with or without ".png", ":/sounds/<name>.wav").
// A missing name gives a null pixmap or an empty path, never a crash.
namespace Resources {
QPixmap image(const QString &name);
// The same picture with no more pixels than a box of `drawn` (logical size)
// takes on the screen, for pictures kept in numbers (a hub's tiles, loading
// frames): it keeps the logical size of image(name), so views lay it out alike.
QPixmap image(const QString &name, const QSizeF &drawn);
// The same, decoded each time and never kept in the picture cache: for the
// frames of a long animation, made as each is shown.
QPixmap frame(const QString &name, const QSizeF &drawn);
bool hasImage(const QString &name);
// Resource path of a sound ("HaveNewListPick" or "HaveNewListPick.wav"); empty when missing.
QString soundPath(const QString &name);
}
