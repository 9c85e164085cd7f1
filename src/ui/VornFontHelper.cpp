/*
 * Builds the app's fonts with sizes in device-independent pixels. systemFont turns such a size
 * into a Qt point size through the primary screen's logical dpi, and pointsOf reverses that. The
 * design-pixel operations halve their size before calling systemFont, and a macro stamps out a
 * regular and a bold operation for each listed size.
 */
#include "ui/VornFontHelper.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
// Falls back to 96 dpi when there is no primary screen or it reports a non-positive value, so the
// conversions never divide by zero.
double logicalDpi()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return dpi > 0 ? dpi : 96.0;
}
}

// At 144 dpi a request of 14 becomes 14 * 72 / 144 = 7 Qt points, which Qt renders as 14 pixels at
// that dpi.
QFont VornFontHelper::systemFont(double points, bool bold)
{
    QFont f;
    // Every text of the app is Chinese: a CJK face first, the default after.
    f.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans CJK"),
                   QStringLiteral("WenQuanYi Micro Hei"), QFont().defaultFamily()});
    // Qt points follow the screen's dpi; ours are device-independent pixels.
    f.setPointSizeF(points * 72.0 / logicalDpi());
    f.setBold(bold);
    return f;
}

double VornFontHelper::pointsOf(const QFont &font)
{
    // A font sized in pixels is taken as is; otherwise the point size is converted back, so 7 Qt
    // points at 144 dpi give 14.
    if (font.pixelSize() > 0)
        return font.pixelSize();
    return font.pointSizeF() * logicalDpi() / 72.0;
}

QFont VornFontHelper::fontWithSize(double designPixels)
{
    // Design pixels are halved, so 32 becomes 16 points.
    return systemFont(designPixels / 2.0, false);
}
QFont VornFontHelper::boldFontWithSize(double designPixels)
{
    return systemFont(designPixels / 2.0, true);
}

// Defines fontForN and boldFontForN for each N listed below, passing N as design pixels.
#define QUORVEL_FONT_PAIR(N)                                                                                           \
    QFont VornFontHelper::fontFor##N()                                                                                 \
    {                                                                                                                  \
        return fontWithSize(N);                                                                                        \
    }                                                                                                                  \
    QFont VornFontHelper::boldFontFor##N()                                                                             \
    {                                                                                                                  \
        return boldFontWithSize(N);                                                                                    \
    }

QUORVEL_FONT_PAIR(20)
QUORVEL_FONT_PAIR(22)
QUORVEL_FONT_PAIR(24)
QUORVEL_FONT_PAIR(26)
QUORVEL_FONT_PAIR(28)
QUORVEL_FONT_PAIR(30)
QUORVEL_FONT_PAIR(32)
QUORVEL_FONT_PAIR(34)
QUORVEL_FONT_PAIR(36)
QUORVEL_FONT_PAIR(38)
QUORVEL_FONT_PAIR(40)
QUORVEL_FONT_PAIR(42)
QUORVEL_FONT_PAIR(44)
QUORVEL_FONT_PAIR(46)
QUORVEL_FONT_PAIR(48)
QUORVEL_FONT_PAIR(50)
QUORVEL_FONT_PAIR(76)

#undef QUORVEL_FONT_PAIR

QFont VornFontHelper::fontForNorm()
{
    // The named styles are already in points and are not halved, so 14 here equals fontFor28.
    return systemFont(14);
}
QFont VornFontHelper::fontForSubTitle()
{
    return systemFont(12);
}
QFont VornFontHelper::fontForService()
{
    return systemFont(15);
}
