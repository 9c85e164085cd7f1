/*
 * Builds date texts with its own Unicode-pattern formatter, after turning each moment into
 * Shanghai time. Relative texts ("today", "tomorrow", "yesterday") compare a moment with the end
 * of the current Shanghai day taken from Clock::now(). The helpers also measure text with
 * QFontMetricsF, answer camera questions through CameraFeed, and pop a navigation stack back to a
 * listed screen class.
 */
#include "ui/TarnTool.h"

#include "device/CameraFeed.h"
#include "device/Clock.h"
#include "device/Log.h"
#include "viewkit/NavigationController.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QMetaObject>
#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace {
// Both tables are indexed 0..6 by sundayFirst.
const char16_t *const kShortWeekdays[] = {u"周日", u"周一", u"周二", u"周三", u"周四", u"周五", u"周六"};
const char16_t *const kLongWeekdays[] = {u"星期天", u"星期一", u"星期二", u"星期三", u"星期四", u"星期五", u"星期六"};

// Qt numbers Monday 1 .. Sunday 7; the names above start at Sunday.
int sundayFirst(const QDate &date)
{
    // Sunday gives 7 % 7 = 0, Monday 1, Saturday 6.
    return date.dayOfWeek() % 7;
}

// Times come from answers: anything not finite or outside 1970..9999 is no
// moment (and would not fit the integer it is turned into).
constexpr double kLatestSeconds = 253402300799.0; // 9999-12-31 23:59:59 UTC

bool isPlausible(double seconds)
{
    return std::isfinite(seconds) && seconds >= 0 && seconds <= kLatestSeconds;
}

QDateTime inShanghai(double seconds)
{
    // The value is floored to whole milliseconds: 1.9996 s becomes 1999 ms.
    const qint64 ms = qint64(std::floor(seconds * 1000.0));
    return QDateTime::fromMSecsSinceEpoch(ms, TarnTool::shanghai());
}

// The end of the current calendar day in Shanghai, in seconds.
double todayEnd()
{
    const QDateTime now = Clock::now().toTimeZone(TarnTool::shanghai());
    // The day ends at 23:59:59, so a moment one second later (midnight) lies 1 s past the end and
    // counts as tomorrow.
    return double(QDateTime(now.date(), QTime(23, 59, 59), TarnTool::shanghai()).toSecsSinceEpoch());
}

