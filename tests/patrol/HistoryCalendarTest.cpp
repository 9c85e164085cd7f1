/*
 * Tests the patrol history calendar. Pure tests check DDCalendarView's month-grid arithmetic and
 * its mapping of history values to day state text and colour. Screen tests push
 * VornHistoryCalendarViewController against a fake service that answers the checkHistory endpoint.
 * Each screen test pins the clock to a Shanghai moment, pushes the screen for a kind, waits until
 * loading ends, and then checks the request fields, the 42-cell grid, the state labels and their
 * colours. Other tests cover failure alerts, changing month by swipe and by the date chooser, the
 * picker wheels, tapping a day to open its task list, and dropping a month answer that arrives
 * after the month changed.
 */
#include "PatrolTestSupport.h"

#include "patrol/DDCalendarView.h"
#include "patrol/VornALLLineViewController.h"
#include "patrol/VornDayButtonView.h"
#include "patrol/VornHistoryCalendarViewController.h"
#include "ui/DesignScale.h"
#include "ui/FrameQuick.h"
#include "ui/NavBarView.h"
#include "ui/ViewPlacement.h"
#include "ui/VornColorHelper.h"
#include "viewkit/DatePicker.h"
#include "viewkit/PlainButton.h"

#include <QJsonArray>
#include <QLabel>
#include <QTimeZone>

using namespace patroltest;

namespace {

// The fake service is keyed on this path; each screen test answers it and counts requests to it.
const std::string kCheckHistory = "index.php/Home/Guardtour/checkHistory";

QDateTime shanghaiMoment(int y, int m, int d, int h = 10)
{
    // Building the moment in Asia/Shanghai makes the screen's current date the intended one on any
    // machine. The hour defaults to 10.
    return QDateTime(QDate(y, m, d), QTime(h, 0), QTimeZone("Asia/Shanghai"));
}

std::string historyJson(const QJsonObject &history)
{
    // Wraps a date-to-value object in the success envelope: status 0 and an empty msg.
    return QJsonDocument(QJsonObject{{"status", 0}, {"msg", ""}, {"history", history}})
        .toJson(QJsonDocument::Compact)
        .toStdString();
}

TEST(HistoryCalendarMonth, GridArithmeticOfMonths)
{
    struct Case
    {
        int year, month;
        const char *request, *title;
        int firstColumn, days;
    };
    // firstColumn is the column of the 1st, with Sunday as 0. The grid always has 6×7 = 42 cells,
    // so a 31-day month that starts in column 6 ends at index 36, which is the sixth row.
    const Case cases[] = {
        {2016, 3, "2016-03", "2016年03月", 2, 31}, // the 1st is a Tuesday, under "二"
        {2016, 2, "2016-02", "2016年02月", 1, 29}, // leap February
        {2017, 1, "2017-01", "2017年01月", 0, 31}, // starts on a Sunday
        {2015, 8, "2015-08", "2015年08月", 6, 31}, // starts on a Saturday: six rows
        {2015, 12, "2015-12", "2015年12月", 2, 31},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.request);
        EXPECT_EQ(DDCalendarView::monthText(c.year, c.month), c.request);
        EXPECT_EQ(DDCalendarView::titleText(c.year, c.month), c.title);
        EXPECT_EQ(DDCalendarView::firstColumn(c.year, c.month), c.firstColumn);
        const QList<DDCalendarView::Day> cells = DDCalendarView::days(c.year, c.month, std::nullopt);
        // The length is fixed for every month; cells outside [firstColumn, firstColumn + days) are
        // kept but made invisible.
        ASSERT_EQ(cells.size(), 42);
        for (int i = 0; i < 42; ++i) {
            const bool inMonth = i >= c.firstColumn && i < c.firstColumn + c.days;
            EXPECT_EQ(cells[i].visible, inMonth) << i;
            if (inMonth) {
                EXPECT_EQ(cells[i].day, i - c.firstColumn + 1);
                // With no history, stateText stays a null QString. This differs from the single
                // space used for days that a present history leaves out.
                EXPECT_TRUE(cells[i].stateText.isNull()) << "no answer, no state text";
            }
        }
    }
    // March 2016: the 1st under "二", the 31st in the fifth row.
    const QList<DDCalendarView::Day> march = DDCalendarView::days(2016, 3, std::nullopt);
    // Column index 2 is checked against the header at that position; the % 7 keeps the index
    // inside the seven weekday headers.
    EXPECT_EQ(DDCalendarView::cnWeekdays().at(2 % 7), "二");
    EXPECT_EQ(march[2].key, "2016-03-01");
    // The 31st is at index 2 + 31 − 1 = 32; its zero-based row is 32 / 7 = 4, which is the fifth
    // row.
    EXPECT_EQ(march[32].day, 31);
    EXPECT_EQ(32 / 7, 4);
    EXPECT_EQ(march[32].key, "2016-03-31");

