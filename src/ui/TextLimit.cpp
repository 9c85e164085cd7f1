/*
 * Helpers for text inputs that limit their length: insertsText sorts key presses into text and
 * non-text, and cutLength picks a cut point that never splits a surrogate pair.
 */
#include "ui/TextLimit.h"

#include <QKeyEvent>

bool TextLimit::insertsText(const QKeyEvent *e)
{
    // Shift alone still counts as typing.
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString t = e->text();
    if (t.isEmpty())
        return false;
    const QChar c = t.at(0);
    // A character beyond the BMP arrives as a surrogate, which isPrint does not accept.
    return c.isPrint() || c == u'\r' || c == u'\n' || c == u'\t' || c.isSurrogate();
}

int TextLimit::cutLength(const QString &text, int limit)
{
    if (text.size() <= limit)
        return int(text.size());
    int n = limit;
    // If the cut would split a pair, it moves one unit earlier: limit 3 with a pair at units 2 and
    // 3 gives 2.
    if (n > 0 && text.at(n - 1).isHighSurrogate() && text.at(n).isLowSurrogate())
        --n;
    return n;
}
