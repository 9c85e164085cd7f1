/*
 * Table-driven unit tests of PatrolLook's pure mapping functions and of ScanLine's sweep geometry.
 * Each test fills a model or picks a screen, calls one PatrolLook or ScanLine function, and
 * compares the result with expected strings, colour names and sizes scaled by designScale().
 * Colours are compared through colourName, so a failure prints a palette name instead of a raw
 * colour. Screen-dependent cases construct a ScreenSize guard first and only then read
 * designScale(); the guard sets 375x667 again when it goes out of scope.
 */
#include "PatrolTestSupport.h"

#include "patrol/PatrolLook.h"
#include "patrol/ScanLine.h"
#include "ui/DesignScale.h"
#include "ui/TarnTool.h"
#include "ui/VornColorHelper.h"
#include "ui/VornFontHelper.h"

#include <QTimeZone>

using namespace patroltest;

namespace {

// Seconds since 1970 of a clock time on 2024-03-05 in Asia/Shanghai.
QString shanghai(int hour, int minute)
{
    // The date is fixed so the expected clock texts never depend on the day the test runs, and the
    // zone is explicit so the second count is the same on any machine.
    const QDateTime t(QDate(2024, 3, 5), QTime(hour, minute), QTimeZone("Asia/Shanghai"));
    return QString::number(t.toSecsSinceEpoch());
}

// Returns the name of the first palette entry the colour equals, so two entries with the same
// value would both print as the earlier one. Any other valid colour prints its hex name, and an
// invalid default QColor prints "none".
QString colourName(const QColor &c)
{
    if (c == VornColorHelper::colorForNormal())
        return "normal";
    if (c == VornColorHelper::colorForSelect())
        return "select";
    if (c == VornColorHelper::colorForParkGreen())
        return "parkGreen";
    if (c == VornColorHelper::colorForBlack())
        return "black";
    if (c == VornColorHelper::colorForParkingRecord())
        return "parkingRecord";
    return c.isValid() ? c.name() : "none";
}

// taskState takes only the task, so one table covers both kinds. Statuses outside 0..4, including
// the empty string, must report known false with empty icon and text and an invalid colour, while
// the actual-time text is still formatted from the times.
TEST(PatrolLook, TaskStatesAreTheSameForBothKinds)
{
    struct Case
    {
        const char *status;
        QString actStart, actEnd;
        bool known;
        const char *icon, *text, *colour;
        QString actual;
    };
    // Expected actual-time text when both times are set: the two Shanghai clock times from s0802
    // and s0848, joined by a dash.
    const QString times = "实际时间：08:02-08:48";
    const QString s0802 = shanghai(8, 2), s0848 = shanghai(8, 48);
    // Status 0 shows the not-started text whatever the times are. Status 1 with both times "0"
    // shows the not-detected text. Status 4 shows the not-detected text even when both times are
    // present.
    const Case cases[] = {
        {"0", "0", "0", true, "Vorn_DevicePatrol_end", "未开始", "normal", "实际时间：未开始"},
        {"0", s0802, s0848, true, "Vorn_DevicePatrol_end", "未开始", "normal", "实际时间：未开始"},
        {"1", "0", "0", true, "Vorn_DevicePatrol_succeed", "进行中", "parkGreen", "实际时间：未检测"},
        {"1", s0802, s0848, true, "Vorn_DevicePatrol_succeed", "进行中", "parkGreen", times},
        // Only the end missing: the zero reads as the epoch's clock time in Shanghai.
        {"1", s0802, "0", true, "Vorn_DevicePatrol_succeed", "进行中", "parkGreen", "实际时间：08:02-08:00"},
        {"2", s0802, s0848, true, "Vorn_DevicePatrol_succeed", "正常", "black", times},
        {"3", s0802, s0848, true, "Vorn_DevicePatrol_Fail", "异常", "select", times},
        {"4", s0802, s0848, true, "Vorn_DevicePatrol_Fail", "漏检", "select", "实际时间：未检测"},
        {"7", s0802, s0848, false, "", "", "none", times},
        {"", s0802, s0848, false, "", "", "none", times},
    };
    for (const Case &c : cases) {
        // The trace labels each failure with its status and times, because the table rows
        // otherwise look alike in the output.
        SCOPED_TRACE(std::string(c.status) + " " + c.actStart.toStdString() + "-" + c.actEnd.toStdString());
        // A fresh task on every pass, so no field set by an earlier row carries into the next.
        VornDevicePatrolALLLineModel task;
        task.status = c.status;
        task.act_start = c.actStart;
        task.act_end = c.actEnd;
        const PatrolLook::TaskState look = PatrolLook::taskState(task);
        EXPECT_EQ(look.known, c.known);
        EXPECT_EQ(look.icon, c.icon);
        EXPECT_EQ(look.text, c.text);
        EXPECT_EQ(colourName(look.color), c.colour);
        EXPECT_EQ(look.actualTime, c.actual);
    }
}

// Checks every per-kind string and passedOn for kinds 2, 1 and 0. Kind 0 expects the same values
// as kind 2, including passedOn returning 2.
TEST(PatrolLook, KindTexts)
{
    struct Case
    {
        unsigned kind;
        const char *list, *empty, *points, *scanner, *report;
        unsigned passed;
    };
    const Case cases[] = {
        {2, "当日巡更任务", "暂无巡更任务", "巡更点分布表", "巡更签到", "无法签到，上报问题", 2},
        {1, "当日巡检任务", "暂无巡检任务", "巡检设备清单", "设备巡检", "无法检查，上报问题", 1},
        // Anything but 1 is patrol.
        {0, "当日巡更任务", "暂无巡更任务", "巡更点分布表", "巡更签到", "无法签到，上报问题", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(PatrolLook::taskListTitle(c.kind), c.list);
        EXPECT_EQ(PatrolLook::emptyListText(c.kind), c.empty);
        EXPECT_EQ(PatrolLook::pointListTitle(c.kind), c.points);
        EXPECT_EQ(PatrolLook::scannerTitle(c.kind), c.scanner);
        EXPECT_EQ(PatrolLook::reportButtonTitle(c.kind), c.report);
        EXPECT_EQ(PatrolLook::passedOn(c.kind), c.passed);
    }
}

// pointState takes the point, the kind and the task's status. Status "0" is the only one that
// shows a check button. Checked statuses 1 to 3 append the ctime clock after a space and show the
// arrow. greyPrefix is 3 only for statuses 2 and 3. Status 3 opens ProblemDetail, and statuses 1
// and 2 open RecordDetail.
TEST(PatrolLook, PointStatesByKindAndTaskState)
{
    using Opens = PatrolLook::PointState::Opens;
    struct Case
    {
        const char *status;
        unsigned kind;
        const char *taskStatus;
        const char *icon;
        QString text;
        const char *colour;
        int greyPrefix;
        bool button, enabled, arrow;
        Opens opens;
    };
    // Must match the ctime set on every point below, which is 14:05 in Shanghai.
    const QString at = "14:05";
    const Case cases[] = {
        {"-1", 2, "1", "Vorn_DevicePatrol_Fail", "漏巡", "select", 0, false, true, false, Opens::Nothing},
        {"-1", 1, "1", "Vorn_DevicePatrol_Fail", "漏检", "select", 0, false, true, false, Opens::Nothing},
        {"0", 2, "1", "Vorn_DevicePatrol_Fail", "待巡", "select", 0, true, true, false, Opens::Nothing},
        {"0", 1, "1", "Vorn_DevicePatrol_Fail", "待检", "select", 0, true, true, false, Opens::Nothing},
        {"1", 2, "1", "Vorn_DevicePatrol_succeed", "正常 " + at, "parkingRecord", 0, false, true, true,
         Opens::RecordDetail},
        {"1", 1, "2", "Vorn_DevicePatrol_succeed", "正常 " + at, "parkingRecord", 0, false, true, true,
         Opens::RecordDetail},
        {"2", 2, "1", "Vorn_DevicePatrol_warn", "已巡 (上报问题) " + at, "select", 3, false, true, true,
         Opens::RecordDetail},
        {"2", 1, "3", "Vorn_DevicePatrol_warn", "已检 (上报问题) " + at, "select", 3, false, true, true,
         Opens::RecordDetail},
        {"3", 2, "1", "Vorn_DevicePatrol_warn", "已巡 (无法检查) " + at, "select", 3, false, true, true,
         Opens::ProblemDetail},
        {"3", 1, "1", "Vorn_DevicePatrol_warn", "已检 (无法检查) " + at, "select", 3, false, true, true,
         Opens::ProblemDetail},
        // Unknown states: no icon or text, the arrow stays, grey; a tap opens nothing.
        {"9", 2, "1", "", "", "normal", 0, false, true, true, Opens::Nothing},
        {"", 1, "1", "", "", "normal", 0, false, true, true, Opens::Nothing},
        // A task not started greys every point and disables its button.
        {"0", 2, "0", "Vorn_DevicePatrol_end", "待巡", "normal", 0, true, false, false, Opens::Nothing},
        {"2", 1, "0", "Vorn_DevicePatrol_end", "已检 (上报问题) " + at, "normal", 3, false, false, true,
         Opens::RecordDetail},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("status ") + c.status + " kind " + std::to_string(c.kind) + " task " + c.taskStatus);
        VornDevicePatrolLineModel point;
        point.status = c.status;
        // Every case gets the same check time, so only status, kind and task status vary.
        point.ctime = shanghai(14, 5);
        const PatrolLook::PointState look = PatrolLook::pointState(point, c.kind, c.taskStatus);
        EXPECT_EQ(look.icon, c.icon);
        EXPECT_EQ(look.text, c.text);
        EXPECT_EQ(colourName(look.color), c.colour);
        EXPECT_EQ(look.greyPrefix, c.greyPrefix);
        EXPECT_EQ(look.checkButton, c.button);
        EXPECT_EQ(look.checkEnabled, c.enabled);
        EXPECT_EQ(look.arrow, c.arrow);
        EXPECT_EQ(look.opens, c.opens);
    }
}

// orDash turns an empty count into "--". countColor is select only when the checked count is below
// the point count; it is normal when the counts are equal, when checked is higher ("7" of "6"),
// and when both are empty.
TEST(PatrolLook, ProgressCountColour)
{
    struct Case
    {
        const char *checked, *points, *shown, *colour;
    };
    const Case cases[] = {
        {"3", "10", "3", "select"}, {"10", "10", "10", "normal"}, {"", "", "--", "normal"},
        {"0", "6", "0", "select"},  {"7", "6", "7", "normal"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.checked) + "/" + c.points);
        EXPECT_EQ(PatrolLook::orDash(c.checked), c.shown);
        EXPECT_EQ(colourName(PatrolLook::countColor(c.checked, c.points)), c.colour);
    }
}