    // Months step across the years.
    EXPECT_EQ(DDCalendarView::monthBefore(2016, 1), std::make_pair(2015, 12));
    EXPECT_EQ(DDCalendarView::monthAfter(2015, 12), std::make_pair(2016, 1));
    EXPECT_EQ(DDCalendarView::monthBefore(2016, 7), std::make_pair(2016, 6));
    // The chooser's text.
    EXPECT_EQ(DDCalendarView::monthFromPicked("2015-07-20"), std::make_optional(std::make_pair(2015, 7)));
    // Only full yyyy-MM-dd text parses; a month without a day or without zero padding gives
    // nothing.
    EXPECT_EQ(DDCalendarView::monthFromPicked("2015-7"), std::nullopt);
}

TEST(HistoryCalendarMonth, DayStatesOfTheExampleAndOtherValues)
{
    // The values mix numbers, a numeric string, the unlisted code 5 and a date from another month,
    // which must not appear in March.
    const QJsonObject history{
        {"2016-03-05", -1}, {"2016-03-06", 1}, {"2016-03-07", "2"}, {"2016-03-08", 5}, {"2016-04-05", -1}};
    const QList<DDCalendarView::Day> cells = DDCalendarView::days(2016, 3, history);
    struct Case
    {
        int day;
        const char *text;
        QColor color;
    };
    // -1 maps to the select colour, and 1 and "2" both map to park green. Code 5 and days missing
    // from the object show a single space in the normal colour.
    const Case cases[] = {
        {5, "异常", VornColorHelper::colorForSelect()},      {6, "正常", VornColorHelper::colorForParkGreen()},
        {7, "进行中", VornColorHelper::colorForParkGreen()}, {8, " ", VornColorHelper::colorForNormal()},
        {1, " ", VornColorHelper::colorForNormal()},         {31, " ", VornColorHelper::colorForNormal()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.day);
        // March 2016 starts in column 2, so day d sits at index d + 1; day 5 is cell 6.
        const DDCalendarView::Day &cell = cells[2 + c.day - 1];
        EXPECT_EQ(cell.stateText, c.text);
        EXPECT_EQ(cell.stateColor, c.color);
    }
}

