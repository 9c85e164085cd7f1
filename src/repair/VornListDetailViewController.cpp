#include "repair/VornListDetailViewController.h"

#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/PlainButton.h"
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
    QPalette pal = palette();
    pal.setColor(QPalette::Window, VornColorHelper::colorForViewControllerBackground());
    setPalette(pal);
    setAutoFillBackground(true);

    m_navBar = new NavBarView(this);
    m_navBar->labelTitle()->setText(QStringLiteral("订单详情"));
    connect(m_navBar->btnLeft(), &PlainButton::clicked, this, [this] {
        if (NavigationController *nav = navigationController())
            nav->popViewControllerAnimated(true);
    });
}

void VornListDetailViewController::refreshNotification()
{
    // Reloading the order comes with the order detail itself.
}
