#include "repair/VornListDetailViewController.h"

#include "viewkit/NavigationController.h"
#include "device/NotificationCenter.h"
#include "viewkit/PlainButton.h"
#include "ui/NavBarView.h"
#include "ui/VornColorHelper.h"

#include <QLabel>

VornListDetailViewController::VornListDetailViewController(QWidget *parent)
    : ViewController(parent)
{
    NotificationCenter::defaultCenter().addObserver(this, kNotification, [this](const QVariant &) { refreshNotification(); });
}

VornListDetailViewController::~VornListDetailViewController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

void VornListDetailViewController::viewDidLoad()
{
    setBackgroundColor(VornColorHelper::colorForViewControllerBackground());

    m_navBar = NavBarView::addTo(this, QStringLiteral("订单详情"));
}

void VornListDetailViewController::refreshNotification()
{
    // Reloading the order comes with the order detail itself.
}