class HistoryCalendar : public PatrolScreenTest
{
protected:
    VornHistoryCalendarViewController *open(unsigned kind, const QDateTime &now)
    {
        // The screen takes its first month from this clock, as the date field of the request
        // checked later shows, so the clock is pinned before the push.
        Clock::setNowForTesting(now);
        auto *screen = push<VornHistoryCalendarViewController>(
            [&](VornHistoryCalendarViewController *vc) { vc->setHistoryCalendarViewType(kind); });
        // The screen is returned even if loading never ends; the failure is recorded and the test
        // continues.
        EXPECT_TRUE(waitLoaded(screen));
        return screen;
    }
    bool waitLoaded(VornHistoryCalendarViewController *screen)
    {
        // The calendar view tracks loading itself, so this wait covers month changes as well as
        // the first load.
        return spinUntil([&] { return !screen->calendarView()->isLoading(); });
    }
    static VornDayButtonView *cellOfDay(DDCalendarView *calendar, int day)
    {
        // Hidden cells are skipped, so only a day of the shown month can match; if the day is not
        // shown, the helper returns nullptr.
        for (VornDayButtonView *cell : calendar->dayButtons())
            if (cell->isVisibleTo(calendar) && cell->dateLabel()->text() == QString::number(day))
                return cell;
        return nullptr;
    }
    // A finger across the grid, from one cell's centre by dx.
    static void swipe(DDCalendarView *calendar, double dx)
    {
        // Cell 17 is visible in every month: the 1st is at most in column 6, and even a 28-day
        // month then reaches index 27 or beyond.
        VornDayButtonView *cell = calendar->dayButtons().at(17);
        const QPointF from = QRectF(cell->rect()).center();
        testsupport::mouse(cell, QEvent::MouseButtonPress, from);
        // The finger moves in four steps with a constant 3-pixel vertical drift, so the gesture
        // stays mostly horizontal and ends exactly dx away.
        for (int i = 1; i <= 4; ++i)
            testsupport::mouse(cell, QEvent::MouseMove, from + QPointF(dx * i / 4, 3));
        testsupport::mouse(cell, QEvent::MouseButtonRelease, from + QPointF(dx, 3));
    }
};

TEST_F(HistoryCalendar, MarchOfTheExample)
{
    s_service->answerJson(
        kCheckHistory,
        historyJson(QJsonObject{{"2016-03-05", -1}, {"2016-03-06", 1}, {"2016-03-07", 2}, {"2016-03-08", 5}}));
    // Both kinds share one canned answer. Requests are cleared before each kind so the count
    // checked below belongs to that screen alone.
    for (unsigned kind : {2u, 1u}) {
        SCOPED_TRACE(kind);
        s_service->clearRequests();
        VornHistoryCalendarViewController *screen = open(kind, shanghaiMoment(2016, 3, 10));
        DDCalendarView *calendar = screen->calendarView();
        EXPECT_EQ(screen->navBar()->labelTitle()->text(), kind == 1 ? "设备巡检历史记录" : "巡更签到历史记录");
        EXPECT_EQ(calendar->tag(), 10);
        // The calendar starts 64 below the top of the display and takes the rest of its height.
        EXPECT_EQ(FrameQuick::frame(calendar), QRectF(0, 64, DisplaySize::width(), DisplaySize::height() - 64));

        ASSERT_EQ(requestCount(kCheckHistory), 1u);
        const fake::RecordedRequest sent = lastRequest(kCheckHistory);
        EXPECT_EQ(sent.field("mid"), "101");
        EXPECT_EQ(sent.field("type"), kind == 1 ? "1" : "2");
        EXPECT_EQ(sent.field("date"), "2016-03");
        EXPECT_EQ(calendar->title(), "2016年03月");
        EXPECT_FALSE(overlayShown(calendar));

        const QList<VornDayButtonView *> &cells = calendar->dayButtons();
        ASSERT_EQ(cells.size(), 42);
        EXPECT_FALSE(cells[0]->isVisibleTo(calendar));
        EXPECT_FALSE(cells[1]->isVisibleTo(calendar));
        EXPECT_EQ(cells[2]->dateLabel()->text(), "1");
        EXPECT_EQ(cells[2]->buttonDate(), QDate(2016, 3, 1));
        EXPECT_EQ(cells[32]->dateLabel()->text(), "31");
        EXPECT_FALSE(cells[33]->isVisibleTo(calendar));
        // The 1st in the third column, the 31st in the fifth row.
        const double s = designScale();
        // The width is split into seven equal columns, so the 1st, in column 2, starts at 2/7 of
        // the width.
        EXPECT_NEAR(FrameQuick::left(cells[2]), 2 * DisplaySize::width() / 7, 1e-9);
        // Rows start 85 scaled units down and are 50 scaled units apart, so the 31st, in row 4,
        // has its top at 85s + 200s. Each cell is one pixel shorter than its row.
        EXPECT_NEAR(FrameQuick::top(cells[32]), 85 * s + 4 * 50 * s, 1e-9);
        EXPECT_NEAR(FrameQuick::height(cells[32]), 50 * s - 1, 1e-9);

        const struct
        {
            int day;
            const char *text;
            QColor color;
        } states[] = {{5, "异常", VornColorHelper::colorForSelect()},
                      {6, "正常", VornColorHelper::colorForParkGreen()},
                      {7, "进行中", VornColorHelper::colorForParkGreen()},
                      {8, " ", VornColorHelper::colorForNormal()},
                      {20, " ", VornColorHelper::colorForNormal()}};
        for (const auto &st : states) {
            VornDayButtonView *cell = cellOfDay(calendar, st.day);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->statusLabel()->text(), st.text) << st.day;
            EXPECT_EQ(ViewPlacement::labelColor(cell->statusLabel()), st.color) << st.day;
        }
        // After the screenshot, the stack is popped and deferred deletes are flushed so the next
        // kind opens a fresh screen.
        saveShot(m_window, QStringLiteral("history-calendar-%1").arg(kind));
        nav()->popToRootViewControllerAnimated(false);
        flushDeletes();
    }
}

