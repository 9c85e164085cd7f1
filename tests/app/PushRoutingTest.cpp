/*
 * Table-driven tests of how the delegate routes a remote notification. Routing depends on the
 * `pjson` field, the screen on top of the navigation stack, and whether the app is active or in
 * the background. Each route case fixes the sounds played, the local notifications scheduled, the
 * notification-center events posted, the alert opened and whether open orders are fetched. A
 * second table checks what answering each alert does to the stack. Further tests cover identical
 * alerts merging in `AlertService` and the order list adding and dropping its observers.
 */
#include "AppTestSupport.h"

#include "chat/ChatListViewController.h"
#include "chat/ChatViewController.h"
#include "repair/MyListViewController.h"
#include "repair/OwnersRepairViewController.h"
#include "repair/VornListDetailViewController.h"
#include "viewkit/NavigationController.h"

#include <QJsonArray>

using namespace app_test;

namespace {

enum class Top { Hub, RepairHome, OrderDetail, OrderList, ChatList, Chat };

// `Hub` returns null, so nothing is pushed and the launched root stays on top. The final return
// covers values outside the enum.
ViewController *screenFor(Top top)
{
    switch (top) {
    case Top::Hub:
        return nullptr;
    case Top::RepairHome:
        return new OwnersRepairViewController;
    case Top::OrderDetail:
        return new VornListDetailViewController;
    case Top::OrderList:
        return new MyListViewController;
    case Top::ChatList:
        return new ChatListViewController;
    case Top::Chat:
        return new ChatViewController;
    }
    return nullptr;
}

// An event's name and object, compared by `QVariant` equality against what the recorder saw.
struct ExpectedEvent
{
    QString name;
    QVariant object;
};

// `sounds` lists the sounds in play order. `events` lists the posts in order. `loadsOpenOrders`
// says whether the delegate itself fetches the order list and shows a banner.
struct RouteCase
{
    const char *what;
    QJsonValue pjson; // text, or another JSON value as a hostile sender might put it
    Top top;
    bool active;
    QStringList sounds;
    int scheduled; // new-order local notifications
    QList<ExpectedEvent> events;
    int alertTag; // 0: no alert
    bool loadsOpenOrders;
};

QString text(const QJsonObject &o)
{
    // Compact JSON text, so `pjson` arrives as text as most cases expect.
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// The new-order sound plays twice, then a vibration.
const QStringList kNewOrderSounds{"HaveNewListPick.wav", "HaveNewListPick.wav", "vibrate"};
const QStringList kAlertSounds{"vibrate", "1007"};
// `kChat` carries `unread` as text and `kRingingChat` as a number; the forwarded event object
// keeps only `unread` and `f_id`, with their types as sent.
const QJsonObject kChat{{"type", 3}, {"unread", "12"}, {"f_id", "77"}, {"msg", "你好"}};
const QJsonObject kRingingChat{{"type", 7}, {"unread", 4}, {"f_id", "9"}};

// A new order (type 2, tag 0) plays sounds when active or schedules 61 local notifications in the
// background. It loads orders unless a repair home is on top, which gets an event instead. Tag 109
// always opens an alert. Tag 202 needs a usable `str`, or the push is dropped. A `pjson` that is
// unreadable, an array or not text posts a refresh event chosen by the screen on top.
const RouteCase kRoutes[] = {
    {"new order, active, hub on top", text({{"type", 2}, {"tag", 0}}), Top::Hub, true, kNewOrderSounds, 0, {}, 0, true},
    {"new order, active, repair home on top",
     text({{"type", 2}, {"tag", 0}}),
     Top::RepairHome,
     true,
     kNewOrderSounds,
     0,
     {{"OwnersRepairViewController", QStringLiteral("CHAT")}},
     0,
     false},
    {"new order, background, hub on top", text({{"type", 2}, {"tag", 0}}), Top::Hub, false, {}, 61, {}, 0, true},
    {"new order, background, repair home on top",
     text({{"type", 2}, {"tag", 0}}),
     Top::RepairHome,
     false,
     {},
     61,
     {{"OwnersRepairViewController", QStringLiteral("CHAT")}},
     0,
     false},
    {"new order, active, order detail on top",
     text({{"type", 2}, {"tag", 0}}),
     Top::OrderDetail,
     true,
     kNewOrderSounds,
     0,
     {},
     0,
     true},
    {"order cancelled, active", text({{"type", 2}, {"tag", 109}}), Top::Hub, true, kAlertSounds, 0, {}, 109, false},
    {"order cancelled, background, order list on top",
     text({{"type", 2}, {"tag", 109}}),
     Top::OrderList,
     false,
     kAlertSounds,
     0,
     {},
     109,
     false},
    {"type and tag as text", text({{"type", "2"}, {"tag", "109"}}), Top::Hub, true, kAlertSounds, 0, {}, 109, false},
    {"owner's message, hub on top",
     text({{"type", 2}, {"tag", 202}, {"str", "88"}}),
     Top::Hub,
     false,
     kAlertSounds,
     0,
     {},
     202,
     false},
    {"owner's message, an order detail on top",
     text({{"type", 2}, {"tag", 202}, {"str", "88"}}),
     Top::OrderDetail,
     true,
     kAlertSounds,
     0,
     {{"VornListDetailViewController", QVariant()}},
     0,
     false},
    // "查看" would open an order without an id: such a push is dropped.
    {"owner's message with an object for its order id",
     text({{"type", 2}, {"tag", 202}, {"str", QJsonObject{{"id", 88}}}}),
     Top::Hub,
     true,
     {},
     0,
     {},
     0,
     false},
    {"owner's message with an empty order id",
     text({{"type", 2}, {"tag", 202}, {"str", " "}}),
     Top::Hub,
     true,
     {},
     0,
     {},
     0,
     false},
    {"repair event of another tag", text({{"type", 2}, {"tag", 5}}), Top::Hub, true, {}, 0, {}, 0, false},
    {"ringing chat, active, hub on top",
     text(kRingingChat),
     Top::Hub,
     true,
     kAlertSounds,
     0,
     {{"ViewControllerRefreshMessage", QJsonObject{{"unread", 4}, {"f_id", "9"}}}},
     0,
     false},
    {"ringing chat, background, hub on top",
     text(kRingingChat),
     Top::Hub,
     false,
     {},
     0,
     {{"ViewControllerRefreshMessage", QJsonObject{{"unread", 4}, {"f_id", "9"}}}},
     0,
     false},
    {"ringing chat, active, conversation list on top",
     text(kRingingChat),
     Top::ChatList,
     true,
     kAlertSounds,
     0,
     {{"ChatListViewControllerRefreshMessage", QVariant()}},
     0,
     false},
    {"chat, active, conversation on top",
     text(kChat),
     Top::Chat,
     true,
     {},
     0,
     {{"ChatViewControllerRefreshMessage", kChat}},
     0,
     false},
    {"chat, repair home on top",
     text(kChat),
     Top::RepairHome,
     true,
     {},
     0,
     {{"ViewControllerRefreshMessage", QJsonObject{{"unread", "12"}, {"f_id", "77"}}}},
     0,
     false},
    {"chat without f_id",
     text({{"type", 1}, {"unread", "2"}}),
     Top::Hub,
     true,
     {},
     0,
     {{"ViewControllerRefreshMessage", QJsonObject{{"unread", "2"}}}},
     0,
     false},
    {"chat with unread as an object",
     text({{"type", 1}, {"unread", QJsonObject{{"x", 1}}}, {"f_id", "5"}}),
     Top::Hub,
     true,
     {},
     0,
     {{"ViewControllerRefreshMessage", QJsonObject{{"f_id", "5"}}}},
     0,
     false},
    {"pjson that does not parse",
     QStringLiteral("{\"type\":2,\"tag\":0"),
     Top::Hub,
     true,
     {},
     0,
     {{"ViewControllerRefreshMessage", QJsonObject()}},
     0,
     false},
    {"pjson not text",
     QJsonObject{{"type", 2}, {"tag", 0}},
     Top::Hub,
     true,
     {},
     0,
     {{"ViewControllerRefreshMessage", QJsonObject()}},
     0,
     false},
    {"pjson an array",
     QStringLiteral("[2,0]"),
     Top::ChatList,
     true,
     {},
     0,
     {{"ChatListViewControllerRefreshMessage", QVariant()}},
     0,
     false},
    {"pjson unparseable, conversation on top",
     QStringLiteral("oops"),
     Top::Chat,
     true,
     {},
     0,
     {{"ChatViewControllerRefreshMessage", QVariant()}},
     0,
     false},
};

class PushRouting : public DelegateFixture, public ::testing::WithParamInterface<RouteCase>
{};

TEST_P(PushRouting, SoundsNotificationsEventsAlertsAndRequests)
{
    const RouteCase &c = GetParam();
    // The canned answer holds one order, so a fetch that is expected to happen ends with a banner.
    service.answerJson(
        "index.php/Repair/getRepairList",
        R"({"status":0,"list":[{"id":"1","type":1,"bxname":"水管","ordertime":1700000000,"serviceadd":"1栋"}]})");
    launch();
    if (ViewController *screen = screenFor(c.top))
        delegate->nav()->pushViewController(screen, false);
    // The app state is set after the screen is pushed and before the notification arrives.
    if (c.active)
        delegate->applicationDidBecomeActive();
    else
        delegate->applicationDidEnterBackground();

    EventRecorder recorder;
    const int handledBefore = push.handledCountForTesting();
    int completions = 0;
    // The completion counts `NewData` results; every case, including dropped pushes, expects
    // exactly one.
    delegate->didReceiveRemoteNotification(
        QJsonObject{{"aps", QJsonObject{{"alert", "x"}}}, {"pjson", c.pjson}},
        [&](AppDelegate::FetchResult r) { completions += r == AppDelegate::FetchResult::NewData; });

    // Every notification, including a dropped one, raises the push client's handled count by one.
    EXPECT_EQ(push.handledCountForTesting(), handledBefore + 1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(sounds, c.sounds);

    const QList<LocalNotification> pending = notifications.pending();
    ASSERT_EQ(pending.size(), c.scheduled);
    // Fire dates fall at 0, 2, 4 … seconds from now, so the 61st notification (i = 60) fires 120 s
    // later.
    for (int i = 0; i < pending.size(); ++i) {
        EXPECT_EQ(Clock::now().secsTo(pending[i].fireDate), 2 * i);
        EXPECT_EQ(pending[i].soundName, QStringLiteral("HaveNewListPick.wav"));
        EXPECT_EQ(pending[i].userInfo, (QJsonObject{{"key", "1"}}));
    }

    ASSERT_EQ(recorder.events.size(), c.events.size());
    for (int i = 0; i < c.events.size(); ++i) {
        EXPECT_EQ(recorder.events[i].name, c.events[i].name);
        EXPECT_EQ(recorder.events[i].object, c.events[i].object) << recorder.events[i].object.toString().toStdString();
    }

    const auto alerts = AlertService::instance().openAlerts();
    // With `alertTag` 0 no alert may be open; otherwise exactly one, with an empty title.
    if (c.alertTag == 0) {
        EXPECT_TRUE(alerts.isEmpty());
    } else {
        ASSERT_EQ(alerts.size(), 1);
        const Alert &a = alerts.first().alert;
        EXPECT_EQ(a.tag, c.alertTag);
        EXPECT_TRUE(a.title.isEmpty());
        if (c.alertTag == 109) {
            EXPECT_EQ(a.message, QStringLiteral("您的订单已取消"));
            EXPECT_EQ(a.buttons, QStringList{"确定"});
        } else {
            EXPECT_EQ(a.message, QStringLiteral("收到业主消息"));
            EXPECT_EQ(a.buttons, (QStringList{"取消", "查看"}));
            // The `str` of tag 202 is kept as `listDetailID` for the view button.
            EXPECT_EQ(delegate->listDetailID(), QStringLiteral("88"));
        }
    }

    if (c.loadsOpenOrders) {
        // The delegate's own fetch is a single request with `mid` 101, `page` 0 and `eid` 8.
        ASSERT_TRUE(spinUntil([&] { return delegate->topView() != nullptr; }));
        const auto requests = service.requestsTo("index.php/Repair/getRepairList");
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].field("mid"), "101");
        EXPECT_EQ(requests[0].field("page"), "0");
        EXPECT_EQ(requests[0].field("eid"), "8");
        EXPECT_EQ(requests[0].path, "/index.php/Repair/getRepairList");
    } else {
        // Nothing to wait for: give a wrongly sent request time to arrive.
        QElapsedTimer t;
        t.start();
        // A repair home on top reloads the open orders itself, on the event.
        const bool homeReloads =
            !c.events.isEmpty() && c.events[0].name == QStringLiteral("OwnersRepairViewController");
        // The wait lasts at least 100 ms, and when the home reloads, until its request arrives.
        spinUntil([&] {
            return t.elapsed() > 100 && (!homeReloads || !service.requestsTo("index.php/Repair/getRepairList").empty());
        });
        EXPECT_EQ(service.requestsTo("index.php/Repair/getRepairList").size(), homeReloads ? 1u : 0u);
        EXPECT_EQ(delegate->topView(), nullptr);
    }
}

// Each non-alphanumeric character of `what` becomes an underscore, e.g. "order cancelled, active"
// → "order_cancelled__active". The cast to unsigned char keeps `isalnum` defined for every byte.
INSTANTIATE_TEST_SUITE_P(Table, PushRouting, ::testing::ValuesIn(kRoutes), [](const auto &info) {
    std::string name;
    for (const char *p = info.param.what; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

// What closing each push alert does, by the screen on top.
struct AlertCase
{
    const char *what;
    int tag;
    Top top;
    int button;
    const char *pushedClass; // nullptr: the stack stays as it was
    bool postsOrderListReload;
};

// A cancellation with the order list on top reloads it in place; elsewhere it pushes a
// `MyListViewController`. For an owner's message, "view" pushes the detail and "cancel" leaves the
// stack alone.
const AlertCase kAlerts[] = {
    {"cancelled, order list on top", 109, Top::OrderList, 0, nullptr, true},
    {"cancelled, hub on top", 109, Top::Hub, 0, "MyListViewController", false},
    {"cancelled, order detail on top", 109, Top::OrderDetail, 0, "MyListViewController", false},
    {"owner's message, view", 202, Top::Hub, 1, "VornListDetailViewController", false},
    {"owner's message, cancel", 202, Top::Hub, 0, nullptr, false},
};

class PushAlerts : public DelegateFixture, public ::testing::WithParamInterface<AlertCase>
{};

TEST_P(PushAlerts, ClosingTheAlert)
{
    const AlertCase &c = GetParam();
    launch();
    if (ViewController *screen = screenFor(c.top))
        delegate->nav()->pushViewController(screen, false);
    // The depth is taken after the chosen screen is pushed, so a pushed screen shows as exactly
    // one more.
    const int depth = delegate->nav()->viewControllers().size();
    EventRecorder recorder;
    LogLines log;

    const QJsonObject pjson =
        c.tag == 109 ? QJsonObject{{"type", 2}, {"tag", 109}} : QJsonObject{{"type", 2}, {"tag", 202}, {"str", 4521}};
    delegate->didReceiveRemoteNotification(notificationWith(pjson));
    // `answerLast` returns true only if an alert was open to answer.
    ASSERT_TRUE(AlertService::instance().answerLast(c.button));

    ViewController *top = delegate->nav()->topViewController();
    if (c.pushedClass) {
        ASSERT_EQ(delegate->nav()->viewControllers().size(), depth + 1);
        EXPECT_STREQ(top->metaObject()->className(), c.pushedClass);
        if (auto *detail = qobject_cast<VornListDetailViewController *>(top)) {
            EXPECT_EQ(detail->listID(), QStringLiteral("4521"));
        }
    } else {
        EXPECT_EQ(delegate->nav()->viewControllers().size(), depth);
    }
    if (c.postsOrderListReload) {
        ASSERT_EQ(recorder.events.size(), 1);
        EXPECT_EQ(recorder.events[0].name, QStringLiteral("MyListOrderViewControllerNotification"));
        // The reload path also writes this log line.
        EXPECT_TRUE(log.lines.contains(QStringLiteral("这是详情界面")));
    } else {
        EXPECT_TRUE(recorder.events.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Table, PushAlerts, ::testing::ValuesIn(kAlerts), [](const auto &info) {
    std::string name;
    for (const char *p = info.param.what; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

// Forty identical pushes are one alert on screen and one waiting: the lists
// reload twice, not forty times.
TEST_F(DelegateFixture, IdenticalPushAlertsMergeIntoOne)
{
    launch();
    auto *list = new MyListViewController;
    delegate->nav()->pushViewController(list, false);
    EventRecorder recorder;
    // Forty identical pushes leave two open alerts, one shown and one waiting. Answering both
    // closes everything and posts two reload events.
    for (int i = 0; i < 40; ++i)
        delegate->didReceiveRemoteNotification(notificationWith(QJsonObject{{"type", 2}, {"tag", 109}}));
    EXPECT_EQ(AlertService::instance().openAlerts().size(), 2);
    ASSERT_TRUE(AlertService::instance().answerLast(0));
    ASSERT_TRUE(AlertService::instance().answerLast(0));
    EXPECT_TRUE(AlertService::instance().openAlerts().isEmpty());
    EXPECT_EQ(recorder.events.size(), 2);
    // A different alert still waits its turn.
    delegate->didReceiveRemoteNotification(notificationWith(QJsonObject{{"type", 2}, {"tag", 109}}));
    // After one cancellation alert, three identical owner's messages merge into one, giving two
    // open alerts in all.
    for (int i = 0; i < 3; ++i)
        delegate->didReceiveRemoteNotification(notificationWith(QJsonObject{{"type", 2}, {"tag", 202}, {"str", "7"}}));
    EXPECT_EQ(AlertService::instance().openAlerts().size(), 2);
    // `AlertService` is a shared instance, so its alerts are closed to keep them out of later
    // tests.
    AlertService::instance().closeAllForTesting();
}

TEST_F(DelegateFixture, EveryOrderListTabReloadsAfterACancelledOrder)
{
    launch();
    auto *list = new MyListViewController;
    delegate->nav()->pushViewController(list, false);
    // Pushing the list registers three observers of the reload event.
    ASSERT_EQ(
        NotificationCenter::defaultCenter().observerCount(QStringLiteral("MyListOrderViewControllerNotification")), 3);
    delegate->nav()->popViewControllerAnimated(false);
    // The observers may be removed only after the popped list is deleted, so the test waits for
    // the count to reach zero.
    spinUntil([] {
        return NotificationCenter::defaultCenter().observerCount(
                   QStringLiteral("MyListOrderViewControllerNotification")) == 0;
    });
    EXPECT_EQ(
        NotificationCenter::defaultCenter().observerCount(QStringLiteral("MyListOrderViewControllerNotification")), 0);
}

}
