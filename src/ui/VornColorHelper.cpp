/*
 * Returns the fixed palette values; every call builds a new QColor, and only colorForBlackAlpha is
 * not fully opaque.
 */
#include "ui/VornColorHelper.h"

QColor VornColorHelper::colorForTitle()
{
    return QColor(64, 64, 64);
}
QColor VornColorHelper::colorForNormal()
{
    return QColor(152, 152, 152);
}
QColor VornColorHelper::colorForSelect()
{
    return QColor(255, 90, 95);
}
QColor VornColorHelper::colorForViewControllerBackground()
{
    return QColor(248, 248, 248);
}
QColor VornColorHelper::colorForLine()
{
    return QColor(234, 234, 234);
}
QColor VornColorHelper::colorForWhite()
{
    return QColor(255, 255, 255);
}
QColor VornColorHelper::colorForBlackAlpha()
{
    QColor c(0, 0, 0);
    // Black at 60 % opacity, which the photo sheet uses for its dimmed backdrop.
    c.setAlphaF(0.6f);
    return c;
}
QColor VornColorHelper::colorForBlack()
{
    return QColor(40, 40, 40);
}
QColor VornColorHelper::colorForButtonRed()
{
    return QColor(252, 92, 99);
}
QColor VornColorHelper::colorForParkGreen()
{
    return QColor(65, 174, 116);
}
QColor VornColorHelper::colorForParkingRecord()
{
    return QColor(52, 160, 95);
}
