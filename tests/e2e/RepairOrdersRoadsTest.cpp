#include "RealTimeApp.h"

#include "account/LoginViewController.h"
#include "account/VornFirstViewController.h"
#include "repair/CheckMoreViewController.h"
#include "repair/MyListOrderViewController.h"
#include "repair/MyListViewController.h"
#include "repair/OwnersRepairViewController.h"
#include "repair/RepairCircleButton.h"
#include "repair/VornListDetailViewController.h"
#include "support/FakeSpeaker.h"
#include "ui/ChangeView.h"
#include "ui/FrameQuick.h"
#include "ui/TarnRefreshView.h"
#include "ui/TarnShowView.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/ImageView.h"
#include "viewkit/KeyboardMonitor.h"
#include "viewkit/ProgressOverlay.h"
#include "viewkit/ScrollView.h"
#include "viewkit/TableView.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <cmath>

// The worker's own orders in real time: my orders from the repair home, the
// three tabs, an order's detail with its voice, price, reply, call and
// handled actions, and the income list.
using namespace realtime;

namespace {

class RepairOrderRoads : public RealTimeApp
{
protected:
    testsupport::FakeSpeaker m_speaker;

    // Rows there, the header closed again and the pages at rest.
    static bool loaded(const MyListOrderViewController *page)
    {
        return !page->pageState().isLoading() && !page->myListArray().isEmpty() &&
               page->refreshView()->state() == TarnRefreshView::Idle && !page->tableView()->isDecelerating();
    }

    // Signed in, and the repair home opened from the hub's tile.
    OwnersRepairViewController *openRepairHome() { return openFromHub<OwnersRepairViewController>(2, hub); }

    void tapRow(TableView *table, int section)
    {
        table->scrollToRow({section, 0});
        const QRectF r = table->rectForRow({section, 0}).translated(-table->contentOffset());
        finger->tap(finger->on(table, r.center()));
    }

