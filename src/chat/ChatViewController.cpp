#include "chat/ChatViewController.h"

#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/PlainButton.h"
#include "ui/NavBarView.h"
#include "ui/VornColorHelper.h"

#include <QLabel>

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

    m_navBar = new NavBarView(this);
    m_navBar->labelTitle()->setText(QStringLiteral("在线沟通"));
    connect(m_navBar->btnLeft(), &PlainButton::clicked, this, &ChatViewController::back);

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
