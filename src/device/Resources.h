#pragma once

#include <QPixmap>
#include <QString>

// Images and sounds of the app, looked up by name in the app's resources
// (":/images/<name>" with or without ".png", ":/sounds/<name>.wav").
// A missing name gives a null pixmap or an empty path, never a crash.
namespace Resources {
QPixmap image(const QString &name);
bool hasImage(const QString &name);
// Resource path of a sound ("HaveNewListPick" or "HaveNewListPick.wav"); empty when missing.
QString soundPath(const QString &name);
}
