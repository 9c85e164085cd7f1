#pragma once

#include "viewkit/ViewController.h"

#include <QList>

class MyListOrderViewController;
class NavBarView;

// "我的订单": the worker's orders in three tabs.
class MyListViewController : public ViewController
{
    Q_OBJECT
public:
    static constexpr int kTabCount = 3;

    explicit MyListViewController(QWidget *parent = nullptr);

    NavBarView *navBar() const { return m_navBar; }
    QList<MyListOrderViewController *> tabs() const { return m_tabs; }

protected:
    void viewDidLoad() override;

private:
    void back();

    NavBarView *m_navBar = nullptr;
    QList<MyListOrderViewController *> m_tabs;
};
