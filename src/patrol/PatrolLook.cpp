/*
 * Turns the raw server fields of patrol tasks and points into what their rows show (titles by
 * kind, state icons, texts, colours and time strings), and works out row heights and the timeline
 * pieces drawn between the state icons. Nothing here keeps state. States arrive as text and go
 * through intOf, so a non-number reads as no state rather than as 0. Layout values are design
 * points times designScale; timelineRect and onWholePixels then turn a segment into the rectangle
 * actually filled.
 */
#include "patrol/PatrolLook.h"

#include "ui/DesignScale.h"
#include "ui/TarnTool.h"
#include "ui/VornColorHelper.h"
#include "ui/VornFontHelper.h"

#include <algorithm>
#include <cmath>

namespace {
QString hhmm(const QString &seconds)
{
    return TarnTool::timeToString(seconds.trimmed().toLongLong(), QStringLiteral("HH:mm"));
}

// The integer a server text stands for; text that is no number reads as none.
std::optional<int> intOf(const QString &text)
{
    // Examples: " 3 " gives 3; "" and "abc" give none, so a missing status is not taken for state
    // 0.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}
}

namespace PatrolLook {

QString taskListTitle(unsigned kind)
{
    return isInspection(kind) ? QStringLiteral("当日巡检任务") : QStringLiteral("当日巡更任务");
}

QString emptyListText(unsigned kind)
{
    return isInspection(kind) ? QStringLiteral("暂无巡检任务") : QStringLiteral("暂无巡更任务");
}

QString pointListTitle(unsigned kind)
{
    return isInspection(kind) ? QStringLiteral("巡检设备清单") : QStringLiteral("巡更点分布表");
}

QString scannerTitle(unsigned kind)
{
    return isInspection(kind) ? QStringLiteral("设备巡检") : QStringLiteral("巡更签到");
}

QString reportButtonTitle(unsigned kind)
{
    return isInspection(kind) ? QStringLiteral("无法检查，上报问题") : QStringLiteral("无法签到，上报问题");
}

QString actualTimes(const QString &actStart, const QString &actEnd)
{
    return QStringLiteral("实际时间：%1-%2").arg(hhmm(actStart), hhmm(actEnd));
}

QString plannedTimes(const VornDevicePatrolALLLineModel &task)
{
    return QStringLiteral("计划时间：%1-%2").arg(task.start, task.end);
}

QString taskNumber(int row)
{
    return QStringLiteral("任务%1").arg(row + 1);
}

QString taskCounter(const VornDevicePatrolALLLineModel &task)
{
    return QStringLiteral("巡检数:%1/%2").arg(task.checked_count, task.point_count);
}

TaskState taskState(const VornDevicePatrolALLLineModel &task)
{
    // The formatted pair is the default, so an unreadable or unlisted status still shows both
    // times.
    TaskState look;
    look.actualTime = actualTimes(task.act_start, task.act_end);
    const std::optional<int> status = intOf(task.status);
    if (!status)
        return look;
    const QString notChecked = QStringLiteral("实际时间：未检测");
    look.known = true;
    switch (*status) {
    case 0:
        look.icon = QStringLiteral("Vorn_DevicePatrol_end");
        look.text = QStringLiteral("未开始");
        look.color = VornColorHelper::colorForNormal();
        look.actualTime = QStringLiteral("实际时间：未开始");
        break;
    case 1:
        look.icon = QStringLiteral("Vorn_DevicePatrol_succeed");
        look.text = QStringLiteral("进行中");
        look.color = VornColorHelper::colorForParkGreen();
        // Started but with both stamps reading as 0: the row shows no times instead of two
        // formatted zeros.
        if (task.act_start.trimmed().toLongLong() == 0 && task.act_end.trimmed().toLongLong() == 0)
            look.actualTime = notChecked;
        break;
    case 2:
        look.icon = QStringLiteral("Vorn_DevicePatrol_succeed");
        look.text = QStringLiteral("正常");
        look.color = VornColorHelper::colorForBlack();
        break;
    case 3:
        look.icon = QStringLiteral("Vorn_DevicePatrol_Fail");
        look.text = QStringLiteral("异常");
        look.color = VornColorHelper::colorForSelect();
        break;
    case 4:
        look.icon = QStringLiteral("Vorn_DevicePatrol_Fail");
        look.text = QStringLiteral("漏检");
        look.color = VornColorHelper::colorForSelect();
        look.actualTime = notChecked;
        break;
    // A number outside 0 to 4 leaves icon, text and colour empty; only actualTime stays set.
    default:
        look.known = false;
        break;
    }
    return look;
}

PointState::Opens opensOnTap(const QString &pointStatus)
{
    // Only 1 and 2 open the record and 3 the problem; -1, 0, other numbers and non-numbers open
    // nothing.
    const std::optional<int> status = intOf(pointStatus);
    if (!status)
        return PointState::Nothing;
    switch (*status) {
    case 1:
    case 2:
        return PointState::RecordDetail;
    case 3:
        return PointState::ProblemDetail;
    default:
        return PointState::Nothing;
    }
}

PointState pointState(const VornDevicePatrolLineModel &point, unsigned kind, const QString &taskStatus)
{
    PointState look;
    look.color = VornColorHelper::colorForNormal();
    look.opens = opensOnTap(point.status);
    const bool inspection = isInspection(kind);
    const QString checkTime = hhmm(point.ctime);
    const QString checked = inspection ? QStringLiteral("已检") : QStringLiteral("已巡");
    const std::optional<int> status = intOf(point.status);
    look.known = status && *status >= -1 && *status <= 3;
    if (look.known) {
        switch (*status) {
        case -1:
            look.icon = QStringLiteral("Vorn_DevicePatrol_Fail");
            look.text = inspection ? QStringLiteral("漏检") : QStringLiteral("漏巡");
            look.color = VornColorHelper::colorForSelect();
            look.arrow = false;
            break;
        case 0:
            look.icon = QStringLiteral("Vorn_DevicePatrol_Fail");
            look.text = inspection ? QStringLiteral("待检") : QStringLiteral("待巡");
            look.color = VornColorHelper::colorForSelect();
            look.checkButton = true;
            look.arrow = false;
            break;
        case 1:
            look.icon = QStringLiteral("Vorn_DevicePatrol_succeed");
            look.text = QStringLiteral("正常 %1").arg(checkTime);
            look.color = VornColorHelper::colorForParkingRecord();
            break;
        case 2:
        case 3:
            look.icon = QStringLiteral("Vorn_DevicePatrol_warn");
            look.text = (*status == 2 ? QStringLiteral("%1 (上报问题) %2") : QStringLiteral("%1 (无法检查) %2"))
                            .arg(checked, checkTime);
            look.color = VornColorHelper::colorForSelect();
            // Example: kind 1, status 2 and a ctime that formats as 09:05 give "已检 (上报问题) 09:05";
            // the three grey characters are "已检" and the space.
            look.greyPrefix = 3;
            break;
        }
    }
    // A task not started: nothing of it can be checked yet.
    if (intOf(taskStatus).value_or(-1) == 0) {
        // Only checkEnabled, icon and colour are overridden; the text, checkButton and opens keep
        // what the point's own state set. value_or(-1) keeps an unreadable task status from
        // counting as not started.
        look.checkEnabled = false;
        look.icon = QStringLiteral("Vorn_DevicePatrol_end");
        look.color = VornColorHelper::colorForNormal();
    }
    return look;
}

QColor countColor(const QString &checkCount, const QString &pointCount)
{
    // Counts that are no numbers read as 0. Example: "2" of "5" gives colorForSelect; "5" or "6"
    // of "5" gives colorForNormal.
    return checkCount.trimmed().toInt() < pointCount.trimmed().toInt() ? VornColorHelper::colorForSelect()
                                                                       : VornColorHelper::colorForNormal();
}

QString orDash(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("--") : text;
}

bool isTwoLineName(const QString &lineName)
{
    const double s = designScale();
    return TarnTool::widthForString(lineName, VornFontHelper::fontForSubTitle(), 20 * s) > 74 * s;
}

double taskRowHeight(bool twoLineName)
{
    return (twoLineName ? 110 : 90) * designScale();
}

Segment taskTimeline(int row, int count, bool twoLineName)
{
    const double s = designScale();
    const double grow = twoLineName ? 20 * s : 0;
    const double iconTop = (twoLineName ? 35 : 25) * s;
    const double iconSize = 15 * s;
    Segment seg;
    seg.shown = count >= 2;
    if (row == 0) {
        // Example, s = 1: the icon spans 25 to 40, so the first piece runs 40 to 90, the row's
        // end. With a two-line name it runs 50 to 120, past the 110-point row, and is clipped.
        seg.top = iconTop + iconSize;
        seg.height = 50 * s + grow;
    } else if (row == count - 1) {
        seg.height = 90 * s + grow;
        // The last piece ends at its icon's top and starts above the row: one-line, height 90 and
        // top -65; two-line, height 110 and top -75.
        seg.top = iconTop - seg.height;
    } else {
        seg.top = 0;
        seg.height = 90 * s + grow;
    }
    return seg;
}

QRectF timelineRect(const Segment &segment, double x, double rowHeight, double cellHeight)
{
    QRectF r(x, segment.top, 1, segment.height);
    // The 1e-9 lets a bottom equal to rowHeight up to rounding count as reaching it. Example:
    // rowHeight 90.4 in a 91-pixel cell stretches such a piece to 91.
    if (r.bottom() >= rowHeight - 1e-9)
        r.setBottom(std::max(r.bottom(), cellHeight));
    return r;
}

QRectF onWholePixels(const QRectF &line, double devicePixelRatio)
{
    const double px = 1.0 / std::max(devicePixelRatio, 1e-9);
    QRectF r = line;
    // px is one device pixel in logical units, with the ratio kept above zero. Example, ratio 0.5:
    // px is 2, so a line one wide at 10.5 becomes 10 to 12. The 1e-9 keeps a left already on a
    // pixel edge from dropping a pixel.
    if (r.width() < px)
        r = QRectF(std::floor(r.left() / px + 1e-9) * px, r.top(), px, r.height());
    if (r.height() < px)
        r = QRectF(r.left(), std::floor(r.top() / px + 1e-9) * px, r.width(), px);
    return r;
}

Segment pointTimeline(int row, int count)
{
    const double s = designScale();
    const double iconTop = 25 * s;
    Segment seg;
    seg.shown = count >= 2;
    if (row == 0) {
        // The same arithmetic as a one-line task row: at s = 1 the first piece runs 40 to 90, the
        // last runs -65 to 25, and middle rows run 0 to 90.
        seg.top = iconTop + 15 * s;
        seg.height = 50 * s;
    } else if (row == count - 1) {
        seg.height = 90 * s;
        seg.top = iconTop - seg.height;
    } else {
        seg.top = 0;
        seg.height = 90 * s;
    }
    return seg;
}

}
