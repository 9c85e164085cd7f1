#include "repair/CheckMoreViewController.h"

#include "ui/NavBarView.h"
#include "ui/VornColorHelper.h"

void CheckMoreViewController::viewDidLoad()
{
    setBackgroundColor(VornColorHelper::colorForViewControllerBackground());
    NavBarView::addTo(this, QStringLiteral("我的收入"));
}
