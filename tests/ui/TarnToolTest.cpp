/*
 * Tests of TarnTool's date texts, text measuring and popping back through a navigation stack. The
 * TarnDates fixture moves the process time zone to New York and pins Clock's now to a Shanghai
 * wall time, so each case checks that texts are worked out in Shanghai time whatever zone the
 * device is in; TearDown puts TZ back and resets the clock. shanghaiTime and at build moments in
 * TarnTool::shanghai(), at giving them as seconds since the epoch in the double form the text
 * functions take. BackNavigation gives an AppWindow a BackProbe root, stacks screens above it with
 * stack, and checks what TarnTool::backNavigation pops for a list of meta-objects.
 */
#include "ui/TarnTool.h"
#include "device/Clock.h"
#include "device/Log.h"
#include "ui/VornFontHelper.h"
#include "viewkit/AppWindow.h"
#include "viewkit/NavigationController.h"
#include "viewkit/ScreenTransition.h"
#include "viewkit/ViewController.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cmath>
#include <ctime>
#include <limits>
#include <memory>

namespace {

QDateTime shanghaiTime(int y, int mo, int d, int h, int mi, int s = 0)
{
    // The zone is given explicitly, so the same wall time names the same instant whatever TZ says.
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), TarnTool::shanghai());
}

double at(int y, int mo, int d, int h, int mi, int s = 0)
{
    // Shanghai is UTC+8, so at(2023, 12, 31, 10, 30) is 02:30 UTC that day.
    return double(shanghaiTime(y, mo, d, h, mi, s).toSecsSinceEpoch());
}

// The device sits in New York while the clock is pinned: every text must
// still come out in Shanghai time.
class TarnDates : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Whether TZ was set is kept apart from its value, so TearDown can unset it rather than
        // leave it set to an empty string.
        m_oldTz = qgetenv("TZ");
        m_hadTz = qEnvironmentVariableIsSet("TZ");
        qputenv("TZ", "America/New_York");
        // tzset makes the C library read the new TZ now rather than keep the zone it already
        // loaded.
        tzset();
    }
    void TearDown() override
    {
        if (m_hadTz)
            qputenv("TZ", m_oldTz);
        else
            qunsetenv("TZ");
        tzset();
        // The clock is reset only after the zone is back, with an invalid QDateTime, so the pinned
        // moment does not reach later tests.
        Clock::setNowForTesting(QDateTime());
    }
    static void now(int y, int mo, int d, int h, int mi, int s = 0)
    {
        Clock::setNowForTesting(shanghaiTime(y, mo, d, h, mi, s));
    }

private:
    QByteArray m_oldTz;
    bool m_hadTz = false;
};

TEST_F(TarnDates, RelativeTextsAroundTheYearEnd)
{
    // In New York it is 21:00 on 30 December. The case at 2023-12-30 23:59:59 Shanghai is 10:59:59
    // that same New York day, yet it must show as a date, because in Shanghai it was yesterday.
    // The short form leaves out 今天 for today but keeps 明天 for tomorrow.
    now(2023, 12, 31, 10, 0); // a Sunday; in New York still 30 December
    const struct
    {
        double moment;
        const char *full;
        const char *shortForm;
    } cases[] = {
        {at(2023, 12, 31, 10, 30), "今天 周日 10:30", "10:30"},
        {at(2023, 12, 31, 0, 0, 0), "今天 周日 00:00", "00:00"},
        {at(2023, 12, 31, 23, 59, 59), "今天 周日 23:59", "23:59"},
        {at(2024, 1, 1, 0, 0, 0), "明天 周一 00:00", "明天 00:00"},
        {at(2024, 1, 1, 8, 5), "明天 周一 08:05", "明天 08:05"},
        {at(2024, 1, 1, 9, 0), "明天 周一 09:00", "明天 09:00"},
        {at(2024, 1, 2, 10, 0), "2024-01-02 周二 10:00", "01月02日 10:00"},
        {at(2023, 12, 30, 23, 59, 59), "2023-12-30 周六 23:59", "12月30日 23:59"},
        {at(2023, 12, 30, 10, 0), "2023-12-30 周六 10:00", "12月30日 10:00"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TarnTool::timeToString(c.moment), QString::fromUtf8(c.full));
        EXPECT_EQ(TarnTool::timeToStringForShort(c.moment), QString::fromUtf8(c.shortForm));
    }
    // This form carries the long weekday name, with 星期天 for Sunday, and no relative day.
    EXPECT_EQ(TarnTool::timeToStringForSecond(at(2023, 12, 31, 22, 15)), "2023-12-31 22:15 星期天");
    // A fraction of a second still belongs to its minute.
    EXPECT_EQ(TarnTool::timeToString(at(2023, 12, 31, 10, 30) + 0.75), "今天 周日 10:30");
}

