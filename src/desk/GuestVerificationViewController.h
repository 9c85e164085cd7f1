#pragma once

#include "viewkit/ViewController.h"

class NavBarView;

// Visitor verification by a typed or scanned code.
class GuestVerificationViewController : public ViewController
{
    Q_OBJECT
public:
    explicit GuestVerificationViewController(QWidget *parent = nullptr);

    NavBarView *navBar() const { return m_navBar; }

protected:
    void viewDidLoad() override;

private:
    NavBarView *m_navBar = nullptr;
};
