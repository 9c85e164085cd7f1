#pragma once

#include <QString>

// Text operations on server paths and typed input.

// The settable API base, "/" and the path, as they stand: a path that begins
// with "/" gives "//" after the base.
QString setHOST(const QString &path);
// The built-in API base, "/" and the path (same "//" rule).
QString setNewVersionHOST(const QString &path);

// URL of a picture path on the image host: exactly one "/" between host and
// path. Empty for an empty path.
QString pictureURL(const QString &path);

// 11 digits starting 13x, 14x, 15x (x not 4) or 18x.
bool isMobilePhoneNumber(const QString &text);
// 1 to 9 decimal digits.
bool isInteger(const QString &text);
