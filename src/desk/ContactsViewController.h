#pragma once

#include "viewkit/ViewController.h"

class NavBarView;

// The owners' directory by building.
class ContactsViewController : public ViewController
{
    Q_OBJECT
public:
    explicit ContactsViewController(QWidget *parent = nullptr);

    NavBarView *navBar() const { return m_navBar; }

protected:
    void viewDidLoad() override;

private:
    NavBarView *m_navBar = nullptr;
};