// The shortest run of a character whose width passes `limit`.
QString firstNameWiderThan(double limit)
{
    // Starts from the empty string and adds one character at a time, so the result is the shortest
    // run whose measured width passes the limit. The font and third argument are the same ones the
    // caller's ASSERT uses.
    QString name;
    while (TarnTool::widthForString(name, VornFontHelper::fontForSubTitle(), 20 * designScale()) <= limit)
        name += QStringLiteral("园");
    return name;
}

// On three phone sizes, isTwoLineName must flip exactly between the longest name not wider than 74
// design units and the name one character longer. The row heights must be 90 and 110 design units.
TEST(PatrolLook, RowHeightOnBothSidesOfTheNameWidthThreshold)
{
    for (const QSizeF size : {QSizeF(320, 568), QSizeF(375, 667), QSizeF(414, 736)}) {
        SCOPED_TRACE(size.width());
        ScreenSize screen(size);
        const double s = designScale();
        const QString over = firstNameWiderThan(74 * s);
        // Dropping the last character gives the longest name not past the limit. The ASSERT below
        // confirms that before the test relies on it.
        const QString within = over.left(over.size() - 1);
        ASSERT_LE(TarnTool::widthForString(within, VornFontHelper::fontForSubTitle(), 20 * s), 74 * s);
        EXPECT_FALSE(PatrolLook::isTwoLineName(within));
        EXPECT_TRUE(PatrolLook::isTwoLineName(over));
        EXPECT_DOUBLE_EQ(PatrolLook::taskRowHeight(false), 90 * s);
        EXPECT_DOUBLE_EQ(PatrolLook::taskRowHeight(true), 110 * s);
    }
}

