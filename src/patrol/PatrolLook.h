#pragma once

#include "patrol/VornDevicePatrolALLLineModel.h"
#include "patrol/VornDevicePatrolLineModel.h"

#include <QColor>
#include <QRectF>
#include <QString>

// What the patrol screens show for a kind of work, a task state and a point
// state, and the row arithmetic of their lists: plain tables, no widgets.
// Kind 1 is device inspection; every other kind reads as guard patrol.
namespace PatrolLook {

constexpr unsigned kInspection = 1;
constexpr unsigned kPatrol = 2;

inline bool isInspection(unsigned kind)
{
    return kind == kInspection;
}
// The kind that openers pass on: 1 stays 1, anything else becomes 2.
inline unsigned passedOn(unsigned kind)
{
    return isInspection(kind) ? kInspection : kPatrol;
}

QString taskListTitle(unsigned kind);  // "当日巡检任务" / "当日巡更任务"
QString emptyListText(unsigned kind);  // "暂无巡检任务" / "暂无巡更任务"
QString pointListTitle(unsigned kind); // "巡检设备清单" / "巡更点分布表"
QString scannerTitle(unsigned kind);   // "设备巡检" / "巡更签到"
QString reportButtonTitle(unsigned kind);

// A task row's state column.
struct TaskState
{
    bool known = false; // a state outside 0 to 4 sets no icon, text or colour
    QString icon;
    QString text;
    QColor color;
    QString actualTime;
};
TaskState taskState(const VornDevicePatrolALLLineModel &task);
// "实际时间：HH:mm-HH:mm" in "Asia/Shanghai".
QString actualTimes(const QString &actStart, const QString &actEnd);
QString plannedTimes(const VornDevicePatrolALLLineModel &task);
QString taskNumber(int row);
QString taskCounter(const VornDevicePatrolALLLineModel &task);

// A point row's state: icon, text (with the grey prefix of the problem
// states), button and arrow, and what a tap on it opens.
struct PointState
{
    enum Opens { Nothing, RecordDetail, ProblemDetail };
    bool known = false;
    QString icon;
    QString text;
    QColor color;
    int greyPrefix = 0; // leading characters in colorForNormal, the rest in color
    bool checkButton = false;
    bool checkEnabled = true;
    bool arrow = true;
    Opens opens = Nothing;
};
// taskStatus: the task's own state; a task not started (0) greys every point.
PointState pointState(const VornDevicePatrolLineModel &point, unsigned kind, const QString &taskStatus);
PointState::Opens opensOnTap(const QString &pointStatus);

// The header's progress count: red while fewer are checked than planned.
QColor countColor(const QString &checkCount, const QString &pointCount);
// "--" for an empty text.
QString orDash(const QString &text);

// Task rows: a route name wider than 74 x designScale (12-point font, 20 x
// designScale high) takes two lines and a taller row.
bool isTwoLineName(const QString &lineName);
double taskRowHeight(bool twoLineName);
constexpr double kPointRowHeight = 90; // x designScale
constexpr double kPointHeaderHeight = 105;

// The piece of the timeline line a row draws, in row coordinates (it may
// reach past the row, which clips it).
struct Segment
{
    bool shown = false;
    double top = 0;
    double height = 0;
};
Segment taskTimeline(int row, int count, bool twoLineName);
Segment pointTimeline(int row, int count);
// Where a row of `rowHeight` points, drawn `cellHeight` pixels high (its
// rounded height), fills the segment at x: a segment that runs to the row's
// end runs to the cell's last pixel, so that the lines of two rows meet.
QRectF timelineRect(const Segment &segment, double x, double rowHeight, double cellHeight);
// A line thinner than a device pixel, moved and widened onto whole pixels:
// drawn as it is, it would fall between the pixels at some scales.
QRectF onWholePixels(const QRectF &line, double devicePixelRatio);

}
