#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

// The conversation screen's arithmetic: picture sizes, row heights, the
// recording level bar, the input bar's growth and its place above a keyboard
// or the emoticon panel. Lengths in points; s is the design scale.
namespace ChatLook {

double scale();

// The stored small picture: the longer side at most s×240.
QRectF imgScaleSave(const QSizeF &image);
// Where a small picture shows in its row.
QRectF imgScaleShow(const QSizeF &image);
// The frame mirrored to the right edge of a screen `screenWidth` wide.
QRectF toRight(const QRectF &frame, double screenWidth);

// Row heights by kind. A text row fits the measured text (known emoticon
// tags measured as one character) and the laid-out view `layoutHeight`.
double textRowHeight(const QString &content, double layoutHeight);
double voiceRowHeight();
double pictureRowHeight(const QSizeF &smallImage);
double separatorRowHeight();

// A separator's text: "MM月dd日 HH:mm" in the device's zone.
QString separatorText(const QString &time);
// The line under the conversation's title.
QString titleHomeText(const QString &balcony, const QString &address);
// The home in a conversation card; empty when there is no room.
QString cardHomeText(const QString &balcony, const QString &address);

// A separator goes before a message more than 300 s after the last one.
constexpr qint64 kSeparatorGap = 300;

// The recording overlay's level bar for a level of 0 to 1: one to six steps
// of s×11 growing from the bottom.
QRectF levelBarFrame(float level);

// Extra height of the input for a text of several lines: 0 for one line,
// 19 a line up to 4 lines, 57 from 5 on.
double moreHeight(const QString &text, double textViewWidth);

// The emoticon panel's height, s×130: the input bar sits this high when it is open.
double panelHeight();

// Frames of the list and the input bar above a keyboard or panel k high.
struct InputLayout
{
    std::optional<double> viewAllY; // unchanged when empty
    QRectF list;
    QRectF bar;
    double textHeight = 0;
    double lineY = 0;
};
InputLayout aboveKeyboard(double k, double a, double contentHeight, double listFrameHeight, double screenWidth,
                          double screenHeight);
// Back to rest in text mode (with the text's extra height a) or voice mode.
InputLayout atRest(bool voiceMode, double a, double screenWidth, double screenHeight);

}
