#include "patrol/VornRecordHistoryViewController.h"

#include "ui/NavBarView.h"
#include "ui/VornColorHelper.h"

void VornRecordHistoryViewController::viewDidLoad()
{
    setBackgroundColor(VornColorHelper::colorForViewControllerBackground());
    NavBarView::addTo(this, QStringLiteral("历史记录"));
}
