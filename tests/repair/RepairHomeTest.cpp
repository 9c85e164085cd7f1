/*
 * Tests the owners-repair home screen: the duty status load at kWyInit, going on and off duty at
 * kOpenWork, open-order offers from kRepairList shown as a single grab card or a pick list, and
 * grabbing at kAcceptOrder. Each case scripts the fake service and opens the screen with the
 * support helpers. It then waits for the counted requests and settles the screen before reading
 * labels, the main button's look, timers, sounds and alerts. Offers arrive by posting the screen's
 * notification, and offer timers run on the manual Ticker, so their lifetimes can be crossed to
 * the millisecond. Screens are popped and deletions flushed between cases, so each case starts
 * with a new controller.
 */
#include "RepairHomeTestSupport.h"

#include "device/NotificationCenter.h"
#include "repair/ApnsOneListPick.h"
#include "repair/ApnsPickListView.h"
#include "repair/CheckMoreViewController.h"
#include "repair/MyListViewController.h"
#include "repair/RepairLook.h"
#include "ui/FrameQuick.h"
#include "ui/NavBarView.h"
#include "ui/TarnShowView.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/PlainButton.h"

#include <QLabel>

using namespace repairtest;

namespace {

// Duty status answers with the same count and money; is_line is 1 for on duty and 0 for off duty.
// openHome is given one of them.
const char *const kOnDuty = R"({"status":0,"ordercount":3,"money":12.5,"is_line":1})";
const char *const kOffDuty = R"({"status":0,"ordercount":3,"money":12.5,"is_line":0})";

class RepairHome : public RepairScreenTest
{
protected:
    // The open orders that the next load gets, then the new-order event.
    void offer(OwnersRepairViewController *home, const std::string &answer)
    {
        // The answer is set before the post because the post starts the load. Counting from before
        // makes sure earlier kRepairList requests cannot satisfy the wait.
        s_service->answerJson(kRepairList, answer);
        const std::size_t before = requestCount(kRepairList);
        NotificationCenter::defaultCenter().post(OwnersRepairViewController::kNotification, QStringLiteral("CHAT"));
        ASSERT_TRUE(waitFor(kRepairList, before + 1));
        settle(home);
    }
    void tapAndSettle(OwnersRepairViewController *home, QWidget *button)
    {
        tap(button);
        settle(home);
    }
    // Played sound names and vibrations, in order.
    static QStringList sounds() { return SystemSounds::history(); }
};

// The duty status answer against the labels, the main button and the alert.
TEST_F(RepairHome, DutyStatusAnswers)
{
    // count and income are the expected label texts, and look is the main button's look.
    // relaxShown is also the expected duty flag, and loadsOpenOrders says whether one kRepairList
    // load follows.
    struct Case
    {
        const char *what;
        fake::Reply reply;
        QString count;
        QString income;
        QString look;
        bool relaxShown;
        bool loadsOpenOrders;
        QString alert;
    };
    // Status 401 is read like 0, figures sent as text are read (ordercount "7" gives 7), money is
    // shown with two decimals, and is_line "2" counts as on duty. Nulls, missing figures, refusals
    // and failures keep the dashed placeholders, and the count label's prefix also changes only
    // when figures are applied.
    const Case cases[] = {
        {"off duty",
         {200, "application/json", kOffDuty},
         "抢单3单",
         "今日收入：￥12.50",
         kOffDutyLook,
         false,
         false,
         ""},
        {"401 fills like 0",
         {200, "application/json", R"({"status":401,"ordercount":"7","money":1234.5,"is_line":1})"},
         "抢单7单",
         "今日收入：￥1234.50",
         kIdleLook,
         true,
         true,
         ""},
        {"is_line as text",
         {200, "application/json", R"({"status":0,"ordercount":0,"money":0,"is_line":"2"})"},
         "抢单0单",
         "今日收入：￥0.00",
         kIdleLook,
         true,
         true,
         ""},
        {"nulls leave the labels",
         {200, "application/json", R"({"status":0,"ordercount":null,"money":null,"is_line":null})"},
         "接单--单",
         "今日收入：￥--",
         kOffDutyLook,
         false,
         false,
         ""},
        {"missing figures",
         {200, "application/json", R"({"status":0})"},
         "接单--单",
         "今日收入：￥--",
         kOffDutyLook,
         false,
         false,
         ""},
        {"refused",
         {200, "application/json", R"({"status":2,"msg":"系统维护中","is_line":1})"},
         "接单--单",
         "今日收入：￥--",
         kOffDutyLook,
         false,
         false,
         "提示/系统维护中/确定"},
        {"not an object",
         {200, "application/json", "[1,2]"},
         "接单--单",
         "今日收入：￥--",
         kOffDutyLook,
         false,
         false,
         "提示//确定"},
        {"transport failure",
         {500, "text/plain", "down"},
         "接单--单",
         "今日收入：￥--",
         kOffDutyLook,
         false,
         false,
         "提示/获取订单失败/确定"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        s_service->clearRequests();
        AlertService::instance().closeAllForTesting();
        // An on-duty screen follows with an open-order load; a 401 with a null list makes that
        // load offer nothing, so the labels are checked alone.
        s_service->answerJson(kRepairList, R"({"status":401,"list":null})");
        s_service->answer(kWyInit, c.reply);
        // Each case uses a new controller. popToRoot and flushDeletes at the end of the loop
        // remove it before the next case.
        auto *home = new OwnersRepairViewController;
        nav()->pushViewController(home, false);
        ASSERT_TRUE(waitFor(kWyInit, 1));
        ASSERT_TRUE(spinUntil([&] { return !overlayShown(home); }));
        if (c.loadsOpenOrders) {
            EXPECT_TRUE(waitFor(kRepairList, 1));
        }
        settle(home);
        EXPECT_EQ(home->labelListCount()->text(), c.count);
        EXPECT_EQ(home->labelIncome()->text(), c.income);
        EXPECT_EQ(mainLook(home), c.look);
        EXPECT_EQ(home->buttonRelax()->isVisible(), c.relaxShown);
        EXPECT_EQ(home->workOrRelax(), c.relaxShown);
        // Exactly one open-order load when on duty, and none when off duty.
        EXPECT_EQ(requestCount(kRepairList), c.loadsOpenOrders ? 1u : 0u);
        EXPECT_EQ(lastAlert(), c.alert);
        EXPECT_EQ(s_service->requestsTo(kWyInit).at(0).field("mid"), "101");
        nav()->popToRootViewControllerAnimated(false);
        flushDeletes();
    }
}

// The screen's parts where the layout puts them, on each phone width.
TEST_F(RepairHome, LayoutOnEachWidth)
{
    // openHome is called after setSize so the new screen lays out for that size. The size is set
    // back to 375x667 after the loop, because later tests check frames against it.
    for (const QSizeF size : {QSizeF(320, 568), QSizeF(375, 667), QSizeF(414, 736)}) {
        SCOPED_TRACE(size.width());
        DisplaySize::setSize(size);
        auto *home = openHome(kOffDuty);
        const double w = size.width(), h = size.height();
        const QDate today = Clock::now().toLocalTime().date();
        EXPECT_EQ(home->labelDate()->text(), RepairLook::dateText(today));
        EXPECT_EQ(home->labelWeek()->text(), RepairLook::weekText(today));
        // The date-to-week gap is 10 at width 320 and grows with the width: 10 × 375/320 =
        // 11.71875 and 10 × 414/320 = 12.9375.
        const double gap = w == 375 ? 11.71875 : w == 414 ? 12.9375 : 10;
        EXPECT_DOUBLE_EQ(FrameQuick::left(home->labelWeek()), FrameQuick::right(home->labelDate()) + gap);
        EXPECT_EQ(FrameQuick::frame(home->labelListCount()), QRectF(20, 134, 200, 40));
        EXPECT_EQ(FrameQuick::frame(home->labelIncome()), QRectF(20, 189, w - 120, 20));
        // Right- and bottom-anchored frames: at 375x667 the check-more button sits at x 285,
        // my-orders at y 557, and the main button at 137.5, 537.
        EXPECT_EQ(FrameQuick::frame(home->buttonCheckMore()), QRectF(w - 90, 179, 80, 40));
        EXPECT_TRUE(home->buttonCheckMore()->font().underline());
        EXPECT_EQ(FrameQuick::frame(home->buttonMyList()), QRectF(20, h - 110, 60, 60));
        EXPECT_EQ(home->buttonMyList()->title(), QStringLiteral("我的\n订单"));
        EXPECT_EQ(FrameQuick::frame(home->buttonWorkingRelax()), QRectF(w / 2 - 50, h - 130, 100, 100));
        EXPECT_EQ(FrameQuick::frame(home->buttonRelax()), QRectF(w - 80, h - 110, 60, 60));
        EXPECT_EQ(home->navBar()->labelTitle()->text(), QStringLiteral("业主报修"));
        nav()->popToRootViewControllerAnimated(false);
        flushDeletes();
    }
    DisplaySize::setSize(QSizeF(375, 667));
}

// The main button's looks and what a tap starts, row by row of its table.
TEST_F(RepairHome, MainButtonLooksAndTaps)
{
    s_service->answerJson(kOpenWork, R"({"status":0,"msg":""})");
    s_service->answerJson(kRepairList, R"({"status":401,"list":null})");
    auto *home = openHome(kOffDuty);
    saveShot(m_window, QStringLiteral("repair-home-off-duty"));

    // Off duty: "开工" goes on duty; the flag is set before the answer.
    EXPECT_EQ(mainLook(home), kOffDutyLook);
    EXPECT_FALSE(home->buttonRelax()->isVisible());
    tap(home->buttonWorkingRelax());
    EXPECT_TRUE(home->workOrRelax());
    ASSERT_TRUE(waitFor(kOpenWork, 1));
    settle(home);
    const auto duty = s_service->requestsTo(kOpenWork).at(0);
    EXPECT_EQ(duty.field("mid"), "101");
    EXPECT_EQ(duty.field("is_line"), "1");
    // Going on duty plays its sound twice and then vibrates once.
    EXPECT_EQ(sounds(), (QStringList{"BeginPickList.wav", "BeginPickList.wav", "vibrate"}));
    // Once on duty, the screen goes on to ask for open orders.
    ASSERT_TRUE(waitFor(kRepairList, 1));
    EXPECT_EQ(mainLook(home), kIdleLook);
    EXPECT_TRUE(home->buttonRelax()->isVisible());
    saveShot(m_window, QStringLiteral("repair-home-on-duty"));

    // On duty, nothing offered: a tap starts nothing.
    tapAndSettle(home, home->buttonWorkingRelax());
    EXPECT_EQ(requestCount(kOpenWork), 1u);
    EXPECT_EQ(requestCount(kAcceptOrder), 0u);

    // The pick list open: the button is grey and takes no tap.
    offer(home, listOf(residence("11") + "," + residence("12")));
    // Two orders open the pick list rather than the card.
    ASSERT_NE(home->moreListView(), nullptr);
    EXPECT_EQ(mainLook(home), kIdleDisabledLook);
    tapAndSettle(home, home->buttonWorkingRelax());
    EXPECT_EQ(requestCount(kAcceptOrder), 0u);

    // An order on the grab card: the tap grabs it.
    s_service->answerJson(kAcceptOrder, R"({"status":2,"msg":"稍后再试"})");
    offer(home, listOf(residence("13")));
    EXPECT_EQ(mainLook(home), kOfferedLook);
    tapAndSettle(home, home->buttonWorkingRelax());
    ASSERT_EQ(requestCount(kAcceptOrder), 1u);
    const auto grab = s_service->requestsTo(kAcceptOrder).at(0);
    EXPECT_EQ(grab.field("mid"), "101");
    EXPECT_EQ(grab.field("id"), "13");
    // Already on duty, so the grab goes out without a second duty change.
    EXPECT_EQ(requestCount(kOpenWork), 1u);
}

// The duty change's answers; a change that does not go through gives the
// flag back, so the next tap sends it again.
TEST_F(RepairHome, DutyChangeAnswers)
{
    // applied says whether the change takes effect. The same answer is used first for going on
    // duty and then for going off duty.
    struct Case
    {
        const char *what;
        fake::Reply reply;
        bool applied;
        QString alert;
    };
    // Status 401 succeeds like 0. A refusal alerts with its msg, a non-object answer alerts with
    // an empty message, and a transport failure alerts with a fixed text.
    const Case cases[] = {
        {"0", {200, "application/json", R"({"status":0})"}, true, ""},
        {"401 as 0", {200, "application/json", R"({"status":401})"}, true, ""},
        {"refused", {200, "application/json", R"({"status":3,"msg":"今日已排休"})"}, false, "提示/今日已排休/确定"},
        {"not an object", {200, "application/json", "\"ok\""}, false, "提示//确定"},
        {"transport failure", {502, "text/html", "<html></html>"}, false, "提示/设置状态失败/确定"},
    };
    // Going on duty starts an open-order load; this answer makes it offer nothing.
    s_service->answerJson(kRepairList, R"({"status":401,"list":null})");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        AlertService::instance().closeAllForTesting();
        s_service->clearRequests();
        SystemSounds::clearHistory();

        // Going on duty.
        auto *home = openHome(kOffDuty);
        s_service->answer(kOpenWork, c.reply);
        tap(home->buttonWorkingRelax());
        ASSERT_TRUE(waitFor(kOpenWork, 1));
        ASSERT_TRUE(spinUntil([&] { return !overlayShown(home); }));
        EXPECT_EQ(home->workOrRelax(), c.applied);
        EXPECT_EQ(home->buttonRelax()->isVisible(), c.applied);
        EXPECT_EQ(mainLook(home), c.applied ? kIdleLook : kOffDutyLook);
        EXPECT_EQ(lastAlert(), c.alert);
        EXPECT_EQ(sounds().contains("BeginPickList.wav"), c.applied);
        if (!c.applied) {
            // The worker taps again and the change is asked for again.
            tap(home->buttonWorkingRelax());
            // In the failing cases, two requests have now been counted, one per tap.
            EXPECT_TRUE(waitFor(kOpenWork, 2));
            settle(home);
        }
        nav()->popToRootViewControllerAnimated(false);
        flushDeletes();

        // Going off duty.
        AlertService::instance().closeAllForTesting();
        s_service->clearRequests();
        SystemSounds::clearHistory();
        // Starting on duty, the relax button takes the worker off duty. The flag drops at once and
        // the request carries is_line 0; if the change fails, the flag returns to on duty and the
        // alert matches the going-on case.
        home = openHome(kOnDuty);
        ASSERT_TRUE(home->buttonRelax()->isVisible());
        tap(home->buttonRelax());
        EXPECT_FALSE(home->workOrRelax());
        ASSERT_TRUE(waitFor(kOpenWork, 1));
        EXPECT_EQ(s_service->requestsTo(kOpenWork).at(0).field("is_line"), "0");
        ASSERT_TRUE(spinUntil([&] { return !overlayShown(home); }));
        EXPECT_EQ(home->workOrRelax(), !c.applied);
        EXPECT_EQ(home->buttonRelax()->isVisible(), !c.applied);
        EXPECT_EQ(mainLook(home), c.applied ? kOffDutyLook : kIdleLook);
        EXPECT_EQ(sounds().contains("StopPickList.wav"), c.applied);
        EXPECT_EQ(lastAlert(), c.alert);
        nav()->popToRootViewControllerAnimated(false);
        flushDeletes();
    }
}

// What each open-order answer offers.
TEST_F(RepairHome, OpenOrderAnswers)
{
    struct Case
    {
        const char *what;
        fake::Reply reply;
        bool card;
        bool pickList;
    };
    // Replaces the quoted "X", which is three characters with its quotes, by an object, giving a
    // residence record whose id is not usable.
    std::string objectId = residence("X");
    objectId.replace(objectId.find(R"("X")"), 3, R"({"id":21})");
    // One usable order gives the card, and several give the pick list with all its rows. An empty
    // or null list, a list that is not an array, any non-zero status including 401, a non-object
    // answer and a transport failure all offer nothing and raise no alert.
    const Case cases[] = {
        {"one order", {200, "application/json", listOf(residence("21"))}, true, false},
        {"several",
         {200, "application/json", listOf(residence("21") + "," + residence("22") + "," + residence("23"))},
         false,
         true},
        // An order is grabbed by its id: one without a usable id is never offered.
        {"an order whose id is an object", {200, "application/json", listOf(objectId)}, false, false},
        {"a usable order after one without an id",
         {200, "application/json", listOf(objectId + "," + residence("21"))},
         true,
         false},
        {"empty list", {200, "application/json", listOf("")}, false, false},
        {"null list", {200, "application/json", R"({"status":0,"list":null})"}, false, false},
        {"list not an array", {200, "application/json", R"({"status":0,"list":{"id":"1"}})"}, false, false},
        {"401", {200, "application/json", listOf(residence("21"), 401)}, false, false},
        {"other status", {200, "application/json", listOf(residence("21"), 5)}, false, false},
        {"not an object", {200, "application/json", "[]"}, false, false},
        {"transport failure", {404, "text/plain", ""}, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        s_service->clearRequests();
        // The log is cleared per case so the drop message is judged only for this case.
        m_log.clear();
        // Off duty: the new-order event offers all the same.
        auto *home = openHome(kOffDuty);
        s_service->answer(kRepairList, c.reply);
        NotificationCenter::defaultCenter().post(OwnersRepairViewController::kNotification, QStringLiteral("CHAT"));
        ASSERT_TRUE(waitFor(kRepairList, 1));
        settle(home);
        const auto load = s_service->requestsTo(kRepairList).at(0);
        EXPECT_EQ(load.field("page"), "0");
        // eid 8 comes from loginRecord.
        EXPECT_EQ(load.field("eid"), "8");
        EXPECT_EQ(home->oneListView() != nullptr, c.card);
        EXPECT_EQ(home->moreListView() != nullptr, c.pickList);
        // haveListToPick and the card's timer follow the card only; the pick list has its own
        // timer.
        EXPECT_EQ(home->haveListToPick(), c.card);
        EXPECT_EQ(home->oneListTimerRunning(), c.card);
        EXPECT_EQ(home->moreListTimerRunning(), c.pickList);
        EXPECT_EQ(lastAlert(), QString());
        // The drop message is expected exactly for the two cases whose names contain " id", the
        // ones with an object id.
        EXPECT_EQ(logged("answer item 0 without a usable id dropped"),
                  std::string(c.what).find(" id") != std::string::npos);
        if (c.card) {
            EXPECT_EQ(home->orderID(), QStringLiteral("21"));
            EXPECT_EQ(mainLook(home), kOfferedLook);
            // At 375x667 the card's top is 667 − 150 − 280 = 237, and the pick list's top is 667 −
            // 130 − 324 = 213.
            EXPECT_EQ(FrameQuick::frame(home->oneListView()), QRectF(0, 667 - 150 - 280, 375, 280));
            EXPECT_FALSE(home->oneListView()->labelFail()->isVisible());
            EXPECT_TRUE(home->oneListView()->labelProj()->isVisible());
        }
        if (c.pickList) {
            EXPECT_EQ(home->moreListView()->listFrame(), QRectF(0, 667 - 130 - 324, 375, 324));
            EXPECT_EQ(home->moreListView()->mutableArray().size(), 3);
        }
        if (!c.card && !c.pickList) {
            EXPECT_EQ(mainLook(home), kOffDutyLook);
        }
        nav()->popToRootViewControllerAnimated(false);
        flushDeletes();
    }
}

// Off duty with an order on the card, one tap sends the duty change and the
// grab.
TEST_F(RepairHome, OneTapGoesOnDutyAndGrabs)
{
    s_service->answerJson(kOpenWork, R"({"status":0})");
    s_service->answerJson(kAcceptOrder, R"({"status":401,"msg":"订单已被抢走"})");
    auto *home = openHome(kOffDuty);
    offer(home, listOf(residence("31")));
    ASSERT_NE(home->oneListView(), nullptr);
    EXPECT_FALSE(home->workOrRelax());
    EXPECT_EQ(mainLook(home), kOfferedLook);

    // Set before the tap, so any open-order load after going on duty offers nothing new.
    s_service->answerJson(kRepairList, R"({"status":401,"list":null})");
    tap(home->buttonWorkingRelax());
    EXPECT_TRUE(home->workOrRelax());
    ASSERT_TRUE(waitFor(kOpenWork, 1));
    ASSERT_TRUE(waitFor(kAcceptOrder, 1));
    EXPECT_EQ(s_service->requestsTo(kOpenWork).at(0).field("is_line"), "1");
    EXPECT_EQ(s_service->requestsTo(kAcceptOrder).at(0).field("id"), "31");
    settle(home);
    // A 401 grab answer with a msg is a lost grab: the card stays and switches to its failure
    // labels.
    ASSERT_TRUE(spinUntil([&] { return home->oneListView() && home->oneListView()->labelFail()->isVisible(); }));
}

// Choosing, grabbing and the timers of the offers, on hand-moved time.
TEST_F(RepairHome, OffersGrabsAndTimers)
{
    // Two orders, the second with its own item, time and address, so a choice of the second row
    // can be told from the first.
    const std::string several =
        listOf(residence("41", "灯不亮") + "," + residence("42", "门锁坏了", 1709620200, "2栋101"));
    s_service->answerJson(kRepairList, R"({"status":401,"list":null})");
    auto *home = openHome(kOnDuty);

    {
        SCOPED_TRACE("choose in the pick list");
        offer(home, several);
        ApnsPickListView *list = home->moreListView();
        ASSERT_NE(list, nullptr);
        saveShot(m_window, QStringLiteral("repair-home-pick-list"));
        // IndexPath{0, 1} picks order 42. Choosing closes the list and stops its timer, then puts
        // that order on the grab card.
        list->didSelectRow(list->tableViewTemp(), IndexPath{0, 1});
        EXPECT_EQ(home->moreListView(), nullptr);
        EXPECT_FALSE(home->moreListTimerRunning());
        ASSERT_NE(home->oneListView(), nullptr);
        EXPECT_EQ(home->orderID(), QStringLiteral("42"));
        EXPECT_EQ(home->oneListView()->labelProj()->text(), QStringLiteral("个人住宅-门锁坏了"));
        EXPECT_TRUE(home->haveListToPick());
        EXPECT_EQ(mainLook(home), kOfferedLook);
        saveShot(m_window, QStringLiteral("repair-home-grab-card"));
    }
    {
        SCOPED_TRACE("the card left alone for 60 s");
        // One millisecond short of kOfferLifetimeMs the card is still there, and the last
        // millisecond removes it, so the lifetime is exact.
        Ticker::advance(OwnersRepairViewController::kOfferLifetimeMs - 1);
        EXPECT_NE(home->oneListView(), nullptr);
        Ticker::advance(1);
        EXPECT_EQ(home->oneListView(), nullptr);
        EXPECT_FALSE(home->haveListToPick());
        EXPECT_EQ(mainLook(home), kIdleDisabledLook);
    }
    {
        SCOPED_TRACE("the pick list left alone for 60 s; its close button only hides it");
        offer(home, several);
        ASSERT_NE(home->moreListView(), nullptr);
        tap(home->moreListView()->closeButton());
        flushDeletes();
        EXPECT_EQ(home->moreListView(), nullptr);
        // Hiding the list leaves its timer running; only the end of the lifetime clears the offer.
        EXPECT_TRUE(home->moreListTimerRunning());
        Ticker::advance(OwnersRepairViewController::kOfferLifetimeMs);
        EXPECT_FALSE(home->moreListTimerRunning());
        EXPECT_FALSE(home->haveListToPick());
    }
    {
        SCOPED_TRACE("the card's close button");
        offer(home, listOf(residence("43")));
        ASSERT_NE(home->oneListView(), nullptr);
        tap(home->oneListView()->closeButton());
        flushDeletes();
        EXPECT_EQ(home->oneListView(), nullptr);
        EXPECT_FALSE(home->oneListTimerRunning());
        EXPECT_FALSE(home->haveListToPick());
        EXPECT_EQ(mainLook(home), kIdleDisabledLook);
        // The next single offer enables the button again.
        offer(home, listOf(residence("44")));
        EXPECT_EQ(mainLook(home), kOfferedLook);
    }
    {
        SCOPED_TRACE("a lost grab: the failure card for 3 s");
        SystemSounds::clearHistory();
        s_service->answerJson(kAcceptOrder, R"({"status":401,"msg":"订单已被抢走"})");
        // A lost grab raises no alert. The card shows its failure labels, and the main button's
        // title and fill go back to idle while the card stays for kFailureLifetimeMs.
        tapAndSettle(home, home->buttonWorkingRelax());
        ASSERT_NE(home->oneListView(), nullptr);
        EXPECT_TRUE(home->oneListView()->labelFail()->isVisible());
        EXPECT_TRUE(home->oneListView()->labelFailTips()->isVisible());
        EXPECT_FALSE(home->oneListView()->labelProj()->isVisible());
        EXPECT_EQ(home->buttonWorkingRelax()->title(), QStringLiteral("接单"));
        EXPECT_EQ(home->buttonWorkingRelax()->fill(), RepairLook::idleGrey());
        EXPECT_FALSE(home->haveListToPick());
        EXPECT_EQ(sounds(), (QStringList{"PickListFail.wav", "PickListFail.wav", "vibrate"}));
        saveShot(m_window, QStringLiteral("repair-home-failure-card"));
        Ticker::advance(OwnersRepairViewController::kFailureLifetimeMs);
        EXPECT_EQ(home->oneListView(), nullptr);
        EXPECT_FALSE(home->oneListTimerRunning());
    }
    {
        SCOPED_TRACE("refused grabs say why");
        struct Refusal
        {
            fake::Reply reply;
            QString alert;
        };
        // Other statuses, a null answer and a transport failure alert instead, and they keep the
        // card and the offer so the worker can try again.
        for (const Refusal &r :
             {Refusal{{200, "application/json", R"({"status":9,"msg":"不在服务区域"})"}, "提示/不在服务区域/确定"},
              Refusal{{200, "application/json", "null"}, "提示//确定"},
              Refusal{{500, "text/plain", ""}, "提示/获取订单列表失败/确定"}}) {
            AlertService::instance().closeAllForTesting();
            // A new offer per refusal, so each refusal meets a card in the same state.
            offer(home, listOf(residence("45")));
            s_service->answer(kAcceptOrder, r.reply);
            tapAndSettle(home, home->buttonWorkingRelax());
            EXPECT_EQ(lastAlert(), r.alert);
            EXPECT_NE(home->oneListView(), nullptr);
            EXPECT_TRUE(home->haveListToPick());
        }
        AlertService::instance().closeAllForTesting();
    }
    {
        SCOPED_TRACE("a won grab: toast, sounds, my orders");
        SystemSounds::clearHistory();
        offer(home, listOf(residence("46")));
        s_service->answerJson(kAcceptOrder, R"({"status":0,"msg":"抢单成功"})");
        tapAndSettle(home, home->buttonWorkingRelax());
        EXPECT_EQ(home->oneListView(), nullptr);
        EXPECT_FALSE(home->oneListTimerRunning());
        EXPECT_FALSE(home->haveListToPick());
        EXPECT_EQ(sounds(), (QStringList{"PickListSucceed.wav", "PickListSucceed.wav", "vibrate"}));
        // Exactly one toast on the navigation view, its text matching the answer's msg.
        const auto toasts = nav()->findChildren<TarnShowView *>();
        ASSERT_EQ(toasts.size(), 1);
        EXPECT_EQ(toasts.first()->labelTS()->text(), QStringLiteral("抢单成功"));
        EXPECT_NE(qobject_cast<MyListViewController *>(nav()->topViewController()), nullptr);
    }
}

// "收工", "查看更多" and my orders each close the offers; only my orders
// drops the offer itself.
TEST_F(RepairHome, OtherButtonsCloseTheOffers)
{
    // pushed is the class name expected on top after the tap. offerStands says whether a single
    // card's offer survives being closed.
    struct Case
    {
        const char *what;
        int tag;
        const char *pushed; // nullptr: stays
        bool offerStands;
    };
    const Case cases[] = {{"收工", OwnersRepairViewController::kTagRelax, nullptr, false},
                          {"查看更多", OwnersRepairViewController::kTagCheckMore, "CheckMoreViewController", true},
                          {"my orders", OwnersRepairViewController::kTagMyList, "MyListViewController", false}};
    s_service->answerJson(kOpenWork, R"({"status":0})");
    for (const Case &c : cases) {
        for (bool severalOrders : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (severalOrders ? ", pick list" : ", grab card"));
            s_service->answerJson(kRepairList, R"({"status":401,"list":null})");
            auto *home = openHome(kOnDuty);
            offer(home, severalOrders ? listOf(residence("51") + "," + residence("52")) : listOf(residence("51")));
            QWidget *button = c.tag == OwnersRepairViewController::kTagRelax       ? home->buttonRelax()
                              : c.tag == OwnersRepairViewController::kTagCheckMore ? home->buttonCheckMore()
                                                                                   : home->buttonMyList();
            tapAndSettle(home, button);
            flushDeletes();
            EXPECT_EQ(home->oneListView(), nullptr);
            EXPECT_EQ(home->moreListView(), nullptr);
            EXPECT_FALSE(home->oneListTimerRunning());
            EXPECT_FALSE(home->moreListTimerRunning());
            // Only check-more with a single card leaves the offer grabbable; every button drops
            // the offers of a pick list.
            EXPECT_EQ(home->haveListToPick(), c.offerStands && !severalOrders);
            ViewController *top = nav()->topViewController();
            if (c.pushed) {
                EXPECT_STREQ(top->metaObject()->className(), c.pushed);
            } else {
                EXPECT_EQ(top, home);
            }
            nav()->popToRootViewControllerAnimated(false);
            flushDeletes();
        }
    }
}

// Back from "查看更多": the duty status loads again; the closed card's order
// is still grabbed by the main button until a reload replaces it.
TEST_F(RepairHome, ComingBackLoadsAgainAndTheOfferStands)
{
    s_service->answerJson(kRepairList, R"({"status":401,"list":null})");
    auto *home = openHome(kOffDuty);
    offer(home, listOf(residence("61")));
    tapAndSettle(home, home->buttonCheckMore());
    ASSERT_NE(qobject_cast<CheckMoreViewController *>(nav()->topViewController()), nullptr);
    // One duty status load so far; coming back must start a second one.
    EXPECT_EQ(requestCount(kWyInit), 1u);
    nav()->popViewControllerAnimated(false);
    ASSERT_TRUE(waitFor(kWyInit, 2));
    settle(home);
    EXPECT_TRUE(home->haveListToPick());
    s_service->answerJson(kAcceptOrder, R"({"status":2,"msg":"x"})");
    s_service->answerJson(kOpenWork, R"({"status":0})");
    // Still off duty with the kept offer, so the tap sends both the duty change and the grab of
    // order 61.
    tapAndSettle(home, home->buttonWorkingRelax());
    ASSERT_TRUE(waitFor(kAcceptOrder, 1));
    EXPECT_EQ(s_service->requestsTo(kAcceptOrder).at(0).field("id"), "61");
}

// Answers and timers that come after the screen has left the stack.
TEST_F(RepairHome, LateAnswersAndTimersAfterLeaving)
{
    s_service->answerJson(kRepairList, listOf(residence("71")));
    auto *home = openHome(kOffDuty);
    NotificationCenter::defaultCenter().post(OwnersRepairViewController::kNotification, QStringLiteral("CHAT"));
    ASSERT_TRUE(waitFor(kRepairList, 1));
    settle(home);
    ASSERT_NE(home->oneListView(), nullptr);

    // A grab on its way while the worker leaves.
    s_service->answer(kAcceptOrder, fake::Reply{200, "application/json", R"({"status":401})", 150});
    s_service->answer(kOpenWork, fake::Reply{500, "text/plain", "", 150});
    tap(home->buttonWorkingRelax());
    // QPointer turns null when the controller is deleted, which proves the answers below meet no
    // screen.
    QPointer<OwnersRepairViewController> gone(home);
    nav()->popToRootViewControllerAnimated(false);
    flushDeletes();
    ASSERT_TRUE(gone.isNull());
    // Waits up to 60 s for both late answers to arrive.
    ASSERT_TRUE(spinUntil([] { return ZepHttpRequest::requestsOnTheirWay() == 0; }, 60000))
        << "the late answers did not come";
    // Advancing a full offer lifetime lets any offer timer still set run out.
    Ticker::advance(OwnersRepairViewController::kOfferLifetimeMs);
    // No alert from the failed duty change, no screen pushed by the grab answer, and no observer
    // left for the new-order notification.
    EXPECT_EQ(lastAlert(), QString());
    EXPECT_EQ(nav()->viewControllers().size(), 1);
    EXPECT_EQ(NotificationCenter::defaultCenter().observerCount(OwnersRepairViewController::kNotification), 0);
}

}