TEST_F(TarnDates, OnNewYearsDayTheTextsShowTheNewYear)
{
    now(2024, 1, 1, 0, 30); // New York: 31 December, 11:30
    EXPECT_EQ(TarnTool::timeToStringForSecond(at(2024, 1, 1, 8, 0)), "2024-01-01 08:00 星期一");
    // The pinned now formatted in Shanghai gives 2024, although New York is still in 2023.
    EXPECT_EQ(TarnTool::getCurrentDayString("yyyy-MM-dd HH:mm"), "2024-01-01 00:30");
    // timeToString has no word for yesterday: a moment of the day before shows as a full date.
    EXPECT_EQ(TarnTool::timeToString(at(2023, 12, 31, 9, 0)), "2023-12-31 周日 09:00");
    EXPECT_EQ(TarnTool::timeToStringForShort(at(2024, 1, 1, 0, 0)), "00:00");
}

TEST_F(TarnDates, DayOrWeekSaysYesterdayForAnyMomentOfYesterday)
{
    // Every moment from 00:00:00 to 23:59:59 of 31 December must say 昨天, while today and other
    // days give the short weekday name.
    now(2024, 1, 1, 10, 0);
    testsupport::LogCapture log;
    QStringList &logged = log.lines;
    const struct
    {
        double moment;
        const char *text;
    } cases[] = {
        {at(2023, 12, 31, 0, 0, 0), "昨天"}, {at(2023, 12, 31, 23, 59, 59), "昨天"}, {at(2024, 1, 1, 0, 0, 0), "周一"},
        {at(2024, 1, 1, 23, 0), "周一"},     {at(2023, 12, 30, 12, 0), "周六"},      {at(2024, 1, 3, 12, 0), "周三"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TarnTool::timeDayOrWeek(c.moment), QString::fromUtf8(c.text));
    // The capture starts just before the cases run, and the first line it holds must read exactly
    // as given.
    ASSERT_FALSE(logged.isEmpty());
    EXPECT_EQ(logged.first(), "-86400.000000   86400");
}

// Times from answers that are no moment: every text is "--", and nothing
// casts a value the integer cannot hold (the sanitizer build checks casts).
TEST_F(TarnDates, MomentsThatAreNoMomentShowDashes)
{
    now(2024, 1, 1, 10, 0);
    const double inf = std::numeric_limits<double>::infinity();
    // Huge, infinite, NaN and negative values, and one past the range that is accepted, must all
    // give dashes rather than overflow in a cast.
    for (const double moment : {1e308, -1e308, inf, -inf, std::nan(""), -1.0, 253402300800.0}) {
        SCOPED_TRACE(moment);
        EXPECT_EQ(TarnTool::timeToString(moment), "--");
        EXPECT_EQ(TarnTool::timeToStringForSecond(moment), "--");
        EXPECT_EQ(TarnTool::timeToStringForShort(moment), "--");
        EXPECT_EQ(TarnTool::timeDayOrWeek(moment), "--");
    }
    for (const qint64 seconds : {std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min(), qint64(-1)})
        EXPECT_EQ(TarnTool::timeToString(seconds, QStringLiteral("yyyy-MM-dd")), "--") << seconds;
    // Second 0 is 08:00 on 1970-01-01 in Shanghai, so the date is still 1970-01-01.
    EXPECT_EQ(TarnTool::timeToString(0, QStringLiteral("yyyy-MM-dd")), "1970-01-01");
}

TEST_F(TarnDates, FormatsWithUnicodePatternLetters)
{
    // 2024-03-05 is a Tuesday, which EEE and EEEE must name. Quoted text is kept literally and ''
    // yields one quote. a with h gives 下午 and 2 for 14:00.
    const qint64 moment = shanghaiTime(2024, 3, 5, 14, 7, 9).toSecsSinceEpoch();
    const struct
    {
        const char *pattern;
        const char *text;
    } cases[] = {
        {"yyyy-MM-dd HH:mm:ss", "2024-03-05 14:07:09"},
        {"yyyy年M月d日", "2024年3月5日"},
        {"MM'-'dd HH':'mm':'ss", "03-05 14:07:09"},
        {"yy/MM/dd EEE", "24/03/05 周二"},
        {"EEEE", "星期二"},
        {"a h:mm", "下午 2:07"},
        {"'o''clock' HH", "o'clock 14"},
        {"MM月dd日", "03月05日"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TarnTool::timeToString(moment, QString::fromUtf8(c.pattern)), QString::fromUtf8(c.text)) << c.pattern;
}

TEST_F(TarnDates, DateFromTextIsMidnightInTheDevicesZone)
{
    // The date is read as midnight in the device's zone; New York is at UTC-5 that midnight, so
    // the instant is 05:00 UTC.
    const auto day = TarnTool::getDateFromString("2024-03-10");
    ASSERT_TRUE(day.has_value());
    // New York midnight (UTC-5), not Shanghai's.
    EXPECT_EQ(day->toSecsSinceEpoch(), QDateTime(QDate(2024, 3, 10), QTime(5, 0), Qt::UTC).toSecsSinceEpoch());
    // A wrong separator, month 13, 30 February, a trailing space, a word and a two-digit year must
    // all be refused.
    for (const char *bad : {"", "2024/03/10", "2024-13-01", "2024-02-30", "2024-03-10 ", "today", "24-03-10"})
        EXPECT_FALSE(TarnTool::getDateFromString(QString::fromUtf8(bad)).has_value()) << bad;
}

TEST(TarnTool, WeekdayNamesAndSplitting)
{
    // 2024-01-07 is a Sunday, so index i names the ith weekday counted from Sunday. Noon UTC keeps
    // the same date in any zone within eleven hours of UTC.
    const QDate sunday(2024, 1, 7);
    const char *shortNames[] = {"周日", "周一", "周二", "周三", "周四", "周五", "周六"};
    const char *longNames[] = {"星期天", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
    for (int i = 0; i < 7; ++i) {
        const QDateTime d(sunday.addDays(i), QTime(12, 0), Qt::UTC);
        EXPECT_EQ(TarnTool::getWeekdayFromDate(d), QString::fromUtf8(shortNames[i]));
        EXPECT_EQ(TarnTool::getWeekday(d), QString::fromUtf8(longNames[i]));
    }
    EXPECT_EQ(TarnTool::getWeekday(QDateTime()), "");
    // The text is split at each dash, and two dashes in a row leave an empty part between them.
    EXPECT_EQ(TarnTool::array("2024-01-02"), QStringList({"2024", "01", "02"}));
    EXPECT_EQ(TarnTool::array("a--b"), QStringList({"a", "", "b"}));
}

TEST(TarnTool, MeasuresWrapAtCharacters)
{
    const QFont font = VornFontHelper::fontFor28();
    const QString word = "abcdefghijklmnopqrstuvwxyz";
    // A width of 10000 holds the whole word on one line, giving the height of a single line to
    // compare against.
    const double oneLine = TarnTool::heightForString(word, font, 10000);
    const double narrow = TarnTool::heightForString(word, font, 40);
    EXPECT_GT(oneLine, 0);
    EXPECT_GT(narrow, 2 * oneLine) << "a long word breaks between characters";
    // Word wrapping keeps the word whole: one line, wider than the box.
    const QSizeF kept = TarnTool::sizeForString(word, TarnTool::LineBreakMode::WordWrapping, font, QSizeF(40, 10000));
    EXPECT_DOUBLE_EQ(kept.height(), oneLine);

    const double chinese = TarnTool::widthForString("业主报修", font, 20);
    EXPECT_NEAR(chinese, 4 * TarnTool::widthForString("业", font, 20), 0.5);
    EXPECT_NEAR(chinese, 56, 3) << "four 14-point characters";
    // An empty text measures zero width.
    EXPECT_EQ(TarnTool::widthForString("", font, 20), 0);
}

// --- popping back ---

class BackProbe : public ViewController
{
    Q_OBJECT
};
// Each probe class has Q_OBJECT so it gets its own staticMetaObject; they all derive from
// BackProbe, so a BackProbe entry also matches them.
class PointList : public BackProbe
{
    Q_OBJECT
};
class RecordList : public BackProbe
{
    Q_OBJECT
};
class Result : public BackProbe
{
    Q_OBJECT
};

class BackNavigation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // With a zero duration pops finish at once; TearDown puts back 300.
        ViewController::setTransitionDuration(0);
        window = std::make_unique<AppWindow>(new BackProbe);
        window->show();
    }
    void TearDown() override
    {
        window.reset();
        // Controllers that were popped are deleted later, so deferred deletes are flushed before
        // the next test builds its window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ViewController::setTransitionDuration(300);
    }
    QList<ViewController *> stack(const QList<ViewController *> &above)
    {
        // The existing root stays first and everything above it is replaced, without animation.
        // The full list is returned for comparisons.
        QList<ViewController *> all{window->nav()->viewControllers().first()};
        all += above;
        window->nav()->setViewControllers(all, false);
        return all;
    }
    std::unique_ptr<AppWindow> window;
};

TEST_F(BackNavigation, TheListOrderDecidesAndTheLowestScreenWins)
{
    auto *records = new RecordList;
    auto *points = new PointList;
    auto *points2 = new PointList;
    const auto all = stack({records, points, new Result, points2, new Result});
    testsupport::LogCapture log;
    QStringList &logged = log.lines;

    // RecordList is lower, but PointList is listed first.
    TarnTool::backNavigation(window->nav(), {&PointList::staticMetaObject, &RecordList::staticMetaObject});
    EXPECT_EQ(window->nav()->viewControllers(), all.mid(0, 3));
    EXPECT_EQ(window->nav()->topViewController(), points) << "the lower of two";
    EXPECT_EQ(logged, QStringList({"nav is (BackProbe, RecordList, PointList, Result, PointList, Result)"}));
}

TEST_F(BackNavigation, NoScreenOfAnyListedClassLeavesTheStack)
{
    const auto all = stack({new Result, new RecordList});
    TarnTool::backNavigation(window->nav(), {&PointList::staticMetaObject});
    EXPECT_EQ(window->nav()->viewControllers(), all);
    // A subclass counts as its class; the root may be the target.
    TarnTool::backNavigation(window->nav(), {&PointList::staticMetaObject, &BackProbe::staticMetaObject});
    EXPECT_EQ(window->nav()->viewControllers(), all.mid(0, 1));
    // A null navigation controller must be accepted without any effect.
    TarnTool::backNavigation(nullptr, {&BackProbe::staticMetaObject});
}

TEST_F(BackNavigation, PopsAnimated)
{
    // A long duration keeps the pop animation running while it is counted; finishAll ends it so it
    // does not outlive the test.
    ViewController::setTransitionDuration(1000);
    stack({new PointList, new Result});
    TarnTool::backNavigation(window->nav(), {&PointList::staticMetaObject});
    EXPECT_EQ(ScreenTransition::runningCount(), 1);
    ScreenTransition::finishAll();
}

} // namespace

#include "TarnToolTest.moc"