QString pad(qint64 value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// For +28800 s: "+08:00" with a colon, "+0800" without, "GMT+8" in GMT form. For -19800 s the GMT
// form is "GMT-5:30", and an offset of 0 gives just "GMT".
QString offsetText(int seconds, bool colon, bool gmt)
{
    const QChar sign = seconds < 0 ? u'-' : u'+';
    const int abs = std::abs(seconds);
    const int h = abs / 3600;
    const int m = (abs % 3600) / 60;
    if (gmt) {
        QString t = QStringLiteral("GMT") + sign + QString::number(h);
        if (m)
            t += u':' + pad(m, 2);
        return seconds == 0 ? QStringLiteral("GMT") : t;
    }
    return sign + pad(h, 2) + (colon ? QStringLiteral(":") : QString()) + pad(m, 2);
}

// Turns one run of a repeated pattern letter into text. Letters it does not know come back
// unchanged, so "ww" stays "ww".
QString field(const QDateTime &dt, char letter, int count)
{
    static const QLocale zh(QLocale::Chinese, QLocale::China);
    const QDate d = dt.date();
    const QTime t = dt.time();
    switch (letter) {
    case 'G':
        return QStringLiteral("公元");
    case 'y':
    case 'u':
        // Two letters give the last two digits: 2024 gives "24". Any other count pads without
        // cutting, so "y" gives "2024".
        return count == 2 ? pad(d.year() % 100, 2) : pad(d.year(), count);
    case 'Q':
    case 'q':
        // Month 5 gives (5 - 1) / 3 + 1 = quarter 2.
        return count <= 2 ? pad((d.month() - 1) / 3 + 1, count)
                          : QStringLiteral("第%1季度").arg((d.month() - 1) / 3 + 1);
    case 'M':
    case 'L':
        if (count <= 2)
            return pad(d.month(), count);
        return zh.monthName(d.month(), count == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
    case 'd':
        return pad(d.day(), count);
    case 'D':
        return pad(d.dayOfYear(), count);
    case 'E':
    case 'e':
    case 'c':
        if ((letter == 'e' || letter == 'c') && count <= 2)
            return pad(sundayFirst(d) + 1, count);
        if (count == 4)
            return zh.dayName(d.dayOfWeek(), QLocale::LongFormat);
        if (count >= 5)
            return zh.dayName(d.dayOfWeek(), QLocale::NarrowFormat);
        return zh.dayName(d.dayOfWeek(), QLocale::ShortFormat);
    case 'a':
        return t.hour() < 12 ? zh.amText() : zh.pmText();
    case 'H':
        return pad(t.hour(), count);
    case 'k':
        // k counts hours 1..24, so midnight is 24. h counts 1..12 (hours 0 and 12 give 12, hour 15
        // gives 3). K counts 0..11.
        return pad(t.hour() == 0 ? 24 : t.hour(), count);
    case 'h':
        return pad(t.hour() % 12 == 0 ? 12 : t.hour() % 12, count);
    case 'K':
        return pad(t.hour() % 12, count);
    case 'm':
        return pad(t.minute(), count);
    case 's':
        return pad(t.second(), count);
    case 'S': {
        QString frac = pad(t.msec(), 3);
        // Milliseconds padded to three digits, then padded or cut to the count: 45 ms gives "04"
        // for SS and "04500" for SSSSS.
        while (frac.size() < count)
            frac += u'0';
        return frac.left(count);
    }
    case 'Z':
        // One to three Z letters give "+0800", four give "GMT+8", five give "+08:00".
        return offsetText(dt.offsetFromUtc(), count >= 5, count == 4);
    case 'x':
    case 'X':
        return offsetText(dt.offsetFromUtc(), count >= 3, false);
    case 'z':
    case 'O':
        return offsetText(dt.offsetFromUtc(), true, true);
    default:
        return QString(count, QLatin1Char(letter));
    }
}
}

QTimeZone TarnTool::shanghai()
{
    static const QTimeZone zone = [] {
        // Built once, on the first call.
        QTimeZone z("Asia/Shanghai");
        // Without zone data: China keeps UTC+8 all year.
        return z.isValid() ? z : QTimeZone(8 * 3600);
    }();
    return zone;
}

// Text in single quotes is copied as is, and a doubled quote gives one quote, inside or outside
// quotes. "HH'h'mm" gives "10h30". A quote that is never closed copies the rest of the pattern.
QString TarnTool::formatDate(const QDateTime &moment, const QString &pattern)
{
    if (!moment.isValid())
        return {};
    QString out;
    const qsizetype n = pattern.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = pattern[i];
        if (c == u'\'') {
            if (i + 1 < n && pattern[i + 1] == u'\'') {
                out += u'\'';
                i += 2;
                continue;
            }
            qsizetype j = i + 1;
            while (j < n) {
                if (pattern[j] == u'\'') {
                    if (j + 1 < n && pattern[j + 1] == u'\'') {
                        out += u'\'';
                        j += 2;
                        continue;
                    }
                    break;
                }
                out += pattern[j++];
            }
            // After an unclosed quote j equals n, so i becomes n + 1 and the loop ends.
            i = j + 1;
            continue;
        }
        // Only ASCII letters are pattern fields. Every other character, including CJK text such as
        // 月, is copied unchanged.
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        if (!letter) {
            out += c;
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < n && pattern[j] == c)
            ++j;
        out += field(moment, char(c.unicode()), int(j - i));
        i = j;
    }
    return out;
}

QString TarnTool::timeToString(double seconds)
{
    if (!isPlausible(seconds))
        return TarnTool::kNoTime;
    const QDateTime m = inShanghai(seconds);
    // d is the distance from the end of today. A moment 3600 s after today's 23:59:59 gives d =
    // 3600, which is tomorrow; one 3600 s before it gives d = -3600, which is today.
    const double d = seconds - todayEnd();
    const QString weekday = getWeekdayFromDate(m);
    const QString time = formatDate(m, QStringLiteral("HH:mm"));
    if (d > 0 && d < 86400)
        return QStringLiteral("明天 %1 %2").arg(weekday, time);
    if (d > -86400 && d <= 0)
        return QStringLiteral("今天 %1 %2").arg(weekday, time);
    return QStringLiteral("%1 %2 %3").arg(formatDate(m, QStringLiteral("yyyy-MM-dd")), weekday, time);
}

QString TarnTool::timeToStringForSecond(double seconds)
{
    if (!isPlausible(seconds))
        return TarnTool::kNoTime;
    const QDateTime m = inShanghai(seconds);
    return QStringLiteral("%1 %2 %3")
        .arg(formatDate(m, QStringLiteral("yyyy-MM-dd")), formatDate(m, QStringLiteral("HH:mm")), getWeekday(m));
}

QString TarnTool::timeToStringForShort(double seconds)
{
    if (!isPlausible(seconds))
        return TarnTool::kNoTime;
    const QDateTime m = inShanghai(seconds);
    const double d = seconds - todayEnd();
    const QString time = formatDate(m, QStringLiteral("HH:mm"));
    if (d > 0 && d < 86400)
        return QStringLiteral("明天 %1").arg(time);
    // A moment of today shows only the time.
    if (d > -86400 && d <= 0)
        return time;
    return QStringLiteral("%1 %2").arg(formatDate(m, QStringLiteral("MM月dd日")), time);
}

