#include "chat/ChatListViewController.h"

#include "viewkit/NavigationController.h"
#include "device/NotificationCenter.h"
#include "ui/NavBarView.h"
#include "ui/VornColorHelper.h"

ChatListViewController::ChatListViewController(QWidget *parent)
    : ViewController(parent)
{
}

ChatListViewController::~ChatListViewController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

void ChatListViewController::viewDidLoad()
{
    setBackgroundColor(VornColorHelper::colorForViewControllerBackground());

    m_navBar = NavBarView::addTo(this, QStringLiteral("对讲"), [this] { back(); });

    NotificationCenter::defaultCenter().addObserver(this, kNotification,
                                                    [this](const QVariant &object) { pushNotification(object); });
}

void ChatListViewController::pushNotification(const QVariant &object)
{
    Q_UNUSED(object);
    // Fetching again comes with the chat screens themselves.
}

void ChatListViewController::back()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    if (NavigationController *nav = navigationController())
        nav->popViewControllerAnimated(true);
}
