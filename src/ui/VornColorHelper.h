/*
 * Declares the static palette operations, each returning one fixed colour.
 */
#pragma once

#include <QColor>

// The app's palette: one fixed colour per operation.
class VornColorHelper
{
public:
    // Only static members exist, so the class is never instantiated.
    VornColorHelper() = delete;

    static QColor colorForTitle();
    static QColor colorForNormal();
    static QColor colorForSelect();
    static QColor colorForViewControllerBackground();
    static QColor colorForLine();
    static QColor colorForWhite();
    static QColor colorForBlackAlpha();
    static QColor colorForBlack();
    static QColor colorForButtonRed();
    static QColor colorForParkGreen();
    static QColor colorForParkingRecord();
};
