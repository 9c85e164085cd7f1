#pragma once

#include "viewkit/ViewController.h"

class NavBarView;

// The list and map of the staff on duty.
class VornOnjobPersonnelViewController : public ViewController
{
    Q_OBJECT
public:
    explicit VornOnjobPersonnelViewController(QWidget *parent = nullptr);

    NavBarView *navBar() const { return m_navBar; }

protected:
    void viewDidLoad() override;

private:
    NavBarView *m_navBar = nullptr;
};
