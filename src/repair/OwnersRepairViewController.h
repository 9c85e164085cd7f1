#pragma once

#include "viewkit/ViewController.h"

#include <QString>

class NavBarView;

// The repair worker's home. A new order pushed while it is on top arrives as
// the event kNotification (object "CHAT", not read).
class OwnersRepairViewController : public ViewController
{
    Q_OBJECT
public:
    static inline const QString kNotification = QStringLiteral("OwnersRepairViewController");
    static inline const QString kComeFromViewController = QStringLiteral("comeFromViewController");
    static inline const QString kComeFromApnsTopView = QStringLiteral("comeFromApnsTopView");

    explicit OwnersRepairViewController(QWidget *parent = nullptr);
    ~OwnersRepairViewController() override;

    // Where the screen was opened from; nothing depends on it.
    QString comeFromWhere() const { return m_comeFromWhere; }
    void setComeFromWhere(const QString &from) { m_comeFromWhere = from; }

    NavBarView *navBar() const { return m_navBar; }

protected:
    void viewDidLoad() override;

private:
    void pushNotification(const QVariant &object);

    QString m_comeFromWhere;
    NavBarView *m_navBar = nullptr;
};