    VornFirstViewController *hub = nullptr;
};

TEST_F(RepairOrderRoads, MyOrdersTheDetailAndItsActionsAndTheIncomeList)
{
    OwnersRepairViewController *home = openRepairHome();
    ASSERT_NE(home, nullptr);

    // My orders: the first tab loads, the other two when shown.
    finger->tap(home->buttonMyList());
    auto *orders = waitForScreen<MyListViewController>();
    ASSERT_NE(orders, nullptr);
    ASSERT_TRUE(spinUntil([&] { return loaded(orders->tabs().at(0)); }));
    for (int tab : {1, 2, 0}) {
        SCOPED_TRACE(tab);
        finger->tap(orders->changeView()->arrBtnTitle().at(tab));
        ASSERT_TRUE(spinUntil([&] { return loaded(orders->tabs().at(tab)); }));
        EXPECT_EQ(orders->shownTab(), orders->tabs().at(tab));
        ASSERT_TRUE(spinUntil(
            [&] { return orders->changeView()->scrollView()->contentOffset().x() == tab * DisplaySize::width(); }));
        EXPECT_EQ(waitForScreen<MyListViewController>(), orders);
        saveShot(window(), QStringLiteral("e2e-my-orders-%1").arg(tab + 1));
    }
    // A sideways swipe across a tab's list turns the tabs.
    ScrollView *pages = orders->changeView()->scrollView();
    auto onTab = [&](int tab) {
        return spinUntil([&] {
            return orders->shownTab() == orders->tabs().at(tab) && !pages->isDragging() && !pages->isDecelerating() &&
                   pages->contentOffset().x() == tab * DisplaySize::width();
        });
    };
    // Over half the page each way: the swipe pages even when the pager sees
    // a finger that stopped before the release (a busy machine's late events).
    const QPoint across = finger->centreOf(orders->tabs().at(0)->tableView());
    const QPoint half(int(DisplaySize::width() * 0.35), 0);
    finger->drag(across + half, across - half, 8);
    ASSERT_TRUE(onTab(1)) << pages->contentOffset().x();
    ASSERT_TRUE(spinUntil([&] { return loaded(orders->tabs().at(1)); }));
    finger->drag(across - half, across + half, 8);
    ASSERT_TRUE(onTab(0)) << pages->contentOffset().x();
    EXPECT_EQ(waitForScreen<MyListViewController>(), orders);

    // The first order: every section, then its voice.
    tapRow(orders->tabs().at(0)->tableView(), 0);
    auto *detail = waitForScreen<VornListDetailViewController>();
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(spinUntil([&] { return detail->isVoiceReady() && detail->stateLabel(); }));
    EXPECT_EQ(detail->listID(), "1001");
    // The photos in the viewer: swiped, wheeled, closed.
    ASSERT_EQ(detail->photoViews().size(), 3);
    finger->tap(detail->photoViews().last());
    ASSERT_TRUE(spinUntil([&] { return detail->imageDisplay() && detail->imageDisplay()->alpha() == 1.0; }));
    pageThroughViewer(detail->imageDisplay(), 3);
    EXPECT_EQ(waitForScreen<VornListDetailViewController>(), detail);
    EXPECT_EQ(detail->voiceTimeLabel()->text(), "6''");
    // The bubble lies below the fold: the list is dragged up to it first.
    TableView *list = detail->tableView();
    auto atRest = [&] { return !list->isDragging() && !list->isDecelerating() && !list->isAnimatingInset(); };
    ASSERT_TRUE(spinUntil(atRest));
    // A drag that starts on a photo scrolls the detail, and opens no photo.
    ASSERT_FALSE(detail->photoViews().isEmpty());
    const QPoint onPhoto = finger->centreOf(detail->photoViews().first());
    const double before = list->contentOffset().y();
    finger->drag(onPhoto, onPhoto - QPoint(0, 120), 10);
    EXPECT_GT(list->contentOffset().y(), before + 60) << "the detail followed the finger";
    ASSERT_TRUE(spinUntil(atRest));
    EXPECT_EQ(waitForScreen<VornListDetailViewController>(), detail);
    list->setContentOffset({0, 0});
    const QPoint middle = finger->centreOf(list);
    finger->drag(middle, middle - QPoint(0, 200), 12);
    ASSERT_TRUE(spinUntil(atRest));
    ASSERT_TRUE(spinUntil([&] {
        return finger->centreOf(detail->voiceBubble()).y() < finger->on(list, QPointF(0, list->height())).y();
    }));
    finger->tap(detail->voiceBubble());
    EXPECT_TRUE(spinUntil([&] { return detail->imageView()->isAnimating(); }));
    finger->tap(detail->voiceBubble());
    EXPECT_TRUE(spinUntil([&] { return !detail->imageView()->isAnimating(); }));
    saveShot(window(), "e2e-order-detail");
    finger->drag(middle - QPoint(0, 150), middle + QPoint(0, 50), 12);
    ASSERT_TRUE(spinUntil(atRest));

    // Quote a price.
    finger->tap(detail->buttonChangeMoney());
    ASSERT_TRUE(spinUntil([&] { return detail->textFieldMoney() && detail->textFieldMoney()->isVisible(); }));
    finger->tap(detail->textFieldMoney());
    QTest::keyClicks(detail->textFieldMoney(), "12.345");
    const std::size_t offers = requestCount("index.php/Repair/offer");
    finger->doubleClick(detail->priceConfirmButton());
    ASSERT_TRUE(spinUntil([&] { return detail->moneyLabel()->text() == QStringLiteral("订单金额：￥12.35"); }));
    EXPECT_EQ(requestCount("index.php/Repair/offer"), offers + 1);
    EXPECT_EQ(detail->buttonChangeMoney()->title(), QStringLiteral("改价"));

    // Reply from the box on the keyboard.
    const int replies = int(detail->replyArray().size());
    finger->tap(detail->barItem(VornListDetailViewController::kTagReply));
    ASSERT_TRUE(spinUntil([&] { return detail->commentTextView()->hasFocus(); }));
    // A tap on the field's edge (its frame, not its text) keeps the keyboard.
    ASSERT_TRUE(spinUntil(
        [&] { return std::abs(FrameQuick::frame(detail->commentView()).top() - KeyboardMonitor::barTop(40)) < 0.5; }));
    finger->tap(finger->on(detail->commentTextView(), QPointF(0, detail->commentTextView()->height() / 2.0)));
    EXPECT_TRUE(detail->commentTextView()->hasFocus());
    // A tap on the order above puts it away; 回复业主 brings it back.
    finger->tap(finger->on(detail->tableView(), QPointF(detail->tableView()->width() / 2.0, 10)));
    EXPECT_FALSE(detail->commentTextView()->hasFocus());
    finger->tap(detail->barItem(VornListDetailViewController::kTagReply));
    ASSERT_TRUE(spinUntil([&] { return detail->commentTextView()->hasFocus(); }));
    QTest::keyClicks(detail->commentTextView(), "OK");
    // A bouncing Enter key: the reply goes once.
    const std::size_t replySends = requestCount("index.php/Repair/reply");
    QTest::keyClick(detail->commentTextView(), Qt::Key_Return);
    QTest::keyClick(detail->commentTextView(), Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return detail->replyArray().size() == replies + 1; }));
    EXPECT_EQ(requestCount("index.php/Repair/reply"), replySends + 1);
    EXPECT_TRUE(toastsShown().contains(QStringLiteral("回复成功")));

    // An owner's message while the detail is on top reloads it.
    const std::size_t loads = requestCount("index.php/Repair/orderDetail");
    ASSERT_TRUE(sendPush({{"type", 2}, {"tag", 202}, {"str", "1001"}}));
    ASSERT_TRUE(spinUntil([&] { return requestCount("index.php/Repair/orderDetail") == loads + 1; }));
    // Loaded again: the progress overlay is down before the next tap.
    ASSERT_TRUE(spinUntil([&] {
        const ProgressOverlay *overlay = ProgressOverlay::find(detail);
        return !overlay || !overlay->isVisible();
    }));
    EXPECT_EQ(waitForScreen<VornListDetailViewController>(), detail);
    EXPECT_EQ(detail->moneyLabel()->text(), QStringLiteral("订单金额: 12.35")) << "the service kept the quote";

    // Call the owner: asked first, then handed to the dialer.
    finger->tap(detail->barItem(VornListDetailViewController::kTagCall));
    ASSERT_TRUE(spinUntil([] { return !AlertService::instance().openAlerts().isEmpty(); }));
    EXPECT_EQ(alertTexts(), QStringLiteral("13912345678//取消,呼叫"));
    answerAlert(QStringLiteral("呼叫"));
    EXPECT_EQ(dialled, QStringList{"tel:13912345678"});
    // Nothing here places calls: the app says so.
    if (!AlertService::instance().openAlerts().isEmpty()) {
        answerAlert(QStringLiteral("确定"));
    }

    // Handled, double clicked, and its question's "确定" double clicked: one
    // question, one send; the toast, then the detail leaves by itself.
    const std::size_t finishes = requestCount("index.php/Repair/finishOrder");
    finger->doubleClick(detail->barItem(VornListDetailViewController::kTagHandled));
    ASSERT_TRUE(spinUntil([] { return !AlertService::instance().openAlerts().isEmpty(); }));
    EXPECT_EQ(AlertService::instance().openAlerts().size(), 1);
    QPushButton *sure = alertButton(QStringLiteral("确定"));
    ASSERT_NE(sure, nullptr);
    waitUntilAlertTakesPresses(sure);
    finger->doubleClick(sure);
    ASSERT_TRUE(spinUntil([] { return AlertService::instance().openAlerts().isEmpty(); }));
    ASSERT_TRUE(spinUntil([&] { return toastsShown().contains(QStringLiteral("订单已完成")); }));
    EXPECT_EQ(waitForScreen<MyListViewController>(), orders);
    EXPECT_EQ(requestCount("index.php/Repair/finishOrder"), finishes + 1);
    tapBack(orders);
    ASSERT_EQ(waitForScreen<OwnersRepairViewController>(), home);

    // The income list: the new income is there, newest first.
    finger->tap(home->buttonCheckMore());
    auto *income = waitForScreen<CheckMoreViewController>();
    ASSERT_NE(income, nullptr);
    ASSERT_TRUE(spinUntil([&] { return !income->rows().isEmpty() && !income->pageState().isLoading(); }));
    EXPECT_EQ(income->rows().first().price.value, QStringLiteral("12.345"));
    EXPECT_EQ(income->labelIncome()->text(), QStringLiteral("152046.14"));
    saveShot(window(), "e2e-income");
    tapBack(income);
    ASSERT_EQ(waitForScreen<OwnersRepairViewController>(), home);
    tapBack(home);
    ASSERT_EQ(waitForScreen<VornFirstViewController>(), hub);
}

