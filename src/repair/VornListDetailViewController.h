#pragma once

#include "viewkit/ViewController.h"

#include <QString>

class NavBarView;

// One repair order. An owner's message while it is on top arrives as the
// event kNotification, whichever order it shows.
class VornListDetailViewController : public ViewController
{
    Q_OBJECT
public:
    static inline const QString kNotification = QStringLiteral("VornListDetailViewController");

    explicit VornListDetailViewController(QWidget *parent = nullptr);
    ~VornListDetailViewController() override;

    // The order id, sent as "id" by the order-detail request; set before the push.
    QString listID() const { return m_listID; }
    void setListID(const QString &id) { m_listID = id; }

    NavBarView *navBar() const { return m_navBar; }

protected:
    void viewDidLoad() override;

private:
    void refreshNotification();

    QString m_listID;
    NavBarView *m_navBar = nullptr;
};
