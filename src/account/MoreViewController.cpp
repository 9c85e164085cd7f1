#include "account/MoreViewController.h"

MoreViewController::MoreViewController(QWidget *parent)
    : ViewController(parent)
{
}

void MoreViewController::viewDidLoad()
{
}
