#include "desk/GuestVerificationViewController.h"

#include "ui/NavBarView.h"
#include "ui/VornColorHelper.h"
#include "viewkit/NavigationController.h"
#include "viewkit/PlainButton.h"

#include <QLabel>

GuestVerificationViewController::GuestVerificationViewController(QWidget *parent) : ViewController(parent) {}

void GuestVerificationViewController::viewDidLoad()
{
    setBackgroundColor(VornColorHelper::colorForViewControllerBackground());

    m_navBar = NavBarView::addTo(this, QStringLiteral("访客验证"));
}
