#include "patrol/VornPatrolCheckRecordDetailViewController.h"

#include "ui/NavBarView.h"
#include "ui/VornColorHelper.h"

void VornPatrolCheckRecordDetailViewController::viewDidLoad()
{
    setBackgroundColor(VornColorHelper::colorForViewControllerBackground());
    NavBarView::addTo(this, QStringLiteral("巡更详情"));
}
