#pragma once

#include "ui/ChangeView.h"
#include "viewkit/ViewController.h"

#include <QList>
#include <QString>

class MyListOrderViewController;
class NavBarView;

// "我的订单": the worker's orders in three tabs, "待服务", "已完成" and
// "已取消", each a page of its own order type.
class MyListViewController : public ViewController, public ChangeViewDelegate
{
    Q_OBJECT
public:
    static constexpr int kTabCount = 3;

    explicit MyListViewController(QWidget *parent = nullptr);

    // The order type of a tab index: "1", "2", "3".
    static QString orderTypeFor(int index);

    NavBarView *navBar() const { return m_navBar; }
    ChangeView *changeView() const { return m_changeView; }
    QList<MyListOrderViewController *> tabs() const { return m_tabs; }
    MyListOrderViewController *shownTab() const { return m_vcAll; }
    QString strOrderType() const { return m_strOrderType; }

    void viewDidEndDecelerating(int index, ViewController *viewController) override;

protected:
    void viewDidLoad() override;

private:
    void back();

    NavBarView *m_navBar = nullptr;
    ChangeView *m_changeView = nullptr;
    QList<MyListOrderViewController *> m_tabs;
    MyListOrderViewController *m_vcAll = nullptr;
    QString m_strOrderType;
};
