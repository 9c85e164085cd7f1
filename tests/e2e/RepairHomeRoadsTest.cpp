#include "RealTimeApp.h"

#include "account/LoginViewController.h"
#include "account/MoreViewController.h"
#include "account/VornFirstViewController.h"
#include "repair/ApnsOneListPick.h"
#include "repair/ApnsPickListView.h"
#include "repair/ApnsTopView.h"
#include "repair/MyListViewController.h"
#include "repair/OwnersRepairViewController.h"
#include "repair/RepairCircleButton.h"
#include "ui/FrameQuick.h"
#include "ui/TarnShowView.h"
#include "viewkit/ProgressOverlay.h"
#include "viewkit/TableView.h"

#include <QLabel>
#include <QLineEdit>

// The repair worker's roads in real time against the sample service: the
// repair home from the hub, duty, the pick list and the grab card, grabs won
// and lost, a new order pushed while the home is on top, and the banner over
// another screen.
using namespace realtime;

namespace {

const std::string kRepairList = "index.php/Repair/getRepairList";
const std::string kAcceptOrder = "index.php/Repair/acceptOrder";
const std::string kOpenWork = "index.php/Repair/openWork";
const std::string kWyInit = "index.php/Repair/wyInit";

class RepairRoads : public RealTimeApp
{
protected:
    // The repair home from its tile, filled from the duty status.
    OwnersRepairViewController *openRepairHome(VornFirstViewController *hub)
    {
        finger->tap(hub->tile(2));
        auto *home = waitForScreen<OwnersRepairViewController>();
        if (home) {
            EXPECT_TRUE(spinUntil([&] { return home->labelListCount()->text() != QStringLiteral("接单--单"); }));
        }
        return home;
    }

    bool overlayGone(QWidget *screen)
    {
        return spinUntil([&] {
            ProgressOverlay *o = ProgressOverlay::find(screen);
            return !o || !o->isVisible();
        });
    }

    // Pulls the pick list's table up past its end until `rows` are listed.
    bool pullUntil(ApnsPickListView *list, int rows)
    {
        TableView *table = list->tableViewTemp();
        for (int attempt = 0; attempt < 4 && list->mutableArray().size() < rows; ++attempt) {
            const QPoint from = finger->on(table, QPointF(table->width() / 2.0, table->height() - 10));
            finger->drag(from, from - QPoint(0, 420), 20);
            spinUntil([&] { return list->mutableArray().size() >= rows; }, 1500);
        }
        return list->mutableArray().size() == rows;
    }
};

TEST_F(RepairRoads, OnDutyPickListGrabsWonAndLostOffDutyAndBack)
{
    launch();
    VornFirstViewController *hub = signIn();
    ASSERT_NE(hub, nullptr);
    OwnersRepairViewController *home = openRepairHome(hub);
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->comeFromWhere(), QStringLiteral("comeFromViewController"));
    EXPECT_EQ(home->labelListCount()->text(), QStringLiteral("抢单2单"));
    EXPECT_EQ(home->labelIncome()->text(), QStringLiteral("今日收入：￥168.50"));
    EXPECT_EQ(home->buttonWorkingRelax()->title(), QStringLiteral("开工"));
    saveShot(window(), QStringLiteral("e2e-repair-home-off-duty"));

    // "开工" with a double click: one duty change, the duty sound, then the
    // several open orders in the pick list.
    SystemSounds::clearHistory();
    const std::size_t dutyChanges = requestCount(kOpenWork);
    finger->doubleClick(home->buttonWorkingRelax());
    ASSERT_TRUE(spinUntil([&] { return home->moreListView() != nullptr && home->moreListView()->isVisible(); }));
    EXPECT_TRUE(home->buttonRelax()->isVisible());
    EXPECT_EQ(SystemSounds::history().mid(0, 3), (QStringList{"BeginPickList.wav", "BeginPickList.wav", "vibrate"}));
    ApnsPickListView *list = home->moreListView();
    EXPECT_EQ(list->mutableArray().size(), 5);
    EXPECT_EQ(requestCount(kOpenWork), dutyChanges + 1);
    waitForScreen<OwnersRepairViewController>();
    saveShot(window(), QStringLiteral("e2e-repair-pick-list"));

    // The second page comes with a pull.
    ASSERT_TRUE(pullUntil(list, 7));
    EXPECT_EQ(service.requestsTo(kRepairList).back().field("page"), "1");

    // A row's order on the grab card.
    list->tableViewTemp()->scrollToRow({0, 0});
    QTest::qWait(50);
    TableViewCell *first = list->tableViewTemp()->cellForRow({0, 0});
    ASSERT_NE(first, nullptr);
    finger->tap(first);
    ASSERT_TRUE(spinUntil([&] { return home->oneListView() != nullptr && home->moreListView() == nullptr; }));
    EXPECT_EQ(home->orderID(), QStringLiteral("5301"));
    EXPECT_EQ(home->oneListView()->labelProj()->text(), QStringLiteral("个人住宅-厨房水管漏水"));
    saveShot(window(), QStringLiteral("e2e-repair-grab-card"));

    // The grab is won with a double click: one grab, the toast over my
    // orders pushed once.
    const std::size_t grabs = requestCount(kAcceptOrder);
    finger->doubleClick(home->buttonWorkingRelax());
    auto *orders = waitForScreen<MyListViewController>();
    ASSERT_NE(orders, nullptr);
    EXPECT_EQ(requestCount(kAcceptOrder), grabs + 1);
    EXPECT_EQ(service.requestsTo(kAcceptOrder).back().field("id"), "5301");
    EXPECT_EQ(window()->nav()->viewControllers().size(), 3) << "hub, repair home, my orders";
    EXPECT_TRUE(toastsShown().contains(QStringLiteral("抢单成功")));
    // A loaded machine may have spent the toast's 2 s by now; while it
    // lives, my orders does not cover it.
    if (TarnShowView *toast = window()->findChild<TarnShowView *>()) {
        QWidget *seen = window()->childAt(finger->centreOf(toast));
        EXPECT_TRUE(seen == toast || toast->isAncestorOf(seen)) << "the toast is covered";
        saveShot(window(), QStringLiteral("e2e-repair-grabbed-toast"));
    }
    tapBack(orders);