QString TarnTool::timeDayOrWeek(double seconds)
{
    if (!isPlausible(seconds))
        return TarnTool::kNoTime;
    // The moment is cut to whole seconds and its Shanghai date is found by formatting it and
    // reading it back.
    const qint64 whole = qint64(std::trunc(seconds));
    const QDate day =
        QDate::fromString(timeToString(whole, QStringLiteral("yyyy-MM-dd")), QStringLiteral("yyyy-MM-dd"));
    // Both day ends fall on 23:59:59, so their difference is a whole number of days. A moment of
    // yesterday gives exactly -86400 and the yesterday label; today gives 0 and the weekday.
    const double dayEnd = double(QDateTime(day, QTime(23, 59, 59), shanghai()).toSecsSinceEpoch());
    const double e = dayEnd - todayEnd();
    Log::line(QString::asprintf("%f   %d", e, 86400));
    if (e >= -86400 && e < 0)
        return QStringLiteral("昨天");
    return getWeekdayFromDate(inShanghai(seconds));
}

QString TarnTool::timeToString(qint64 seconds, const QString &format)
{
    if (!isPlausible(double(seconds)))
        return kNoTime;
    // Unlike the double-based texts, this one takes whole seconds only.
    return formatDate(QDateTime::fromSecsSinceEpoch(seconds, shanghai()), format);
}

QStringList TarnTool::array(const QString &text)
{
    // "2024-01-03" gives three parts, text without "-" gives one, and empty text gives one empty
    // part.
    return text.split(u'-');
}

QString TarnTool::getWeekdayFromDate(const QDateTime &date)
{
    if (!date.isValid())
        return {};
    // Uses the calendar date in the moment's own zone, not in Shanghai.
    return QString::fromUtf16(kShortWeekdays[sundayFirst(date.date())]);
}

QString TarnTool::getWeekday(const QDateTime &date)
{
    if (!date.isValid())
        return {};
    return QString::fromUtf16(kLongWeekdays[sundayFirst(date.date())]);
}

QSizeF TarnTool::sizeForString(const QString &text, LineBreakMode mode, const QFont &font, const QSizeF &bounds)
{
    // Text layout works in fixed point: an "unbounded" side must stay finite.
    constexpr double kLimit = 1.0e6;
    // A NaN or infinite side becomes 1e6; a negative one becomes 0.
    const double w = std::isfinite(bounds.width()) ? qBound(0.0, bounds.width(), kLimit) : kLimit;
    const double h = std::isfinite(bounds.height()) ? qBound(0.0, bounds.height(), kLimit) : kLimit;
    int flags = Qt::AlignLeft | Qt::AlignTop;
    switch (mode) {
    case LineBreakMode::CharWrapping:
        flags |= Qt::TextWrapAnywhere;
        break;
    case LineBreakMode::WordWrapping:
        flags |= Qt::TextWordWrap;
        break;
    // Clipping and the truncating modes measure the text without wrapping; it breaks only at
    // explicit newlines.
    default:
        break;
    }
    const QFontMetricsF fm(font);
    return fm.boundingRect(QRectF(0, 0, w, h), flags, text).size();
}

double TarnTool::widthForString(const QString &text, const QFont &font, double height)
{
    // With the width left open, character wrapping never triggers, so this is the width of the
    // unwrapped text.
    return sizeForString(text, LineBreakMode::CharWrapping, font, QSizeF(std::numeric_limits<double>::max(), height))
        .width();
}

double TarnTool::heightForString(const QString &text, const QFont &font, double width)
{
    // Breaks lines anywhere, even inside words, at the given width.
    return sizeForString(text, LineBreakMode::CharWrapping, font, QSizeF(width, std::numeric_limits<double>::max()))
        .height();
}

bool TarnTool::validateCamera()
{
    return CameraFeed::hasRearCamera();
}

bool TarnTool::isSupportAVCaptureActive()
{
    return CameraFeed::cameraAuthorized();
}

void TarnTool::backNavigation(NavigationController *nav, const QList<const QMetaObject *> &classes)
{
    if (!nav)
        return;
    QStringList names;
    for (ViewController *vc : nav->viewControllers())
        names << QString::fromLatin1(vc->metaObject()->className());
    // The whole stack is logged by class name before the pop.
    Log::line(QStringLiteral("nav is (%1)").arg(names.join(QStringLiteral(", "))));
    if (ViewController *target = nav->lowestViewControllerOf(classes))
        nav->popToViewController(target, true);
}

QString TarnTool::getCurrentDayString(const QString &format)
{
    return formatDate(Clock::now().toTimeZone(shanghai()), format);
}

std::optional<QDateTime> TarnTool::getDateFromString(const QString &text)
{
    // A four-digit year with one- or two-digit month and day: "2024-1-3" matches, "2024/01/03"
    // does not.
    static const QRegularExpression shape(QStringLiteral("^\\d{4}-\\d{1,2}-\\d{1,2}$"));
    if (!shape.match(text).hasMatch())
        return std::nullopt;
    const QStringList parts = text.split(u'-');
    const QDate date(parts[0].toInt(), parts[1].toInt(), parts[2].toInt());
    // A date that matches the shape but does not exist, such as 2024-02-30, gives nothing.
    if (!date.isValid())
        return std::nullopt;
    return QDateTime(date, QTime(0, 0), Qt::LocalTime);
}
