#include "repair/OwnersRepairViewController.h"

#include "viewkit/NavigationController.h"
#include "device/NotificationCenter.h"
#include "viewkit/PlainButton.h"
#include "ui/NavBarView.h"
#include "ui/VornColorHelper.h"

#include <QLabel>

OwnersRepairViewController::OwnersRepairViewController(QWidget *parent)
    : ViewController(parent)
{
    // Observed for the screen's whole life, not only while it is shown.
    NotificationCenter::defaultCenter().addObserver(this, kNotification,
                                                    [this](const QVariant &object) { pushNotification(object); });
}

OwnersRepairViewController::~OwnersRepairViewController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

void OwnersRepairViewController::viewDidLoad()
{
    setBackgroundColor(VornColorHelper::colorForViewControllerBackground());

    m_navBar = NavBarView::addTo(this, QStringLiteral("业主报修"));
}

void OwnersRepairViewController::pushNotification(const QVariant &object)
{
    Q_UNUSED(object);
    // The quiet reload of the open orders comes with the repair home itself.
}
