/*
 * Drives the app delegate end to end, and the banner view directly, to check the new-order banner.
 * A pushed payload or a direct `loadPushListData` call fetches open orders from the sample service
 * and lays an `ApnsTopView` over the window. A second fetch replaces it, and a tap or the banner's
 * lifetime removes it. Some answers show a toast instead of a banner. Each delegate test calls
 * `launch()` first and uses `spinUntil` to let queued main-thread work finish before checking. The
 * last test feeds `refreshViewAfterGetList` a table of answers and compares the three labels.
 */
#include "AppTestSupport.h"
#include "support/TestSupport.h"

#include "account/VornFirstViewController.h"
#include "device/Clock.h"
#include "repair/ApnsTopView.h"
#include "repair/OwnersRepairViewController.h"
#include "ui/FrameQuick.h"
#include "ui/TarnShowView.h"
#include "ui/TarnTool.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/NavigationController.h"
#include "viewkit/PlainButton.h"

#include <QJsonArray>
#include <QLabel>
#include <QMouseEvent>

using namespace app_test;

namespace {

// A touch as the window system delivers it: press and release at `at`.
void tap(QWidget *widget, const QPoint &at)
{
    const QPointF local(at);
    const QPointF global(widget->mapToGlobal(at));
    // The press gives both local and mapped global positions. The release reports `NoButton` as
    // the buttons still held, as a real click does.
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

// Only visible banners are returned, in `findChildren` order, so a hidden banner awaiting deletion
// is not counted.
QList<ApnsTopView *> bannersOn(QWidget *window)
{
    QList<ApnsTopView *> shown;
    for (ApnsTopView *b : window->findChildren<ApnsTopView *>())
        if (b->isVisible())
            shown.append(b);
    return shown;
}

// `quorvel --push` while the hub is on top: the payload crosses the real
// local socket to the delegate's push client, the open orders come from the
// sample service, and the banner lies over the window.
TEST_F(DelegateFixture, PushedNewOrderWhileTheHubIsOnTopShowsTheBanner)
{
    service.loadSampleData();
    // An empty factory makes `launch` build the app's own root, which is then expected to be
    // `VornFirstViewController`.
    services.makeRootViewController = {}; // the real hub
    launch();
    // The payload is sent only once the push client reports that it is receiving on its socket.
    ASSERT_TRUE(spinUntil([&] { return push.isReceiving(); }));
    ASSERT_TRUE(delegate->nav()->topIs<VornFirstViewController>());

    QString error;
    // `pjson` is JSON text nested inside the outer object; type 2 with tag 0 is the pair the
    // routing table treats as a new order.
    const QByteArray payload = R"({"aps":{"alert":"您有新的订单","sound":"default"},"pjson":"{\"type\":2,\"tag\":0}"})";
    ASSERT_TRUE(PushClient::sendPayload(payload, &error, push.socketName())) << error.toStdString();
    ASSERT_TRUE(spinUntil([&] { return delegate->topView() != nullptr; }));

    ApnsTopView *banner = delegate->topView();
    EXPECT_EQ(banner->parentWidget(), delegate->window());
    EXPECT_TRUE(banner->isVisible());
    // The banner spans the whole display, from the origin to `DisplaySize::size()`.
    EXPECT_EQ(FrameQuick::frame(banner), QRectF(QPointF(0, 0), DisplaySize::size()));
    EXPECT_EQ(banner->labelProj()->text(), QStringLiteral("厨房水管漏水"));
    EXPECT_EQ(banner->labelAdress()->text(), QStringLiteral("阳光花园3栋2单元801"));
    EXPECT_FALSE(banner->labelTime()->text().isEmpty());
    // The fetch that filled the banner carried `mid` 101 in its first request.
    EXPECT_EQ(service.requestsTo("index.php/Repair/getRepairList").at(0).field("mid"), "101");
    testsupport::saveShot(delegate->window(), QStringLiteral("new-order-banner"));

    // A tap on the band opens a new repair home and removes the banner.
    tap(banner->button(), QPoint(100, 40));
    auto *repair = qobject_cast<OwnersRepairViewController *>(delegate->nav()->topViewController());
    ASSERT_NE(repair, nullptr);
    EXPECT_EQ(repair->comeFromWhere(), QStringLiteral("comeFromApnsTopView"));
    EXPECT_TRUE(bannersOn(delegate->window()).isEmpty());
}

TEST_F(DelegateFixture, ASecondNewOrderReplacesTheBanner)
{
    service.answerJson("index.php/Repair/getRepairList", R"({"status":0,"list":[]})");
    launch();
    delegate->loadPushListData();
    ASSERT_TRUE(spinUntil([&] { return delegate->topView() != nullptr; }));
    // `QPointer` turns null if the first banner is deleted, so the wait below ends whether it is
    // replaced or deleted.
    QPointer<ApnsTopView> first = delegate->topView();
    delegate->loadPushListData();
    ASSERT_TRUE(spinUntil([&] { return delegate->topView() != first; }));
    // Exactly one visible banner remains, and it is the newer one.
    EXPECT_EQ(bannersOn(delegate->window()), QList<ApnsTopView *>{delegate->topView()});

    // Thirty seconds later the banner closes itself.
    Ticker::advance(ApnsTopView::kLifetimeMs - 1);
    EXPECT_EQ(bannersOn(delegate->window()).size(), 1);
    Ticker::advance(1);
    EXPECT_TRUE(bannersOn(delegate->window()).isEmpty());
}

TEST_F(DelegateFixture, OrderAlreadyTakenShowsTheToastAndOtherAnswersNothing)
{
    struct Case
    {
        const char *answer;
        bool toast;
    };
    // A status of 401, as a number or as text, gives the toast. Another status, a non-object body
    // or an empty body gives nothing, and no case gives a banner.
    const Case cases[] = {{R"({"status":401,"msg":"","list":null})", true},
                          {R"({"status":"401"})", true},
                          {R"({"status":1,"msg":"错误"})", false},
                          {R"([1,2])", false},
                          {"", false}};
    launch();
    for (const Case &c : cases) {
        // Clearing the requests makes the wait below see only this round's request.
        service.clearRequests();
        service.answerJson("index.php/Repair/getRepairList", c.answer);
        delegate->loadPushListData();
        ASSERT_TRUE(spinUntil([&] { return !service.requestsTo("index.php/Repair/getRepairList").empty(); }));
        // The answer is handled on the main thread once it has arrived; with
        // no banner expected, a moment shows that none comes.
        QElapsedTimer t;
        t.start();
        // With a toast expected, the wait ends when it appears; without one, it ends after 150 ms.
        spinUntil([&] {
            return !delegate->nav()->findChildren<TarnShowView *>().isEmpty() || (!c.toast && t.elapsed() > 150);
        });
        const auto toasts = delegate->nav()->findChildren<TarnShowView *>();
        EXPECT_EQ(toasts.size(), c.toast ? 1 : 0) << c.answer;
        if (c.toast) {
            EXPECT_EQ(toasts.first()->labelTS()->text(), QStringLiteral("订单已经被抢走"));
        }
        EXPECT_EQ(delegate->topView(), nullptr) << c.answer;
        // The clock passes the toast's lifetime and the deferred deletes are flushed, so the next
        // case starts with no toast under the navigation controller.
        Ticker::advance(TarnShowView::kLifetimeMs);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// `timeShown` is whether the time label is visible; `third` is the text expected in the address
// label.
struct BannerCase
{
    const char *what;
    QJsonObject answer;
    QString title;
    bool timeShown;
    QString time;
    QString third;
};

TEST(ApnsTopViewTest, ShowsTheFirstOrderOfTheList)
{
    // A fixed clock keeps `timeToString` stable. It is reset at the end so later tests read the
    // real time.
    Clock::setNowForTesting(QDateTime(QDate(2024, 3, 5), QTime(1, 0), Qt::UTC)); // 09:00 in Shanghai
    // The order's `ordertime` is `due` plus 0.7 s, yet the expected text is `timeToString(due)`,
    // so the fraction does not change the shown time.
    const double due = QDateTime(QDate(2024, 3, 5), QTime(6, 30), Qt::UTC).toSecsSinceEpoch();
    const QJsonObject residence{
        {"id", "1"},        {"type", 1}, {"bxname", "灯不亮"}, {"ordertime", due + 0.7}, {"serviceadd", "2栋101"},
        {"content", "客厅"}};
    // Only the first list entry is shown. Type 2 gets a fixed title, hides the time and shows
    // `content` third. Nulls, an empty or null list, or a missing id leave the labels empty with
    // the time still visible.
    const BannerCase cases[] = {
        {"residence",
         {{"status", 0}, {"list", QJsonArray{residence, QJsonObject{{"bxname", "second"}}}}},
         "灯不亮",
         true,
         TarnTool::timeToString(due),
         "2栋101"},
        {"public area",
         {{"list", QJsonArray{QJsonObject{{"id", "2"}, {"type", 2}, {"bxname", "x"}, {"content", "电梯故障"}}}}},
         "公区报修",
         false,
         "",
         "电梯故障"},
        {"nulls",
         {{"list",
           QJsonArray{QJsonObject{{"id", "4"}, {"type", 1}, {"bxname", QJsonValue()}, {"ordertime", QJsonValue()}}}}},
         "",
         true,
         "",
         ""},
        {"empty list", {{"list", QJsonArray{}}}, "", true, "", ""},
        // An order without an id is never offered: the banner stays empty.
        {"no id", {{"list", QJsonArray{QJsonObject{{"type", 2}, {"content", "电梯故障"}}}}}, "", true, "", ""},
        {"null list", {{"list", QJsonValue()}}, "", true, "", ""},
        {"markup stays text",
         {{"list", QJsonArray{QJsonObject{{"id", "3"}, {"type", 1}, {"bxname", "<b>x</b>"}}}}},
         "<b>x</b>",
         true,
         "",
         ""},
    };
    for (const BannerCase &c : cases) {
        QWidget host;
        // The host owns the banner, so each iteration's banner is deleted with its host.
        auto *banner = new ApnsTopView(QRectF(0, 0, 375, 667), &host);
        banner->refreshViewAfterGetList(c.answer);
        // The host is shown before the checks because `isVisible` is false while any ancestor is
        // hidden.
        host.show();
        EXPECT_EQ(banner->labelProj()->text(), c.title) << c.what;
        EXPECT_EQ(banner->labelTime()->isVisible(), c.timeShown) << c.what;
        EXPECT_EQ(banner->labelTime()->text(), c.time) << c.what;
        EXPECT_EQ(banner->labelAdress()->text(), c.third) << c.what;
        // Plain text format keeps markup in `bxname` from being rendered.
        EXPECT_EQ(banner->labelProj()->textFormat(), Qt::PlainText);
    }
    Clock::setNowForTesting(QDateTime());
}

}
