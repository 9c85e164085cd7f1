#pragma once

#include <QDir>
#include <QWidget>

// Saves a picture of a view when QUORVEL_SHOTS names a folder, for a person
// to look at next to the intended layout.
inline void saveShot(QWidget *w, const QString &name)
{
    const QString dir = qEnvironmentVariable("QUORVEL_SHOTS");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    w->grab().save(dir + "/" + name + ".png");
}
