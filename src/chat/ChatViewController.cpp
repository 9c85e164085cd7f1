#include "chat/ChatViewController.h"

#include "viewkit/NavigationController.h"
#include "device/NotificationCenter.h"
#include "ui/NavBarView.h"
#include "ui/VornColorHelper.h"

ChatViewController::ChatViewController(QWidget *parent)
    : ViewController(parent)
{
}

ChatViewController::~ChatViewController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

void ChatViewController::viewDidLoad()
{
    setBackgroundColor(VornColorHelper::colorForViewControllerBackground());

    m_navBar = NavBarView::addTo(this, QStringLiteral("在线沟通"), [this] { back(); });

    NotificationCenter::defaultCenter().addObserver(this, kNotification,
                                                    [this](const QVariant &object) { pushNotification(object); });
}

void ChatViewController::pushNotification(const QVariant &object)
{
    Q_UNUSED(object);
    // Fetching again comes with the chat screens themselves.
}

void ChatViewController::back()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    if (NavigationController *nav = navigationController())
        nav->popViewControllerAnimated(true);
}
