#include "patrol/VornCheckDeviceSucceedViewController.h"

#include "ui/NavBarView.h"
#include "ui/VornColorHelper.h"

void VornCheckDeviceSucceedViewController::viewDidLoad()
{
    setBackgroundColor(VornColorHelper::colorForViewControllerBackground());
    NavBarView::addTo(this, QStringLiteral("设备结果"));
}
