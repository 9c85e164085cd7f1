/*
 * Hosts three MyListOrderViewController tabs, one per order type, in a ChangeView under a
 * navigation bar. Only the first tab gets its type before the pages are built, so it alone loads
 * at once. Each tab gets its type and reloads page 0 when a swipe settles on it. The back button
 * stops every tab's observing before it pops the screen.
 */
#include "repair/MyListViewController.h"

#include "repair/MyListOrderViewController.h"
#include "ui/FilledView.h"
#include "ui/NavBarView.h"
#include "ui/ViewPlacement.h"
#include "ui/VornColorHelper.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/NavigationController.h"
#include "viewkit/ScrollView.h"

MyListViewController::MyListViewController(QWidget *parent) : ViewController(parent) {}

QString MyListViewController::orderTypeFor(int index)
{
    // Index 0 maps to "1" and 1 maps to "2". Every other index, negative ones too, maps to "3".
    return index == 0 ? QStringLiteral("1") : index == 1 ? QStringLiteral("2") : QStringLiteral("3");
}

void MyListViewController::viewDidLoad()
{
    setBackgroundColor(VornColorHelper::colorForViewControllerBackground());

    m_navBar = NavBarView::addTo(this, QStringLiteral("我的订单"), [this] { back(); });

    // The switcher starts one point below the 64-point bar.
    m_changeView = new ChangeView(QRectF(0, 64 + 1, DisplaySize::width(), DisplaySize::height() - 64), this);
    FilledView::fill(m_changeView, Qt::white);
    m_changeView->setDelegate(this);
    m_changeView->scrollView()->setScrollEnabled(true);
    m_changeView->setTitleWithArray({QStringLiteral("待服务"), QStringLiteral("已完成"), QStringLiteral("已取消")});
    m_changeView->show();

    for (int i = 0; i < kTabCount; ++i)
        m_tabs.append(new MyListOrderViewController);
    m_vcAll = m_tabs.first();
    m_strOrderType = orderTypeFor(0);
    m_vcAll->refreshData(m_strOrderType);
    // Building the pages' views loads the first; the others wait to be shown.
    m_changeView->setViewControllerWithArray({m_tabs.at(0), m_tabs.at(1), m_tabs.at(2)});
}

void MyListViewController::viewDidEndDecelerating(int index, ViewController *viewController)
{
    auto *page = qobject_cast<MyListOrderViewController *>(viewController);
    // A controller that is not a tab page, or an index outside 0 to 2, is ignored.
    if (!page || index < 0 || index >= kTabCount)
        return;
    m_vcAll = page;
    m_strOrderType = orderTypeFor(index);
    // Settling on a tab, even the one already shown, reloads its page 0.
    page->refreshData(m_strOrderType);
}

void MyListViewController::back()
{
    for (MyListOrderViewController *tab : std::as_const(m_tabs))
        tab->stopObserving();
    if (NavigationController *nav = navigationController())
        nav->popViewControllerAnimated(true);
}
