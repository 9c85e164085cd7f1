#pragma once

#include "platform/ViewController.h"

// The signed-in staff member's settings: profile, password, feedback, about
// and logout.
class MoreViewController : public ViewController
{
    Q_OBJECT
public:
    explicit MoreViewController(QWidget *parent = nullptr);

protected:
    void viewDidLoad() override;
};
