#pragma once

#include "viewkit/ViewController.h"

#include <QString>

class NavBarView;

// One conversation. A chat message pushed while it is on top arrives as
// kNotification with the parsed message (a QJsonObject) as its object; it
// observes from its loading until its back button or its destruction.
class ChatViewController : public ViewController
{
    Q_OBJECT
public:
    static inline const QString kNotification = QStringLiteral("ChatViewControllerRefreshMessage");

    explicit ChatViewController(QWidget *parent = nullptr);
    ~ChatViewController() override;

    NavBarView *navBar() const { return m_navBar; }

protected:
    void viewDidLoad() override;

private:
    void pushNotification(const QVariant &object);
    void back();

    NavBarView *m_navBar = nullptr;
};
