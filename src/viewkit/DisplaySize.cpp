/*
 * Holds the simulated display size in one function-local static that all the getters and setters
 * read and write, so a size set at startup is seen everywhere afterwards. Text input is accepted
 * only when it matches one of the allowed sizes exactly.
 */
#include "viewkit/DisplaySize.h"

#include <QStringList>

namespace {
QSizeF &current()
{
    static QSizeF s(375, 667);
    return s;
}
}

QSizeF DisplaySize::size()
{
    return current();
}
double DisplaySize::width()
{
    return current().width();
}
double DisplaySize::height()
{
    return current().height();
}
void DisplaySize::setSize(const QSizeF &size)
{
    current() = size;
}

bool DisplaySize::setSizeFromText(const QString &text)
{
    // "375x667" splits into two parts; each is parsed as a number and the pair must equal an entry
    // here. An input such as "375x667x1" gives three parts and fails.
    static const QSizeF allowed[] = {{320, 568}, {375, 667}, {414, 736}};
    const QStringList parts = text.split('x');
    if (parts.size() != 2)
        return false;
    const QSizeF wanted(parts[0].toDouble(), parts[1].toDouble());
    for (const QSizeF &s : allowed) {
        if (s == wanted) {
            setSize(s);
            return true;
        }
    }
    return false;
}
