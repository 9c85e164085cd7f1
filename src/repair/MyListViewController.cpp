#include "repair/MyListViewController.h"

#include "platform/NavigationController.h"
#include "platform/PlainButton.h"
#include "platform/Screen.h"
#include "repair/MyListOrderViewController.h"
#include "ui/FrameQuick.h"
#include "ui/NavBarView.h"
#include "ui/VornColorHelper.h"

#include <QLabel>

MyListViewController::MyListViewController(QWidget *parent)
    : ViewController(parent)
{
}

void MyListViewController::viewDidLoad()
{
    setBackgroundColor(VornColorHelper::colorForViewControllerBackground());

    m_navBar = new NavBarView(this);
    m_navBar->labelTitle()->setText(QStringLiteral("我的订单"));
    connect(m_navBar->btnLeft(), &PlainButton::clicked, this, &MyListViewController::back);

    // Every tab observes from the start, so a cancelled order reloads them all.
    for (int i = 0; i < kTabCount; ++i) {
        auto *tab = new MyListOrderViewController(this);
        FrameQuick::setFrame(tab, QRectF(0, 64, Screen::width(), Screen::height() - 64));
        tab->loadViewIfNeeded();
        tab->setVisible(i == 0);
        m_tabs.append(tab);
    }
}

void MyListViewController::back()
{
    for (MyListOrderViewController *tab : std::as_const(m_tabs))
        tab->stopObserving();
    if (NavigationController *nav = navigationController())
        nav->popViewControllerAnimated(true);
}
