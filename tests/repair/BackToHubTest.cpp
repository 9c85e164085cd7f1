#include "RepairHomeTestSupport.h"

#include "ui/NavBarView.h"
#include "viewkit/PlainButton.h"

using namespace repairtest;

namespace {

// Stands in for the home hub, which lives in a library above this one; the
// repair home finds it by its class.
class VornFirstViewController : public ViewController
{
    Q_OBJECT
};

class BackToHub : public RepairScreenTest
{};

// Back from a repair home pushed over other screens (as the banner does)
// pops to the hub, whatever lies between.
TEST_F(BackToHub, PopsOverWhatLiesBetween)
{
    s_service->answerJson(kWyInit, R"({"status":0,"is_line":0})");
    for (bool withHub : {true, false}) {
        SCOPED_TRACE(withHub ? "hub on the stack" : "no hub: to the root");
        ViewController *hub = withHub ? new VornFirstViewController : nullptr;
        if (hub)
            nav()->pushViewController(hub, false);
        nav()->pushViewController(new ViewController, false);
        auto *home = new OwnersRepairViewController;
        nav()->pushViewController(home, false);
        nav()->pushViewController(new OwnersRepairViewController, false);
        auto *top = qobject_cast<OwnersRepairViewController *>(nav()->topViewController());
        ASSERT_NE(top, nullptr);
        QTest::mouseClick(top->navBar()->btnLeft(), Qt::LeftButton);
        flushDeletes();
        EXPECT_EQ(nav()->topViewController(), withHub ? hub : m_root);
        EXPECT_EQ(nav()->viewControllers().size(), withHub ? 2 : 1);
        nav()->popToRootViewControllerAnimated(false);
        flushDeletes();
    }
}

}

#include "BackToHubTest.moc"
