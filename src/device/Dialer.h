#pragma once

#include <QString>
#include <QUrl>
#include <functional>

// Places telephone calls through "tel:" links. Only a telephone number is
// accepted (digits, an optional leading "+", single "-" between digits); the
// user confirms each call before the link is handed to the desktop.
namespace Dialer {

// The one check of every call: the whole text is the number, nothing before
// or after it (not even a final line break).
bool isTelephoneNumber(const QString &text);

// Asks to call `number`; true when the confirmation was shown. Anything that
// is not a telephone number is refused and logged.
bool call(const QString &number);
// The same, and a refused number is told to the person with kRefused.
bool callOrSayRefused(const QString &number);
inline const QString kRefused = QStringLiteral("电话号码不正确");
// The same for a whole "tel:" link.
bool openTelUrl(const QUrl &url);

// Where confirmed links go (QDesktopServices::openUrl by default); tests
// intercept the hand-over. An empty function restores the default.
using Opener = std::function<bool(const QUrl &url)>;
void setOpenerForTesting(Opener opener);

}
