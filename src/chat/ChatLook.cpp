/*
 * Geometry and text helpers for the conversation screen, all computed from the design scale s that
 * scale() returns, with no state kept between calls. The picture helpers size a stored small image
 * and its frame in a row, and toRight mirrors a left-side frame for the user's own messages. The
 * row-height helpers feed the message list, the text helpers build separator and home labels, and
 * aboveKeyboard and atRest return the frames of the list and input bar for the keyboard-up and
 * resting states.
 */
#include "chat/ChatLook.h"

#include "chat/ChatPublicClass.h"
#include "core/Verification.h"
#include "ui/DesignScale.h"
#include "ui/TarnTool.h"
#include "ui/VornFontHelper.h"

#include <QDateTime>
#include <QRegularExpression>

#include <cmath>

namespace ChatLook {

double scale()
{
    return designScale();
}

double panelHeight()
{
    return scale() * 130;
}

// Keeps the aspect ratio and shrinks only when the longer side passes s×240; a square image takes
// the height branch. Example with s=1: 480×240 gives w>h and w>240, so the result is 240×120.
QRectF imgScaleSave(const QSizeF &image)
{
    const double l = scale() * 240;
    const double w = image.width();
    const double h = image.height();
    if (w > h)
        return w > l ? QRectF(0, 0, l, h * l / w) : QRectF(0, 0, w, h);
    return h > l ? QRectF(0, 0, w * l / h, l) : QRectF(0, 0, w, h);
}

// The default is half the image's size; when the longer side reaches s×240, that side alone is set
// to s×120. Example with s=1: 480×240 gives width 120 and height 240/2=120. The origin is always
// the left-side spot (s×64.5, s×16).
QRectF imgScaleShow(const QSizeF &image)
{
    const double s = scale();
    const double l = s * 240;
    const double w = image.width();
    const double h = image.height();
    double width = w / 2;
    double height = h / 2;
    if (w > h && w >= l)
        width = s * 120;
    else if (w <= h && h >= l)
        height = s * 120;
    return QRectF(s * 64.5, s * 16, width, height);
}

// Only x changes. Example: screenWidth 320, x 10, width 40 gives x = 320−10−40 = 270.
QRectF toRight(const QRectF &frame, double screenWidth)
{
    return QRectF(screenWidth - frame.x() - frame.width(), frame.y(), frame.width(), frame.height());
}

double textRowHeight(const QString &content, double layoutHeight)
{
    const double s = scale();
    // Known tags are measured as one character, as they show as one picture.
    static const QRegularExpression tag(QStringLiteral("\\[(\\S\\S)\\]"));
    // Builds the string to measure by copying the text between tag matches and replacing each tag
    // that emoticonIndex recognises with one wide character. Unknown tags stay as literal text.
    QString measured;
    qsizetype last = 0;
    for (auto it = tag.globalMatch(content); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        measured += content.mid(last, m.capturedStart() - last);
        measured += ChatPublicClass::emoticonIndex(m.captured(1)) >= 0 ? QStringLiteral("阳") : m.captured();
        last = m.capturedEnd();
    }
    measured += content.mid(last);
    const double h = TarnTool::sizeForString(measured, TarnTool::LineBreakMode::WordWrapping,
                                             VornFontHelper::systemFont(16), QSizeF(s * 170, s * 2000))
                         .height();
    // The bubble holds the laid-out view; the row never cuts it off.
    const double tall = std::max(h, layoutHeight);
    // The row is the taller content plus s×40, but never less than s×60. Example with s=1: a
    // height of 18 gives 58, so the row is 60.
    return s * 60 > tall + s * 40 ? s * 60 : tall + s * 40;
}

double voiceRowHeight()
{
    return scale() * 60;
}

double pictureRowHeight(const QSizeF &smallImage)
{
    return imgScaleShow(smallImage).height() + scale() * 30;
}

double separatorRowHeight()
{
    return scale() * 20;
}

QString separatorText(const QString &time)
{
    // A time that is not a number falls back to the epoch, second 0.
    bool ok = false;
    const qint64 seconds = time.toLongLong(&ok);
    return QDateTime::fromSecsSinceEpoch(ok ? seconds : 0).toString(QStringLiteral("MM月dd日 HH:mm"));
}

QString titleHomeText(const QString &balcony, const QString &address)
{
    // An empty balcony gives the "房号:" prefix; a numeric balcony gets "栋" added after it; any
    // other balcony is joined directly to the address.
    if (balcony.isEmpty())
        return QStringLiteral("房号:%1").arg(address);
    if (isInteger(balcony))
        return QStringLiteral("%1栋%2").arg(balcony, address);
    return balcony + address;
}

QString cardHomeText(const QString &balcony, const QString &address)
{
    if (address.isEmpty())
        return QString();
    return titleHomeText(balcony, address);
}

QRectF levelBarFrame(float level)
{
    const float s = float(scale());
    // Adds one step of s×11 for each whole 0.17 of level. Level 0 gives one step, and level 1
    // gives int(5.88)=5 more, so six steps, s×66. The bottom edge stays at s×104.
    const float h = s * 11 + s * 11 * float(int(level / 0.17f));
    return QRectF(s * 100, s * 28 + s * 76 - h, s * 24, h);
}

double moreHeight(const QString &text, double textViewWidth)
{
    const double height = TarnTool::sizeForString(text, TarnTool::LineBreakMode::WordWrapping,
                                                  VornFontHelper::systemFont(16), QSizeF(textViewWidth - 8, 2000))
                              .height();
    // Lines are counted by truncating height/19. Example: a height of 57 gives 3 lines, so 38
    // extra.
    const int lines = int(height / 19);
    if (lines <= 1)
        return 0;
    if (lines <= 4)
        return (lines - 1) * 19;
    return 57;
}

InputLayout aboveKeyboard(double k, double a, double contentHeight, double listFrameHeight, double screenWidth,
                          double screenHeight)
{
    const double s = scale();
    // v is the list's height between the s×64 bar at the top and the s×45 input bar. over is how
    // far the content runs past the space left above the keyboard k and the extra input height a.
    const double v = screenHeight - s * 64 - s * 45;
    const double over = contentHeight - (v - k - a);
    // When the content fits (over<0) or already fills the list frame, the list moves up only by a;
    // otherwise it moves up by the overflow.
    const double shift = (over < 0 || contentHeight >= listFrameHeight) ? a : over;
    InputLayout out;
    out.list = QRectF(0, 64 - shift, screenWidth, v);
    // Short content lifts the input bar alone by k. Otherwise the whole view moves up by k through
    // viewAllY, and the bar keeps its resting place inside it.
    if (contentHeight < listFrameHeight) {
        out.bar = QRectF(0, screenHeight - s * 45 - k - a, screenWidth, s * 45 + a);
    } else {
        out.viewAllY = -k;
        out.bar = QRectF(0, screenHeight - s * 45 - a, screenWidth, s * 45 + a);
    }
    out.textHeight = s * 25 + a;
    out.lineY = s * 35 + a;
    return out;
}

InputLayout atRest(bool voiceMode, double a, double screenWidth, double screenHeight)
{
    const double s = scale();
    // Voice mode drops the text's extra height, so the bar returns to s×45.
    const double extra = voiceMode ? 0 : a;
    InputLayout out;
    out.viewAllY = 0;
    out.list = QRectF(0, 64, screenWidth, screenHeight - 64 - s * 45 - extra);
    out.bar = QRectF(0, screenHeight - s * 45 - extra, screenWidth, s * 45 + extra);
    out.textHeight = s * 25 + extra;
    out.lineY = s * 35 + extra;
    return out;
}

}
