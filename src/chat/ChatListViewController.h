#pragma once

#include "viewkit/ViewController.h"

#include <QString>

class NavBarView;

// The conversation list. A chat message pushed while it is on top arrives as
// kNotification; it observes from its loading until its back button or its
// destruction.
class ChatListViewController : public ViewController
{
    Q_OBJECT
public:
    static inline const QString kNotification = QStringLiteral("ChatListViewControllerRefreshMessage");

    explicit ChatListViewController(QWidget *parent = nullptr);
    ~ChatListViewController() override;

    NavBarView *navBar() const { return m_navBar; }

protected:
    void viewDidLoad() override;

private:
    void pushNotification(const QVariant &object);
    void back();

    NavBarView *m_navBar = nullptr;
};