    // Back home: today's count went up and the one order left is on the card.
    ASSERT_EQ(waitForScreen<OwnersRepairViewController>(), home);
    EXPECT_TRUE(spinUntil([&] { return home->labelListCount()->text() == QStringLiteral("抢单3单"); }));
    ASSERT_TRUE(spinUntil([&] { return home->oneListView() != nullptr; }));
    overlayGone(home);

    // Another worker was faster: the failure card, gone after 3 s.
    finger->tap(home->buttonWorkingRelax());
    ASSERT_TRUE(spinUntil([&] { return home->oneListView() && home->oneListView()->labelFail()->isVisible(); }));
    saveShot(window(), QStringLiteral("e2e-repair-failure-card"));
    EXPECT_TRUE(spinUntil([&] { return home->oneListView() == nullptr; }, 6000));
    waitForScreen<OwnersRepairViewController>();

    // "收工", double clicked: one duty change.
    const std::size_t offDuty = requestCount(kOpenWork);
    finger->doubleClick(home->buttonRelax());
    ASSERT_TRUE(spinUntil([&] { return home->buttonWorkingRelax()->title() == QStringLiteral("开工"); }));
    EXPECT_FALSE(home->buttonRelax()->isVisible());
    EXPECT_EQ(service.requestsTo(kOpenWork).back().field("is_line"), "0");
    EXPECT_EQ(requestCount(kOpenWork), offDuty + 1);
    overlayGone(home);

    tapBack(home);
    ASSERT_EQ(waitForScreen<VornFirstViewController>(), hub);
}

TEST_F(RepairRoads, NewOrderPushedWhileTheRepairHomeIsOnTopShowsTheGrabCard)
{
    launch();
    VornFirstViewController *hub = signIn();
    ASSERT_NE(hub, nullptr);
    OwnersRepairViewController *home = openRepairHome(hub);
    ASSERT_NE(home, nullptr);
    finger->tap(home->buttonWorkingRelax());
    ASSERT_TRUE(spinUntil([&] { return home->moreListView() != nullptr; }));
    overlayGone(home);

    // The next load finds one order only.
    service.handle(kRepairList, [](const fake::RecordedRequest &) {
        return fake::Reply{200, "application/json",
                           R"({"status":0,"list":[{"id":"8801","type":2,"content":"3栋楼道灯不亮"}]})"};
    });
    const std::size_t loads = requestCount(kRepairList);
    ASSERT_TRUE(sendPush({{"type", 2}, {"tag", 0}}));
    ASSERT_TRUE(spinUntil([&] { return requestCount(kRepairList) > loads; }));
    ASSERT_TRUE(spinUntil([&] { return home->oneListView() != nullptr; }));
    EXPECT_EQ(home->moreListView(), nullptr);
    EXPECT_EQ(home->oneListView()->labelProj()->text(), QStringLiteral("公共区域"));
    EXPECT_EQ(home->orderID(), QStringLiteral("8801"));
    EXPECT_EQ(delegate->topView(), nullptr) << "no banner over the repair home";
    ASSERT_EQ(waitForScreen<OwnersRepairViewController>(), home);

    // The card's close button, then back to the hub.
    finger->tap(home->oneListView()->closeButton());
    ASSERT_TRUE(spinUntil([&] { return home->oneListView() == nullptr; }));
    EXPECT_FALSE(home->buttonWorkingRelax()->isEnabled());
    tapBack(home);
    ASSERT_EQ(waitForScreen<VornFirstViewController>(), hub);
}

TEST_F(RepairRoads, TheBannerOverSettingsOpensARepairHomeWhoseBackReturnsToTheHub)
{
    launch();
    VornFirstViewController *hub = signIn();
    ASSERT_NE(hub, nullptr);
    finger->tap(hub->infoButton());
    auto *more = waitForScreen<MoreViewController>();
    ASSERT_NE(more, nullptr);

    ASSERT_TRUE(sendPush({{"type", 2}, {"tag", 0}}));
    ASSERT_TRUE(spinUntil([&] { return delegate->topView() && delegate->topView()->isVisible(); }));
    ApnsTopView *banner = delegate->topView();
    EXPECT_TRUE(spinUntil([&] { return banner->labelProj()->text() == QStringLiteral("厨房水管漏水"); }));
    saveShot(window(), QStringLiteral("e2e-repair-banner-over-settings"));

    // A touch on the dimmed part does nothing; the band opens a repair home.
    finger->tap(QPoint(180, 400));
    EXPECT_EQ(waitForScreen<MoreViewController>(), more);
    EXPECT_TRUE(banner->isVisible());
    finger->tap(finger->on(banner->button(), QPointF(150, 40)));
    auto *home = waitForScreen<OwnersRepairViewController>();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->comeFromWhere(), QStringLiteral("comeFromApnsTopView"));
    EXPECT_EQ(delegate->nav()->viewControllers().size(), 3);
    EXPECT_TRUE(spinUntil([&] { return home->labelListCount()->text() == QStringLiteral("抢单2单"); }));

    // Back pops the settings too.
    tapBack(home);
    ASSERT_EQ(waitForScreen<VornFirstViewController>(), hub);
    EXPECT_EQ(delegate->nav()->viewControllers().size(), 1);
}

}
