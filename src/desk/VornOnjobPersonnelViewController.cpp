#include "desk/VornOnjobPersonnelViewController.h"

#include "ui/NavBarView.h"
#include "ui/VornColorHelper.h"
#include "viewkit/NavigationController.h"
#include "viewkit/PlainButton.h"

#include <QLabel>

VornOnjobPersonnelViewController::VornOnjobPersonnelViewController(QWidget *parent) : ViewController(parent) {}

void VornOnjobPersonnelViewController::viewDidLoad()
{
    setBackgroundColor(VornColorHelper::colorForViewControllerBackground());

    m_navBar = NavBarView::addTo(this, QStringLiteral("在岗人员"));
}