// Pull-ups past the income's end: each one asks again and says so again.
TEST_F(RepairOrderRoads, EveryPullUpOnTheIncomeListAsksAgain)
{
    OwnersRepairViewController *home = openRepairHome();
    ASSERT_NE(home, nullptr);
    finger->tap(home->buttonCheckMore());
    auto *income = waitForScreen<CheckMoreViewController>();
    ASSERT_NE(income, nullptr);
    TableView *table = income->tableView();
    auto atRest = [&] {
        const int header = income->refreshView()->state();
        return !income->pageState().isLoading() && !table->isDragging() && !table->isDecelerating() &&
               !table->isAnimatingInset() && header != TarnRefreshView::Opening && header != TarnRefreshView::Loading;
    };
    ASSERT_TRUE(spinUntil([&] { return !income->rows().isEmpty() && atRest(); }));
    const std::string kSeeMore = "index.php/Repair/seeMore";
    // Drags up from the list's end, far enough to arm the footer.
    auto state = [&] {
        return QStringLiteral("loading %1 dragging %2 decelerating %3 inset %4 header %5")
            .arg(income->pageState().isLoading())
            .arg(table->isDragging())
            .arg(table->isDecelerating())
            .arg(table->isAnimatingInset())
            .arg(income->refreshView()->state())
            .toStdString();
    };
    auto pullUp = [&] {
        table->scrollToRow({int(income->rows().size()) - 1, 0});
        EXPECT_TRUE(spinUntil(atRest)) << state();
        const QPoint from = finger->on(table, QPointF(table->width() / 2.0, table->height() - 40));
        finger->drag(from, from - QPoint(0, 240), 14);
    };
    // The sample's 14 incomes fill pages 0 to 2; page 3 is past the end, every time.
    const char *const pages[] = {"1", "2", "3", "3", "3"};
    for (const char *page : pages) {
        SCOPED_TRACE(page);
        ASSERT_TRUE(spinUntil([&] { return toastTexts().isEmpty(); })) << "the last toast went";
        const std::size_t before = requestCount(kSeeMore);
        const qsizetype toastsBefore = toastsShown().size();
        pullUp();
        ASSERT_TRUE(spinUntil([&] { return requestCount(kSeeMore) == before + 1; })) << "the pull-up asked";
        EXPECT_EQ(service.requestsTo(kSeeMore).back().field("page"), page);
        if (QString::fromLatin1(page) == "3") {
            EXPECT_TRUE(
                spinUntil([&] { return toastsShown().mid(toastsBefore).contains(QStringLiteral("没有更多订单了")); }));
            EXPECT_EQ(income->rows().size(), 14);
            EXPECT_EQ(income->labelIncome()->text(), QStringLiteral("152033.79"));
        }
        ASSERT_TRUE(spinUntil(atRest)) << state();
    }
    saveShot(window(), "e2e-income-end");
    tapBack(income);
    ASSERT_EQ(waitForScreen<OwnersRepairViewController>(), home);
}

}
