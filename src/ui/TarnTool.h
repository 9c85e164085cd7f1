#pragma once

#include <QDateTime>
#include <QFont>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <optional>

class NavigationController;
struct QMetaObject;

// Date texts, text measures, camera checks and popping back. Date texts are
// built in "Asia/Shanghai" whatever the device's zone, against the moment of
// Clock::now() (which tests pin). "seconds" are seconds since 1970 UTC.
class TarnTool
{
public:
    TarnTool() = delete;

    enum class LineBreakMode { WordWrapping, CharWrapping, Clipping, TruncatingHead, TruncatingTail, TruncatingMiddle };

    static QTimeZone shanghai();
    // What every time text below is for a moment that is not finite or lies
    // outside 1970..9999.
    static inline const QString kNoTime = QStringLiteral("--");

    // "明天 周一 08:05", "今天 周日 10:30", else "2024-01-03 周三 10:30".
    static QString timeToString(double seconds);
    // "2023-12-31 10:30 星期天".
    static QString timeToStringForSecond(double seconds);
    // "明天 08:05", "10:30", else "01月03日 10:30".
    static QString timeToStringForShort(double seconds);
    // "昨天" for a moment of yesterday, else the short weekday name.
    static QString timeDayOrWeek(double seconds);
    // The moment in "Asia/Shanghai" with a Unicode (UTS #35) date pattern.
    static QString timeToString(qint64 seconds, const QString &format);
    // The text split at every "-".
    static QStringList array(const QString &text);
    // "周日".."周六" / "星期天".."星期六" for the date in its own zone (a
    // local date: the device's zone); empty for an invalid date.
    static QString getWeekdayFromDate(const QDateTime &date);
    static QString getWeekday(const QDateTime &date);

    static double widthForString(const QString &text, const QFont &font, double height);
    static double heightForString(const QString &text, const QFont &font, double width);
    static QSizeF sizeForString(const QString &text, LineBreakMode mode, const QFont &font, const QSizeF &bounds);

    // A camera that is not known to face the user is present, or a usable
    // camera feed file is named.
    static bool validateCamera();
    // What a screen says when there is no usable camera.
    static QString noCameraText() { return QStringLiteral("没有摄像头或摄像头不可用"); }
    // The default camera exists and this process may open it (a usable feed
    // file always may).
    static bool isSupportAVCaptureActive();

    // Pops back to the lowest screen of the first listed class that has one
    // on the stack; nothing when none has.
    static void backNavigation(NavigationController *nav, const QList<const QMetaObject *> &classes);

    // Now, in "Asia/Shanghai", with a Unicode date pattern.
    static QString getCurrentDayString(const QString &format);
    // "yyyy-MM-dd" read in the device's zone: that day's midnight; nothing on mismatch.
    static std::optional<QDateTime> getDateFromString(const QString &text);

    // Formats `moment` in its own zone with a Unicode (UTS #35) date pattern.
    static QString formatDate(const QDateTime &moment, const QString &pattern);
};
