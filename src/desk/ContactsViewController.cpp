#include "desk/ContactsViewController.h"

#include "ui/NavBarView.h"
#include "ui/VornColorHelper.h"
#include "viewkit/NavigationController.h"
#include "viewkit/PlainButton.h"

#include <QLabel>

ContactsViewController::ContactsViewController(QWidget *parent) : ViewController(parent) {}

void ContactsViewController::viewDidLoad()
{
    setBackgroundColor(VornColorHelper::colorForViewControllerBackground());

    m_navBar = NavBarView::addTo(this, QStringLiteral("业主通讯录"));
}
