#pragma once

#include "viewkit/ViewController.h"

#include <QString>

// One order-list tab of MyListViewController. From its loading on it
// observes kNotification (an order was cancelled) until stopObserving() or
// its destruction.
class MyListOrderViewController : public ViewController
{
    Q_OBJECT
public:
    static inline const QString kNotification = QStringLiteral("MyListOrderViewControllerNotification");

    explicit MyListOrderViewController(QWidget *parent = nullptr);
    ~MyListOrderViewController() override;

    // The container's back button ends the observing before the pop.
    void stopObserving();

protected:
    void viewDidLoad() override;

private:
    void pushNotification();
};
