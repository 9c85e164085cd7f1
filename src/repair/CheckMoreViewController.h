#pragma once

#include "viewkit/ViewController.h"

// "我的收入": the worker's total income and the finished orders behind it.
// For now a plain screen with its title and back button.
class CheckMoreViewController : public ViewController
{
    Q_OBJECT
public:
    explicit CheckMoreViewController(QWidget *parent = nullptr) : ViewController(parent) {}

protected:
    void viewDidLoad() override;
};
