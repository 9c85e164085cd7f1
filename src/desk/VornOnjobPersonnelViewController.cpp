#include "desk/VornOnjobPersonnelViewController.h"

#include "platform/NavigationController.h"
#include "platform/PlainButton.h"
#include "ui/NavBarView.h"
#include "ui/VornColorHelper.h"

#include <QLabel>

VornOnjobPersonnelViewController::VornOnjobPersonnelViewController(QWidget *parent)
    : ViewController(parent)
{
}

void VornOnjobPersonnelViewController::viewDidLoad()
{
    setBackgroundColor(VornColorHelper::colorForViewControllerBackground());

    m_navBar = NavBarView::addTo(this, QStringLiteral("在岗人员"));
}
