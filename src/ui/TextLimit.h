#pragma once

#include <QString>

class QKeyEvent;

// What the length-limited text inputs share: which key presses insert text,
// and where a cut to a limit of UTF-16 units falls.
namespace TextLimit {

// Whether the key press inserts text (not a shortcut, not a bare modifier).
bool insertsText(const QKeyEvent *e);
// The longest prefix of at most limit units that keeps a two-unit character whole.
int cutLength(const QString &text, int limit);

}
