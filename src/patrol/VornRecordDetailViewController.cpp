#include "patrol/VornRecordDetailViewController.h"

#include "ui/NavBarView.h"
#include "ui/VornColorHelper.h"

void VornRecordDetailViewController::viewDidLoad()
{
    setBackgroundColor(VornColorHelper::colorForViewControllerBackground());
    NavBarView::addTo(this, QStringLiteral("巡检详情"));
}
