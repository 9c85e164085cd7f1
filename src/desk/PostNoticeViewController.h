#pragma once

#include "viewkit/ViewController.h"

class NavBarView;

// The notice composer, opened by the hub's tile "通知告示".
class PostNoticeViewController : public ViewController
{
    Q_OBJECT
public:
    explicit PostNoticeViewController(QWidget *parent = nullptr);

    NavBarView *navBar() const { return m_navBar; }

protected:
    void viewDidLoad() override;

private:
    NavBarView *m_navBar = nullptr;
};
