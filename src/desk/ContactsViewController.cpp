#include "desk/ContactsViewController.h"

#include "platform/NavigationController.h"
#include "platform/PlainButton.h"
#include "ui/NavBarView.h"
#include "ui/VornColorHelper.h"

#include <QLabel>

ContactsViewController::ContactsViewController(QWidget *parent)
    : ViewController(parent)
{
}

void ContactsViewController::viewDidLoad()
{
    setBackgroundColor(VornColorHelper::colorForViewControllerBackground());

    m_navBar = NavBarView::addTo(this, QStringLiteral("业主通讯录"));
}