// Segment values are in design units relative to the row's own top. For a one-line last row, top
// -65 plus height 90 ends at 25, the icon's top inside the row. A middle row's height equals the
// row height: 90, or 110 for two-line names.
TEST(PatrolLook, TimelineJoinsTheIconsOfConsecutiveRows)
{
    struct Case
    {
        int row, count;
        bool twoLine;
        bool shown;
        double top, height; // x designScale
    };
    const Case cases[] = {
        {0, 1, false, false, 40, 50}, // a single task: no line
        {0, 2, false, true, 40, 50},  // first: from the icon's bottom
        {1, 2, false, true, -65, 90}, // last: up to the icon's top, reaching into the row above
        {1, 3, false, true, 0, 90},   // between: the whole row
        {0, 3, true, true, 50, 70},   // two-line names: the icon at 35, longer pieces
        {2, 3, true, true, -75, 110}, {1, 3, true, true, 0, 110},
    };
    // One fixed screen, so the whole table shares one known designScale.
    ScreenSize screen({375, 667});
    const double s = designScale();
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + " of " + std::to_string(c.count) + (c.twoLine ? " two lines" : ""));
        const PatrolLook::Segment seg = PatrolLook::taskTimeline(c.row, c.count, c.twoLine);
        EXPECT_EQ(seg.shown, c.shown);
        EXPECT_DOUBLE_EQ(seg.top, c.top * s);
        EXPECT_DOUBLE_EQ(seg.height, c.height * s);
    }
    // Point rows: always one-line.
    EXPECT_FALSE(PatrolLook::pointTimeline(0, 1).shown);
    // Point rows must give the same values as one-line task rows.
    EXPECT_DOUBLE_EQ(PatrolLook::pointTimeline(0, 2).top, 40 * s);
    EXPECT_DOUBLE_EQ(PatrolLook::pointTimeline(1, 2).top, -65 * s);
    EXPECT_DOUBLE_EQ(PatrolLook::pointTimeline(1, 3).height, 90 * s);
}

