#pragma once

#include <QImage>
#include <QSizeF>

// A picked photo leaves its sheet with its longer side at most 512 points,
// redrawn at scale 1 (a smaller photo keeps its size but is still a copy).
namespace PhotoShrink {
inline constexpr double kMaxSide = 512;
QSizeF shrunkSize(const QSizeF &size);
QImage shrink(const QImage &image);
}
