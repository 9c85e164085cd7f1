#include "patrol/VornALLLineViewController.h"

#include "platform/NavigationController.h"
#include "platform/PlainButton.h"
#include "ui/NavBarView.h"
#include "ui/VornColorHelper.h"

#include <QLabel>

VornALLLineViewController::VornALLLineViewController(QWidget *parent)
    : ViewController(parent)
{
}

void VornALLLineViewController::viewDidLoad()
{
    setBackgroundColor(VornColorHelper::colorForViewControllerBackground());

    m_navBar = NavBarView::addTo(this, m_theAllLineType == kInspection ? QStringLiteral("当日巡检任务")
                                                                   : QStringLiteral("当日巡更任务"));
}
