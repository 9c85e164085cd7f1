/*
 * Returns text within maxChars UTF-16 units, or cut short with an ellipsis without splitting a
 * surrogate pair.
 */
#include "device/TextBound.h"

namespace TextBound {

QString cut(const QString &text, qsizetype maxChars)
{
    if (maxChars < 0 || text.size() <= maxChars)
        return text;
    qsizetype keep = maxChars;
    if (keep > 0 && text.at(keep - 1).isHighSurrogate())
        --keep;
    return text.left(keep) + QChar(0x2026);
}

}
