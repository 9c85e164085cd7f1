/*
 * Shows a full-screen month calendar under a nav bar whose title depends on whether PatrolLook
 * counts the kind as inspection. The controller is the calendar's delegate, so a day tap comes
 * back to dayButtonPressed, which pushes the task list for that day with the calendar marked as
 * its origin.
 */
#include "patrol/VornHistoryCalendarViewController.h"

#include "device/Log.h"
#include "patrol/PatrolLook.h"
#include "patrol/VornALLLineViewController.h"
#include "ui/NavBarView.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/NavigationController.h"

void VornHistoryCalendarViewController::viewDidLoad()
{
    setBackgroundColor(Qt::white);
    m_navBar = NavBarView::addTo(this, PatrolLook::isInspection(m_historyCalendarViewType)
                                           ? QStringLiteral("设备巡检历史记录")
                                           : QStringLiteral("巡更签到历史记录"));
    // The calendar starts 64 units down, below the nav bar, and takes the rest of the screen
    // height; the kind is passed on as an int.
    m_calendarView = new DDCalendarView(QRectF(0, 64, DisplaySize::width(), DisplaySize::height() - 64), QString(),
                                        this, int(m_historyCalendarViewType), this);
    m_calendarView->setTag(kCalendarTag);
    m_calendarView->show();
}

void VornHistoryCalendarViewController::dayButtonPressed(VornDayButtonView *dayButton)
{
    // A null button or one without a valid date is ignored, so nothing is pushed.
    if (!dayButton || !dayButton->buttonDate().isValid())
        return;
    // The tapped day itself: its midnight read in another zone could fall on the day before.
    const QString day = dayButton->buttonDate().toString(QStringLiteral("yyyy-MM-dd"));
    Log::line(QStringLiteral(" ----- %1").arg(day));
    auto *tasks = new VornALLLineViewController;
    tasks->setCurrentTime(day);
    tasks->setComeTypeInt(VornALLLineViewController::kComeFromCalendar);
    tasks->setTheAllLineType(PatrolLook::passedOn(m_historyCalendarViewType));
    // With no navigation controller the new screen would have no owner, so it is deleted here.
    if (NavigationController *nav = navigationController())
        nav->pushViewController(tasks, true);
    else
        delete tasks;
}