TEST_F(HistoryCalendar, RefusedOrEmptyMonthsShowTheAlertThenDayNumbersOnly)
{
    struct Case
    {
        const char *name;
        fake::Reply reply;
        const char *alert;
    };
    // Well-formed replies without a usable history object lead to the first alert text. A body
    // that is not JSON, or an HTTP error, leads to the second.
    const Case cases[] = {
        {"history null", fake::Reply{200, "application/json", R"({"status":0,"history":null})"}, "暂无更多数据"},
        {"history absent", fake::Reply{200, "application/json", R"({"status":0,"msg":""})"}, "暂无更多数据"},
        {"history a list", fake::Reply{200, "application/json", R"({"status":0,"history":["2016-03-05"]})"},
         "暂无更多数据"},
        {"status 1", fake::Reply{200, "application/json", R"({"status":1,"msg":"x","history":{"2016-03-05":1}})"},
         "暂无更多数据"},
        {"status 401", fake::Reply{200, "application/json", R"({"status":401,"history":{}})"}, "暂无更多数据"},
        {"a list, not an object", fake::Reply{200, "application/json", "[1,2]"}, "暂无更多数据"},
        {"not JSON", fake::Reply{200, "text/html", "<html>oops</html>"}, "请求失败，请稍后重试"},
        {"server error", fake::Reply{500, "text/plain", "down"}, "请求失败，请稍后重试"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        s_service->answer(kCheckHistory, c.reply);
        // All alerts are closed before each open so that lastAlert reflects only this case.
        AlertService::instance().closeAllForTesting();
        VornHistoryCalendarViewController *screen = open(2, shanghaiMoment(2016, 3, 10));
        EXPECT_EQ(lastAlert(), QStringLiteral("提示/%1/确定").arg(c.alert));
        DDCalendarView *calendar = screen->calendarView();
        EXPECT_EQ(calendar->title(), "2016年03月");
        int shown = 0;
        for (VornDayButtonView *cell : calendar->dayButtons()) {
            if (!cell->isVisibleTo(calendar))
                continue;
            ++shown;
            // After a refusal or failure the labels are empty strings, not the single space shown
            // for days that a good answer leaves out.
            EXPECT_EQ(cell->statusLabel()->text(), "");
        }
        // All 31 days of March are still shown even though no states came back.
        EXPECT_EQ(shown, 31);
        nav()->popToRootViewControllerAnimated(false);
        flushDeletes();
    }
}

TEST_F(HistoryCalendar, SwipesChangeTheMonthAcrossTheYear)
{
    // The handler marks the 5th of whatever month is requested with 1, so every month reached
    // should show that state on day 5.
    s_service->handle(kCheckHistory, [](const fake::RecordedRequest &r) {
        const std::string day = r.field("date") + "-05";
        return fake::Reply{200, "application/json", R"({"status":0,"history":{")" + day + R"(":1}})"};
    });
    VornHistoryCalendarViewController *screen = open(2, shanghaiMoment(2016, 1, 20));
    DDCalendarView *calendar = screen->calendarView();
    EXPECT_EQ(lastRequest(kCheckHistory).field("date"), "2016-01");

    struct Step
    {
        double dx;
        const char *request, *title;
    };
    // A positive dx goes to the month before and a negative dx to the month after; the first step
    // crosses back into 2015.
    const Step steps[] = {
        {+120, "2015-12", "2015年12月"}, // right: the month before, into the year before
        {-120, "2016-01", "2016年01月"}, // left: the month after
        {-120, "2016-02", "2016年02月"},
    };
    for (const Step &st : steps) {
        SCOPED_TRACE(st.request);
        const std::size_t before = requestCount(kCheckHistory);
        swipe(calendar, st.dx);
        // Each swipe must send exactly one new request before its result is checked.
        ASSERT_TRUE(waitForRequests(kCheckHistory, before + 1));
        ASSERT_TRUE(waitLoaded(screen));
        EXPECT_EQ(lastRequest(kCheckHistory).field("date"), st.request);
        EXPECT_EQ(calendar->title(), st.title);
        EXPECT_EQ(cellOfDay(calendar, 5)->statusLabel()->text(), "正常");
    }
    // A short or steep move is no swipe.
    const std::size_t before = requestCount(kCheckHistory);
    // A 20-pixel move, far shorter than the 120 used above, must send no request. processEvents
    // gives any queued request the chance to be recorded first.
    swipe(calendar, 20);
    QCoreApplication::processEvents();
    EXPECT_EQ(requestCount(kCheckHistory), before);
}

TEST_F(HistoryCalendar, ChooserCancelChangesNothingAndSureLoadsThePickedMonth)
{
    s_service->answerJson(kCheckHistory, historyJson(QJsonObject{}));
    VornHistoryCalendarViewController *screen = open(2, shanghaiMoment(2016, 3, 10));
    DDCalendarView *calendar = screen->calendarView();
    // This is the baseline after the first load: cancel must leave it unchanged, and sure must add
    // exactly one.
    const std::size_t loads = requestCount(kCheckHistory);

    calendar->chooseTimeBtn()->click();
    ASSERT_NE(calendar->dateView(), nullptr);
    ASSERT_NE(calendar->datePicker(), nullptr);
    // The picker opens on the pinned clock date, not on the 1st of the shown month.
    EXPECT_EQ(calendar->datePicker()->date(), QDate(2016, 3, 10)) << "today's date";
    const double s = designScale();
    EXPECT_NEAR(FrameQuick::height(calendar->datePicker()), 220 * s, 1e-9);
    // The picker is 220 scaled units tall and flush with the calendar's bottom edge.
    EXPECT_NEAR(FrameQuick::bottom(calendar->datePicker()), FrameQuick::height(calendar), 1e-9);
    EXPECT_EQ(calendar->cancelButton()->title(), "取消");
    EXPECT_EQ(calendar->sureButton()->title(), "确定");
    saveShot(m_window, "history-calendar-chooser");
    // A second tap on the title opens no second chooser.
    QWidget *first = calendar->dateView();
    calendar->chooseTimeBtn()->click();
    EXPECT_EQ(calendar->dateView(), first);

    calendar->datePicker()->setDate(QDate(2015, 7, 20));
    // A guarded pointer lets the test check that the overlay is deleted after its fade, not merely
    // detached.
    QPointer<QWidget> overlay = calendar->dateView();
    calendar->cancelButton()->click();
    EXPECT_EQ(calendar->dateView(), nullptr);
    // Cancel clears dateView at once, but the widget lives on until the close animation ends and
    // deferred deletes are flushed.
    Ticker::advance(DDCalendarView::kChooserCloseMs + 20);
    flushDeletes();
    EXPECT_TRUE(overlay.isNull()) << "the chooser is gone after its fade";
    QCoreApplication::processEvents();
    EXPECT_EQ(requestCount(kCheckHistory), loads);
    EXPECT_EQ(calendar->title(), "2016年03月");

    testsupport::LogCapture log;
    calendar->chooseTimeBtn()->click();
    calendar->datePicker()->setDate(QDate(2015, 7, 20));
    calendar->sureButton()->click();
    ASSERT_TRUE(waitForRequests(kCheckHistory, loads + 1));
    ASSERT_TRUE(waitLoaded(screen));
    EXPECT_EQ(lastRequest(kCheckHistory).field("date"), "2015-07");
    EXPECT_EQ(calendar->title(), "2015年07月");
    // The full picked date is logged even though only its month is requested.
    EXPECT_TRUE(log.has("destDateString:2015-07-20"));
    // This lets the close animation that follows sure finish before teardown.
    Ticker::advance(DDCalendarView::kChooserCloseMs + 20);
}

TEST_F(HistoryCalendar, DatePickerWheelsTurnByDragAndFollowTheMonthLength)
{
    DatePicker picker;
    picker.resize(320, 220);
    picker.setDate(QDate(2016, 3, 31));
    // Drags are measured in rows. In this 320-wide picker, x 160 hits the month wheel and x 40 the
    // year wheel.
    const double row = picker.rowHeight();
    // The month wheel dragged up by one row: April, and the 31st becomes the 30th.
    const QPointF at(160, 110);
    testsupport::mouse(&picker, QEvent::MouseButtonPress, at);
    // Two moves total 1.1 rows upward, which should end one step forward, from March to April.
    testsupport::mouse(&picker, QEvent::MouseMove, at - QPointF(0, row * 0.6));
    testsupport::mouse(&picker, QEvent::MouseMove, at - QPointF(0, row * 1.1));
    testsupport::mouse(&picker, QEvent::MouseButtonRelease, at - QPointF(0, row * 1.1));
    Ticker::advance(DatePicker::kSettleMs + 20);
    // April has 30 days, so the 31st is clamped to the 30th.
    EXPECT_EQ(picker.date(), QDate(2016, 4, 30));
    // The year wheel dragged down by two rows.
    const QPointF year(40, 110);
    testsupport::mouse(&picker, QEvent::MouseButtonPress, year);
    // Dragging down two rows steps the year back by two, from 2016 to 2014.
    testsupport::mouse(&picker, QEvent::MouseMove, year + QPointF(0, row * 2));
    testsupport::mouse(&picker, QEvent::MouseButtonRelease, year + QPointF(0, row * 2));
    Ticker::advance(DatePicker::kSettleMs + 20);
    EXPECT_EQ(picker.date(), QDate(2014, 4, 30));
}

TEST_F(HistoryCalendar, ATappedDayOpensItsTaskListAndCellsOutsideTheMonthTakeNoTaps)
{
    s_service->answerJson(kCheckHistory, historyJson(QJsonObject{{"2016-03-05", -1}}));
    for (unsigned kind : {2u, 1u}) {
        SCOPED_TRACE(kind);
        VornHistoryCalendarViewController *screen = open(kind, shanghaiMoment(2016, 3, 10));
        DDCalendarView *calendar = screen->calendarView();
        const std::size_t loads = requestCount(kCheckHistory);

        // The place of the 1st's left neighbour and of the cell after the 31st: nothing opens.
        for (int index : {1, 33}) {
            // Indices 1 and 33 lie just outside March 2016's visible run of 2 to 32.
            VornDayButtonView *hidden = calendar->dayButtons().at(index);
            const QPointF at = FrameQuick::frame(hidden).center();
            // A hidden cell must not be the hit-test target at its own position, so a tap there
            // reaches no day button.
            QWidget *under = calendar->childAt(at.toPoint());
            EXPECT_FALSE(qobject_cast<VornDayButtonView *>(under)) << index;
            testsupport::mouse(calendar, QEvent::MouseButtonPress, at);
            testsupport::mouse(calendar, QEvent::MouseButtonRelease, at);
            EXPECT_EQ(nav()->topViewController(), screen);
        }

        testsupport::LogCapture log;
        VornDayButtonView *fifth = cellOfDay(calendar, 5);
        ASSERT_NE(fifth, nullptr);
        const QPointF centre = QRectF(fifth->rect()).center();
        testsupport::mouse(fifth, QEvent::MouseButtonPress, centre);
        testsupport::mouse(fifth, QEvent::MouseButtonRelease, centre);
        // The tap pushes the task list at once; the list gets the tapped date, come type 2 and the
        // calendar's kind.
        auto *tasks = qobject_cast<VornALLLineViewController *>(nav()->topViewController());
        ASSERT_NE(tasks, nullptr);
        EXPECT_EQ(tasks->currentTime(), "2016-03-05");
        EXPECT_EQ(tasks->comeTypeInt(), 2);
        EXPECT_EQ(tasks->theAllLineType(), kind);
        EXPECT_TRUE(log.has(" ----- 2016-03-05"));
        // The list sends its request only on a header pull, and the request carries the tapped
        // day.
        runHeaderPull();
        ASSERT_TRUE(waitForRequests(kMissionList, 1));
        EXPECT_EQ(lastRequest(kMissionList).field("date"), "2016-03-05");

        // Back: the same month, not loaded again.
        nav()->popViewControllerAnimated(false);
        QCoreApplication::processEvents();
        EXPECT_EQ(nav()->topViewController(), screen);
        EXPECT_EQ(calendar->title(), "2016年03月");
        // Going back reuses the loaded month, so no further history request is sent.
        EXPECT_EQ(requestCount(kCheckHistory), loads);
        nav()->popToRootViewControllerAnimated(false);
        flushDeletes();
        // Requests are cleared so that the next kind's mission-list wait starts again from zero.
        s_service->clearRequests();
    }
}

TEST_F(HistoryCalendar, AMonthAnswerThatComesAfterTheMonthChangedIsDropped)
{
    // March answers late, April at once.
    s_service->handle(kCheckHistory, [](const fake::RecordedRequest &r) {
        if (r.field("date") == "2016-03")
            return fake::Reply{200, "application/json", R"({"status":0,"history":{"2016-03-05":-1}})", 600};
        return fake::Reply{200, "application/json", R"({"status":0,"history":{"2016-04-05":1}})"};
    });
    Clock::setNowForTesting(shanghaiMoment(2016, 3, 10));
    auto *screen = push<VornHistoryCalendarViewController>(
        [](VornHistoryCalendarViewController *vc) { vc->setHistoryCalendarViewType(2); });
    DDCalendarView *calendar = screen->calendarView();
    ASSERT_TRUE(waitForRequests(kCheckHistory, 1));
    // While March is still pending the overlay is up; swipeLeft moves to April without waiting for
    // it.
    EXPECT_TRUE(overlayShown(calendar));
    testsupport::LogCapture log;
    calendar->swipeLeft();
    ASSERT_TRUE(spinUntil([&] { return calendar->title() == "2016年04月"; }));
    EXPECT_EQ(cellOfDay(calendar, 5)->statusLabel()->text(), "正常");
    EXPECT_FALSE(overlayShown(calendar));
    // The late March answer arrives and changes nothing.
    ASSERT_TRUE(spinUntil([&] { return log.any("came after the month changed"); }));
    EXPECT_EQ(calendar->title(), "2016年04月");
    EXPECT_EQ(cellOfDay(calendar, 5)->statusLabel()->text(), "正常");
    EXPECT_EQ(AlertService::instance().lastOpen(), nullptr);
}

}
