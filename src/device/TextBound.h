#pragma once

#include <QString>

// Text from outside (a server's answer, a push) is cut to a sane length
// where it is read: a label that lays out megabytes stalls every repaint of
// its screen, and an alert's makes the app hang.
namespace TextBound {

// Names, addresses, titles, ids, phone numbers and messages: far above any
// real one.
inline constexpr qsizetype kShort = 1000;
// Bodies a person wrote (an order's description, a reply, a check's note)
// and picture addresses.
inline constexpr qsizetype kLong = 20000;

// The text as it is when it has at most `maxChars` UTF-16 units; otherwise
// its first ones (a surrogate pair is not split) followed by "…".
QString cut(const QString &text, qsizetype maxChars);

}
