#include "repair/MyListOrderViewController.h"

#include "device/NotificationCenter.h"

MyListOrderViewController::MyListOrderViewController(QWidget *parent)
    : ViewController(parent)
{
}

MyListOrderViewController::~MyListOrderViewController()
{
    stopObserving();
}

void MyListOrderViewController::stopObserving()
{
    NotificationCenter::defaultCenter().removeObserver(this, kNotification);
}

void MyListOrderViewController::viewDidLoad()
{
    NotificationCenter::defaultCenter().addObserver(this, kNotification, [this](const QVariant &) { pushNotification(); });
}

void MyListOrderViewController::pushNotification()
{
    // Going back to page 0 and reloading comes with the order lists themselves.
}
