#pragma once

#include <QByteArray>
#include <QIODevice>

// At most `maxBytes` of what `device` holds from where it stands. Qt's
// read(max) first reserves all of `max`: for a picture read under a 32 MB
// bound, a 32 MB block each time, after which the allocator keeps large
// blocks in its heap and the process's memory grows with every picture.
inline QByteArray readAtMost(QIODevice &device, qint64 maxBytes)
{
    if (!device.isSequential())
        maxBytes = qBound<qint64>(0, device.size() - device.pos(), maxBytes);
    return maxBytes > 0 ? device.read(maxBytes) : QByteArray();
}
