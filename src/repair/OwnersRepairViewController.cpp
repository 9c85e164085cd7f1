#include "repair/OwnersRepairViewController.h"

#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/PlainButton.h"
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
    QPalette pal = palette();
    pal.setColor(QPalette::Window, VornColorHelper::colorForViewControllerBackground());
    setPalette(pal);
    setAutoFillBackground(true);

    m_navBar = new NavBarView(this);
    m_navBar->labelTitle()->setText(QStringLiteral("业主报修"));
    connect(m_navBar->btnLeft(), &PlainButton::clicked, this, [this] {
        if (NavigationController *nav = navigationController())
            nav->popViewControllerAnimated(true);
    });
}

void OwnersRepairViewController::pushNotification(const QVariant &object)
{
    Q_UNUSED(object);
    // The quiet reload of the open orders comes with the repair home itself.
}
