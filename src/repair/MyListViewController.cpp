#include "repair/MyListViewController.h"

#include "viewkit/NavigationController.h"
#include "viewkit/Screen.h"
#include "repair/MyListOrderViewController.h"
#include "ui/FrameQuick.h"
#include "ui/NavBarView.h"
#include "ui/VornColorHelper.h"

MyListViewController::MyListViewController(QWidget *parent)
    : ViewController(parent)
{
}

void MyListViewController::viewDidLoad()
{
    setBackgroundColor(VornColorHelper::colorForViewControllerBackground());

    m_navBar = NavBarView::addTo(this, QStringLiteral("我的订单"), [this] { back(); });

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
