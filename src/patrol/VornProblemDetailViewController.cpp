#include "patrol/VornProblemDetailViewController.h"

#include "patrol/PatrolLook.h"
#include "ui/NavBarView.h"
#include "ui/VornColorHelper.h"

void VornProblemDetailViewController::viewDidLoad()
{
    setBackgroundColor(VornColorHelper::colorForViewControllerBackground());
    NavBarView::addTo(this, PatrolLook::isInspection(m_problemDetailViewType) ? QStringLiteral("巡检详情")
                                                                              : QStringLiteral("巡更详情"));
}
