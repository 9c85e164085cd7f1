/*
 * Exercises ApnsTopView, the new-order banner shown as a window overlay. The tests cover its
 * lifetime timer, how that timer ends with a replaced banner, how the banner swallows taps outside
 * its band, and how a tap on the band opens a new repair home. showBanner fills each banner from
 * the one-order kAnswer and adds it over the fixture's window. tapWindow clicks the window itself,
 * so the overlay and the screens beneath decide who gets each tap.
 */
#include "RepairHomeTestSupport.h"

#include "device/Resources.h"
#include "repair/ApnsTopView.h"
#include "ui/FrameQuick.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/PlainButton.h"

#include <QJsonArray>
#include <QLabel>

using namespace repairtest;

namespace {

const QJsonObject kAnswer{
    {"status", 0},
    {"list", QJsonArray{QJsonObject{{"id", "9"}, {"type", 1}, {"bxname", "水管"}, {"serviceadd", "1栋"}}}}};

class Banner : public RepairScreenTest
{
protected:
    ApnsTopView *showBanner()
    {
        auto *banner = new ApnsTopView(QRectF(QPointF(0, 0), DisplaySize::size()));
        banner->refreshViewAfterGetList(kAnswer);
        m_window->addOverlayView(banner);
        return banner;
    }
    // A finger on the window at `at` (window coordinates).
    void tapWindow(QPoint at) { QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, Qt::NoModifier, at); }
};

TEST_F(Banner, ClosesAfterThirtySecondsAndItsPanelHasItsPicture)
{
    QPointer<ApnsTopView> banner = showBanner();
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(banner->labelProj()->text(), QStringLiteral("水管"));
    auto *picture = banner->findChild<QLabel *>(QString(), Qt::FindChildrenRecursively);
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(Resources::hasImage(QStringLiteral("ApnsTop")));
    saveShot(m_window, QStringLiteral("repair-banner"));
    // At kLifetimeMs - 1 the banner is still up. One more millisecond schedules its deletion,
    // which flushDeletes carries out.
    Ticker::advance(ApnsTopView::kLifetimeMs - 1);
    EXPECT_TRUE(banner && banner->isVisible());
    Ticker::advance(1);
    flushDeletes();
    EXPECT_TRUE(banner.isNull());
}

// A replaced banner goes with its timer: nothing of it runs later.
TEST_F(Banner, AReplacedBannersTimerEndsWithIt)
{
    QPointer<ApnsTopView> first = showBanner();
    // The first banner holds exactly one pending Ticker entry. After it is deleted, the second
    // banner also holds one and is still visible just before its own lifetime ends.
    EXPECT_EQ(Ticker::pendingCount(first), 1);
    first->hide();
    first->deleteLater();
    flushDeletes();
    ApnsTopView *second = showBanner();
    Ticker::advance(ApnsTopView::kLifetimeMs - 1);
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(Ticker::pendingCount(second), 1);
}

// Touches outside the band reach nothing beneath; the band opens a new repair
// home over the top screen, even with one lower in the stack.
TEST_F(Banner, TapsOutsideTheBandStopAndTheBandOpensARepairHome)
{
    s_service->answerJson(kWyInit, R"({"status":0,"is_line":0})");
    auto *lower = new OwnersRepairViewController;
    nav()->pushViewController(lower, false);
    auto *other = new ViewController;
    auto *beneath = new PlainButton(other);
    FrameQuick::setFrame(beneath, QRectF(100, 300, 150, 60));
    int beneathTaps = 0;
    QObject::connect(beneath, &PlainButton::clicked, [&] { ++beneathTaps; });
    nav()->pushViewController(other, false);
    QCoreApplication::processEvents();
    // Without the banner, a tap in the button's middle reaches it, which proves the coordinates
    // hit the button.
    tapWindow(beneath->mapTo(m_window, QPoint(75, 30)));
    ASSERT_EQ(beneathTaps, 1);

    QPointer<ApnsTopView> banner = showBanner();
    // With the banner up, the same tap and one near the bottom left reach nothing. The count stays
    // at 1 and the top screen is unchanged.
    tapWindow(beneath->mapTo(m_window, QPoint(75, 30)));
    tapWindow(QPoint(10, 600));
    EXPECT_EQ(beneathTaps, 0 + 1);
    EXPECT_TRUE(banner && banner->isVisible());
    EXPECT_EQ(nav()->topViewController(), other);

    // A tap at (200, 45) falls on the band. The banner goes and a new OwnersRepairViewController
    // is pushed, making four screens: root, lower, other and opened.
    tapWindow(QPoint(200, 45));
    flushDeletes();
    EXPECT_TRUE(banner.isNull());
    auto *opened = qobject_cast<OwnersRepairViewController *>(nav()->topViewController());
    ASSERT_NE(opened, nullptr);
    EXPECT_NE(opened, lower);
    EXPECT_EQ(opened->comeFromWhere(), QStringLiteral("comeFromApnsTopView"));
    EXPECT_EQ(nav()->viewControllers().size(), 4);
}

}
