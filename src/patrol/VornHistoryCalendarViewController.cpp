#include "patrol/VornHistoryCalendarViewController.h"

#include "patrol/PatrolLook.h"
#include "ui/NavBarView.h"
#include "ui/VornColorHelper.h"

void VornHistoryCalendarViewController::viewDidLoad()
{
    setBackgroundColor(VornColorHelper::colorForViewControllerBackground());
    NavBarView::addTo(this, PatrolLook::isInspection(m_historyCalendarViewType) ? QStringLiteral("设备巡检历史记录")
                                                                                : QStringLiteral("巡更签到历史记录"));
}
