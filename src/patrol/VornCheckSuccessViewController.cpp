#include "patrol/VornCheckSuccessViewController.h"

#include "ui/NavBarView.h"
#include "ui/VornColorHelper.h"

void VornCheckSuccessViewController::viewDidLoad()
{
    setBackgroundColor(VornColorHelper::colorForViewControllerBackground());
    NavBarView::addTo(this, QStringLiteral("巡更签到"));
}
