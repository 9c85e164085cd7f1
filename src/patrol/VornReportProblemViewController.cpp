#include "patrol/VornReportProblemViewController.h"

#include "ui/NavBarView.h"
#include "ui/VornColorHelper.h"

void VornReportProblemViewController::viewDidLoad()
{
    setBackgroundColor(VornColorHelper::colorForViewControllerBackground());
    NavBarView::addTo(this, QStringLiteral("上报问题"));
}
