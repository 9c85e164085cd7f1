#pragma once

#include <QFont>

// The font scale. Sizes given to fontWithSize/boldFontWithSize and named in
// fontForN/boldFontForN are design pixels, twice the size in points
// (fontFor28 is 14 points); the named styles are in points. One point is one
// device-independent pixel on the app's screen.
class VornFontHelper
{
public:
    VornFontHelper() = delete;

    static QFont fontWithSize(double designPixels);
    static QFont boldFontWithSize(double designPixels);
    // The system font at a size in points (not halved).
    static QFont systemFont(double points, bool bold = false);
    // A font's size in points as these operations set it.
    static double pointsOf(const QFont &font);

    static QFont fontFor20();
    static QFont fontFor22();
    static QFont fontFor24();
    static QFont fontFor26();
    static QFont fontFor28();
    static QFont fontFor30();
    static QFont fontFor32();
    static QFont fontFor34();
    static QFont fontFor36();
    static QFont fontFor38();
    static QFont fontFor40();
    static QFont fontFor42();
    static QFont fontFor44();
    static QFont fontFor46();
    static QFont fontFor48();
    static QFont fontFor50();
    static QFont fontFor76();

    static QFont boldFontFor20();
    static QFont boldFontFor22();
    static QFont boldFontFor24();
    static QFont boldFontFor26();
    static QFont boldFontFor28();
    static QFont boldFontFor30();
    static QFont boldFontFor32();
    static QFont boldFontFor34();
    static QFont boldFontFor36();
    static QFont boldFontFor38();
    static QFont boldFontFor40();
    static QFont boldFontFor42();
    static QFont boldFontFor44();
    static QFont boldFontFor46();
    static QFont boldFontFor48();
    static QFont boldFontFor50();
    static QFont boldFontFor76();

    static QFont fontForNorm();
    static QFont fontForSubTitle();
    static QFont fontForService();
};
