#pragma once

#include <QSizeF>

// The size of the phone display the app pretends to run on, in points:
// 375 x 667 unless the command line picks another (320 x 568 or 414 x 736).
// ("Screen" is a view controller everywhere else.)
namespace DisplaySize {
QSizeF size();
double width();
double height();
void setSize(const QSizeF &size);
// Parses "320x568", "375x667" or "414x736"; false for anything else.
bool setSizeFromText(const QString &text);
}