// Each frame's top has 64 subtracted so it is measured below the bar. On 320x480 the first frame
// is placed at 55, above the sweep's top of 80.
TEST(ScanLineBounds, SweepsTheBoxTwoPointsATickOnEachScreen)
{
    struct Case
    {
        QSizeF screen;
        double top, bottom; // below the bar
        double first;       // where the line is first placed, below the bar
    };
    const Case cases[] = {
        {{320, 568}, 80, 300, 80},
        {{375, 667}, 93.75, 351.75, 93.75},
        {{320, 480}, 80, 246, 55},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.screen.width() * 1000 + c.screen.height());
        ScreenSize screen(c.screen);
        EXPECT_DOUBLE_EQ(ScanLine::firstFrame().top() - 64, c.first);
        EXPECT_DOUBLE_EQ(ScanLine::bounds().top, c.top);
        EXPECT_DOUBLE_EQ(ScanLine::bounds().bottom, c.bottom);

        // Two full sweeps, tick by tick.
        ScanLine::State state;
        // lowest and highest start at extremes so the first tick replaces them. previous is seeded
        // from the state before any step.
        double lowest = 1e9, highest = -1e9, previous = ScanLine::frame(state).top();
        int turns = 0;
        bool wasUp = false;
        // A thousand ticks of 2 points each is far more travel than any listed range, so each
        // screen covers several full sweeps.
        for (int tick = 0; tick < 1000; ++tick) {
            ScanLine::step(state);
            const QRectF f = ScanLine::frame(state);
            // Every tick must move exactly 2 points, including the ticks where the direction
            // reverses.
            EXPECT_DOUBLE_EQ(std::abs(f.top() - previous), 2);
            EXPECT_DOUBLE_EQ(f.height(), 1);
            EXPECT_DOUBLE_EQ(f.left(), 50 * designScale());
            EXPECT_DOUBLE_EQ(f.width(), 220 * designScale());
            previous = f.top();
            lowest = std::min(lowest, f.top() - 64);
            highest = std::max(highest, f.top() - 64);
            // Counts changes of upOrdown. Because wasUp starts false, a state that starts moving
            // up counts as a turn on the first tick.
            turns += state.upOrdown != wasUp ? 1 : 0;
            wasUp = state.upOrdown;
        }
        // The extremes must equal the bounds exactly, so a sweep must land on each end and never
        // overshoot it.
        EXPECT_DOUBLE_EQ(lowest, c.top);
        EXPECT_DOUBLE_EQ(highest, c.bottom);
        EXPECT_GE(turns, 4);
    }
}

}
