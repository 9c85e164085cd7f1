/*
 * Drives the whole application end to end through the RealTimeApp fixture: each test launches it,
 * signs in with real taps and key clicks, then walks one route of screens and checks both what the
 * screens show and what the sample service received. The Roads fixture adds helpers built on the
 * fixture's finger, waitForScreen, spinUntil and requestCount, and tests chain them in order:
 * loginAtRest before typing, openSettings before openSettingsRow, hubAtRest after a drag on the
 * hub. Request counts are taken before an action and compared after it, so each check sees only
 * the requests that action caused. Each alert is read with alertTexts and closed with answerAlert
 * before the next step.
 */
#include "RealTimeApp.h"

#include "viewkit/KeyboardMonitor.h"

#include "CodePictures.h"

#include "account/AboutViewController.h"
#include "account/ChangePasswordViewController.h"
#include "account/FeedbackViewController.h"
#include "account/LoginViewController.h"
#include "account/MoreViewController.h"
#include "account/PersonalInforViewController.h"
#include "account/VornFirstViewController.h"
#include "chat/ChatListViewController.h"
#include "desk/ContactsViewController.h"
#include "desk/GuestVerificationViewController.h"
#include "desk/PostNoticeViewController.h"
#include "desk/VornOnjobPersonnelViewController.h"
#include "device/CameraFeed.h"
#include "patrol/VornALLLineViewController.h"
#include "patrol/VornDevicePatrolTableViewCell.h"
#include "patrol/VornDevicePatrolViewController.h"
#include "patrol/VornScanTwoDimensionCodeViewController.h"
#include "repair/ApnsTopView.h"
#include "repair/MyListViewController.h"
#include "repair/OwnersRepairViewController.h"
#include "repair/VornListDetailViewController.h"
#include "ui/FrameQuick.h"
#include "ui/MoreDataView.h"
#include "ui/TarnRefreshView.h"
#include "ui/UserInfoButton.h"
#include "viewkit/LoadMoreFooter.h"
#include "viewkit/ScrollView.h"
#include "viewkit/TableView.h"
#include "viewkit/TableViewCell.h"

#include "quorvel_config.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>

// Every road a person can walk, once, in real time. Each module adds its
// roads here: open its screens from where a person finds them, do what the
// screen is for against the sample service, and go back.
using namespace realtime;

namespace {

// The hub's data path on the sample service. Its request count shows whether a drag, a pull or a
// push made the hub reload.
const std::string kHubPath = "index.php/Home/Property/index";
// The path the login form posts to. signInByTyping expects exactly one request here per sign-in.
const std::string kLoginPath = "index.php/Home/Managenew/login";

// Shared by every test here and holds no state of its own. Each helper returns nullptr after a
// failed expectation, so the caller's ASSERT_NE stops the test.
class Roads : public RealTimeApp
{
protected:
    // Nobody signed in: the login screen covers the hub, at rest and unshifted.
    LoginViewController *loginAtRest()
    {
        // waitForScreen gives nullptr when the login screen never comes, and the null is passed
        // back to the caller.
        auto *login = waitForScreen<LoginViewController>();
        if (!login)
            return nullptr;
        // A nonzero top means the form was shifted, which fails even though the screen is shown.
        EXPECT_EQ(FrameQuick::top(login->contentView()), 0.0);
        return login;
    }

    // Taps a field, types, taps "登录" and waits for the filled hub.
    VornFirstViewController *signInByTyping(const QString &account, const QString &password)
    {
        LoginViewController *login = loginAtRest();
        if (!login)
            return nullptr;
        // Counted before typing, so the check after the tap sees only this sign-in's request, even
        // on a second sign-in in the same test.
        const std::size_t logins = requestCount(kLoginPath);

        finger->tap(login->textFieldUserName());
        // keyClicks goes straight to the widget it is given, so this focus check is what catches a
        // tap that missed the field.
        EXPECT_EQ(QApplication::focusWidget(), login->textFieldUserName());
        // A desktop has no on-screen keyboard: the form stays where it is.
        EXPECT_TRUE(spinUntil([&] { return KeyboardMonitor::instance().isVisible(); }));
        EXPECT_EQ(FrameQuick::top(login->contentView()), 0.0);
        QTest::keyClicks(login->textFieldUserName(), account);
        finger->tap(login->textFieldUserPas());
        EXPECT_EQ(QApplication::focusWidget(), login->textFieldUserPas());
        QTest::keyClicks(login->textFieldUserPas(), password);
        // Read back after the password is typed, so moving focus to the second field must not have
        // changed the first.
        EXPECT_EQ(login->textFieldUserName()->text(), account);
        finger->tap(login->loginButton());

        // The login request is counted only after the hub appears, so a request still in flight is
        // not missed.
        auto *hub = waitForScreen<VornFirstViewController>();
        EXPECT_EQ(requestCount(kLoginPath), logins + 1);
        if (hub) {
            // The hub counts as filled once loading has ended and the name label has left its
            // placeholder. A timeout is recorded as a failure, but the hub is still returned.
            EXPECT_TRUE(spinUntil([&] { return !hub->isLoading() && hub->nameLabel()->text() != "--"; }));
        }
        return hub;
    }

    // Hub at rest after a drag: back within its ends, loading done.
    bool hubAtRest(VornFirstViewController *hub)
    {
        // Passes once the drag and any fling have ended, the offset lies between minOffset and
        // maxOffset (so any overscroll has sprung back), and the hub is not loading. It returns
        // false when spinUntil times out.
        return spinUntil([&] {
            const ScrollView *page = hub->scrollView();
            const double y = page->contentOffset().y();
            return !page->isDragging() && !page->isDecelerating() && y >= page->minOffset().y() &&
                   y <= page->maxOffset().y() && !hub->isLoading();
        });
    }

    // The visible cell of the settings table with this text.
    TableViewCell *settingsRow(MoreViewController *more, const QString &text)
    {
        // Only visible cells are searched, so a row scrolled out of view counts as missing. The
        // first matching cell is returned.
        for (TableViewCell *cell : more->tableView()->visibleCells())
            if (cell->text() == text)
                return cell;
        // A non-fatal failure, so the caller goes on and receives the null.
        ADD_FAILURE() << "no row " << text.toStdString();
        return nullptr;
    }

    MoreViewController *openSettings(VornFirstViewController *hub)
    {
        // The settings screen is reached through the hub's info button.
        finger->tap(hub->infoButton());
        return waitForScreen<MoreViewController>();
    }

    // T is the screen type expected after the tap. Any other screen on top makes waitForScreen
    // give nullptr.
    template <class T>
    T *openSettingsRow(MoreViewController *more, const QString &text)
    {
        // A missing row has already been reported by settingsRow.
        TableViewCell *row = settingsRow(more, text);
        if (!row)
            return nullptr;
        finger->tap(row);
        return waitForScreen<T>();
    }

    // The login screens in the window, alive and not on their way out.
    int loginScreens() const
    {
        int n = 0;
        // Hidden login screens that are still children of the window are not counted. The sign-out
        // test also checks the raw child list after flushing deletes.
        for (LoginViewController *login : window()->findChildren<LoginViewController *>())
            n += login->isVisible() ? 1 : 0;
        return n;
    }
};

TEST_F(Roads, LaunchShowsTheUnshiftedLoginAndTypingTheSampleAccountOpensTheFilledHub)
{
    // The first launch in this test is expected to show the login screen.
    launch();
    LoginViewController *login = loginAtRest();
    ASSERT_NE(login, nullptr);

    // Shown and activated: activation alone neither focuses a field nor
    // moves the form; give the form's move longer than it takes.
    ASSERT_TRUE(spinUntil([&] { return QGuiApplication::focusWindow() == window()->windowHandle(); }));
    // Becomes true as soon as the form moves or any line edit takes focus. Either one breaks the
    // rule stated above.
    auto movedOrFocused = [&] {
        return FrameQuick::top(login->contentView()) != 0.0 || qobject_cast<QLineEdit *>(QApplication::focusWidget());
    };
    // This wait is expected to time out. It lasts the form's shift time plus 250 ms, so even a
    // late shift would still be caught.
    EXPECT_FALSE(spinUntil(movedOrFocused, LoginViewController::kShiftMs + 250));
    EXPECT_EQ(FrameQuick::top(login->contentView()), 0.0);
    saveShot(window(), QStringLiteral("e2e-launch-login"));

    VornFirstViewController *hub = signInByTyping(QStringLiteral("zhangwei"), QStringLiteral("123456"));
    ASSERT_NE(hub, nullptr);
    // The last request to the login path is the one this sign-in sent, and it must carry the typed
    // account.
    EXPECT_EQ(service.requestsTo(kLoginPath).back().field("account"), "zhangwei");
    EXPECT_EQ(hub->nameLabel()->text(), QStringLiteral("张伟"));
    EXPECT_EQ(hub->villageNameLabel()->text(), QStringLiteral("阳光花园"));
    // Badge index 2 shows the count the sample service sends for it.
    EXPECT_EQ(hub->badge(2)->text(), QStringLiteral("3"));
    // After sign-in, no visible login screen remains over or under the hub.
    EXPECT_EQ(loginScreens(), 0);
    saveShot(window(), QStringLiteral("e2e-hub-signed-in"));

    // The next start finds the record: straight to the hub.
    delegate.reset();
    flushDeletes();
    launch();
    // No login screen is waited for; the hub is expected directly.
    hub = waitForScreen<VornFirstViewController>();
    ASSERT_NE(hub, nullptr);
    EXPECT_TRUE(spinUntil([&] { return !hub->isLoading() && hub->nameLabel()->text() == QStringLiteral("张伟"); }));
    EXPECT_EQ(loginScreens(), 0);
}

TEST_F(Roads, DragsAndPullsOnTheHubWithTheServiceUpAndThenGone)
{
    launch();
    VornFirstViewController *hub = signInByTyping(QStringLiteral("zhangwei"), QStringLiteral("123456"));
    ASSERT_NE(hub, nullptr);
    // Tile 4 serves only as a point in the middle of the page to drag from.
    const QPoint middle = finger->centreOf(hub->tile(4));

    // Short drags both ways: the page follows, springs back, loads nothing.
    for (const int dy : {30, -30}) {
        SCOPED_TRACE(dy);
        const std::size_t loads = requestCount(kHubPath);
        finger->drag(middle, middle + QPoint(0, dy), 6);
        ASSERT_TRUE(hubAtRest(hub));
        // An unchanged count means the drag loaded nothing.
        EXPECT_EQ(requestCount(kHubPath), loads);
        // The result is unused. The call waits for the hub to be the top screen again before the
        // next drag.
        waitForScreen<VornFirstViewController>();
    }

    // A pull past the threshold reloads the hub.
    const std::size_t loads = requestCount(kHubPath);
    // Starts 80 pixels above the middle and ends 100 below it, a 180-pixel pull in 12 steps, far
    // longer than the 30-pixel drags above.
    finger->drag(middle - QPoint(0, 80), middle + QPoint(0, 100), 12);
    // Exactly one more request: the whole pull reloads once, not once per step.
    ASSERT_TRUE(spinUntil([&] { return requestCount(kHubPath) == loads + 1; }));
    ASSERT_TRUE(hubAtRest(hub));
    EXPECT_EQ(hub->nameLabel()->text(), QStringLiteral("张伟"));
    waitForScreen<VornFirstViewController>();

    // The same pull with the service gone: the failure is said once, and the
    // hub stays usable after it.
    stopService();
    finger->drag(middle - QPoint(0, 80), middle + QPoint(0, 100), 12);
    ASSERT_TRUE(spinUntil([] { return !AlertService::instance().openAlerts().isEmpty(); }));
    // alertTexts joins title, message and buttons with slashes, and separates button titles with
    // commas.
    EXPECT_EQ(alertTexts(), QStringLiteral("提示/请求失败，请稍后重试/确定"));
    saveShot(window(), QStringLiteral("e2e-hub-pull-service-gone"));
    answerAlert(QStringLiteral("确定"));
    ASSERT_TRUE(hubAtRest(hub));
    // The fixed wait gives any delayed reaction to the failed pull time to happen before the short
    // drag below.
    QTest::qWait(600);
    waitForScreen<VornFirstViewController>();
    // A short drag after the failure must still spring back, which shows the page still responds.
    finger->drag(middle, middle + QPoint(0, 30), 6);
    ASSERT_TRUE(hubAtRest(hub));
    waitForScreen<VornFirstViewController>();
}

TEST_F(Roads, EachTileOpensItsScreenAndItsBackButtonReturnsToTheHub)
{
    launch();
    VornFirstViewController *hub = signInByTyping(QStringLiteral("zhangwei"), QStringLiteral("123456"));
    ASSERT_NE(hub, nullptr);
    // One class name per tile, in tile order. Tiles 0 and 1 both open the task list; the patrol
    // test shows they open it with different kinds.
    const char *const screens[VornFirstViewController::kTileCount] = {
        "VornALLLineViewController",        "VornALLLineViewController", "OwnersRepairViewController",
        "ChatListViewController",           "PostNoticeViewController",  "GuestVerificationViewController",
        "VornOnjobPersonnelViewController", "ContactsViewController"};
    // Double clicks, as on a desktop: one tap sequence opens one screen and
    // goes back once.
    for (int i = 0; i < VornFirstViewController::kTileCount; ++i) {
        SCOPED_TRACE(screens[i]);
        // A double click sends two clicks. The stack-size check below shows that only one screen
        // was pushed.
        finger->doubleClick(hub->tile(i));
        auto *screen = waitForScreen<ViewController>();
        ASSERT_NE(screen, nullptr);
        EXPECT_STREQ(screen->metaObject()->className(), screens[i]);
        // Two controllers on the stack: the hub and the screen just opened.
        EXPECT_EQ(delegate->nav()->viewControllers().size(), 2);
        // Only a direct child bar is taken, so a bar nested in the screen's content is not picked.
        auto *bar = screen->findChild<NavBarView *>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_NE(bar, nullptr);
        finger->doubleClick(bar->btnLeft());
        ASSERT_EQ(waitForScreen<VornFirstViewController>(), hub);
        EXPECT_EQ(delegate->nav()->viewControllers().size(), 1);
    }
    flushDeletes();
    // The count is two: the stack and the hub. Any screen that outlived its pop would raise it.
    EXPECT_EQ(window()->findChildren<ViewController *>().size(), 2) << "the stack and the hub, nothing left over";
}

TEST_F(Roads, SettingsAndEachOfItsScreensOpenAndGoBack)
{
    launch();
    VornFirstViewController *hub = signInByTyping(QStringLiteral("zhangwei"), QStringLiteral("123456"));
    ASSERT_NE(hub, nullptr);
    MoreViewController *more = openSettings(hub);
    ASSERT_NE(more, nullptr);
    saveShot(window(), QStringLiteral("e2e-settings"));

    {
        // The text must match a visible row exactly; otherwise openSettingsRow reports the failure
        // and returns null.
        auto *profile = openSettingsRow<PersonalInforViewController>(more, QStringLiteral("查看个人资料"));
        ASSERT_NE(profile, nullptr);
        // The name fills in after the profile screen loads, so it is waited for. The phone is read
        // only after that.
        EXPECT_TRUE(spinUntil([&] { return profile->labelPersonName()->text() == QStringLiteral("张伟"); }));
        EXPECT_EQ(profile->labelPhoneNO()->text(), QStringLiteral("13812345678"));
        tapBack(profile);
        ASSERT_EQ(waitForScreen<MoreViewController>(), more);
    }
    {
        // The screen is only opened and closed; no password is changed.
        auto *password = openSettingsRow<ChangePasswordViewController>(more, QStringLiteral("修改密码"));
        ASSERT_NE(password, nullptr);
        tapBack(password);
        ASSERT_EQ(waitForScreen<MoreViewController>(), more);
    }
    {
        // Feedback: typed, sent, thanked with a toast, and back on settings.
        auto *feedback = openSettingsRow<FeedbackViewController>(more, QStringLiteral("意见反馈"));
        ASSERT_NE(feedback, nullptr);
        finger->tap(feedback->textViewContent());
        EXPECT_EQ(QApplication::focusWidget(), feedback->textViewContent());
        QTest::keyClicks(feedback->textViewContent(), QStringLiteral("lift B is slow"));
        // The typed text is 14 characters long, and the label shows 14.
        EXPECT_EQ(feedback->leftWordLabel()->text(), QStringLiteral("14"));
        finger->tap(feedback->submitButton());
        // Submitting returns to settings on its own, with no back tap.
        ASSERT_EQ(waitForScreen<MoreViewController>(), more);
        // This is the only feedback request in the test, and its content field holds exactly the
        // typed text.
        const auto sent = service.requestsTo("index.php/Home/Managenew/face");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].field("content"), "lift B is slow");
    }
    {
        // About: the call is confirmed, and a machine that cannot place it says so.
        auto *about = openSettingsRow<AboutViewController>(more, QStringLiteral("关于"));
        ASSERT_NE(about, nullptr);
        finger->tap(about->callButton());
        // The call button first asks for confirmation in an alert.
        ASSERT_TRUE(spinUntil([] { return !AlertService::instance().openAlerts().isEmpty(); }));
        const QString phone = QString::fromUtf8(QuorvelConfig::kServicePhone);
        // The title is the configured service phone, the message is empty, and there are two
        // buttons.
        EXPECT_EQ(alertTexts(), phone + QStringLiteral("//取消,呼叫"));
        answerAlert(QStringLiteral("呼叫"));
        // dialled records each tel: URL the app tried to open. It must hold only this one.
        EXPECT_EQ(dialled, QStringList{QStringLiteral("tel:") + phone});
        // The second alert's message carries the same number, put in with arg.
        EXPECT_EQ(alertTexts(), QStringLiteral("提示/无法拨打电话，请用手机拨打 %1/确定").arg(phone));
        answerAlert(QStringLiteral("确定"));
        // Once the alert is answered, the about screen is still on top.
        ASSERT_EQ(waitForScreen<AboutViewController>(), about);
        tapBack(about);
        ASSERT_EQ(waitForScreen<MoreViewController>(), more);
    }

    tapBack(more);
    ASSERT_EQ(waitForScreen<VornFirstViewController>(), hub);
}

TEST_F(Roads, EachPushKindThroughTheSocketShowsItsResult)
{
    launch();
    VornFirstViewController *hub = signInByTyping(QStringLiteral("zhangwei"), QStringLiteral("123456"));
    ASSERT_NE(hub, nullptr);

    {
        SCOPED_TRACE("new order: the banner over the hub, its band opens the repair home");
        // The pairs are sent through the push socket. Type 2 with tag 0 is the new-order kind
        // named in the trace.
        ASSERT_TRUE(sendPush({{"type", 2}, {"tag", 0}}));
        // The banner is held by the delegate rather than pushed onto the stack, so it is found
        // through topView and not through waitForScreen.
        ASSERT_TRUE(spinUntil([&] { return delegate->topView() && delegate->topView()->isVisible(); }));
        ApnsTopView *banner = delegate->topView();
        // The banner's text arrives after the banner shows, so it is waited for before comparing.
        EXPECT_TRUE(spinUntil([&] { return !banner->labelProj()->text().isEmpty(); }));
        EXPECT_EQ(banner->labelProj()->text(), QStringLiteral("厨房水管漏水"));
        saveShot(window(), QStringLiteral("e2e-push-new-order"));
        waitForScreen<VornFirstViewController>();
        // The tap lands at (100, 40) inside the banner's button, which is the band the trace
        // names.
        finger->tap(finger->on(banner->button(), QPointF(100, 40)));
        auto *repair = waitForScreen<OwnersRepairViewController>();
        ASSERT_NE(repair, nullptr);
        EXPECT_EQ(repair->comeFromWhere(), QStringLiteral("comeFromApnsTopView"));
        // Opening the repair screen clears the banner, and topView goes back to null.
        EXPECT_TRUE(spinUntil([&] { return delegate->topView() == nullptr; }));
        tapBack(repair);
        ASSERT_EQ(waitForScreen<VornFirstViewController>(), hub);
    }
    {
        SCOPED_TRACE("cancelled order: the alert, then my orders");
        ASSERT_TRUE(sendPush({{"type", 2}, {"tag", 109}}));
        ASSERT_TRUE(spinUntil([] { return !AlertService::instance().openAlerts().isEmpty(); }));
        EXPECT_EQ(alertTexts(), QStringLiteral("/您的订单已取消/确定"));
        waitForScreen<VornFirstViewController>(true);
        // Answering the alert is what opens the orders list.
        answerAlert(QStringLiteral("确定"));
        auto *orders = waitForScreen<MyListViewController>();
        ASSERT_NE(orders, nullptr);
        tapBack(orders);
        ASSERT_EQ(waitForScreen<VornFirstViewController>(), hub);
    }
    {
        SCOPED_TRACE("owner's message: the alert opens that order; on it, a second one only refreshes");
        ASSERT_TRUE(sendPush({{"type", 2}, {"tag", 202}, {"str", "1001"}}));
        ASSERT_TRUE(spinUntil([] { return !AlertService::instance().openAlerts().isEmpty(); }));
        EXPECT_EQ(alertTexts(), QStringLiteral("/收到业主消息/取消,查看"));
        answerAlert(QStringLiteral("查看"));
        auto *detail = waitForScreen<VornListDetailViewController>();
        ASSERT_NE(detail, nullptr);
        EXPECT_EQ(detail->listID(), QStringLiteral("1001"));

        // Taken before the second push, so the wait below sees exactly this one push handled.
        const int handled = PushClient::instance().handledCountForTesting();
        ASSERT_TRUE(sendPush({{"type", 2}, {"tag", 202}, {"str", "1002"}}));
        ASSERT_TRUE(spinUntil([&] { return PushClient::instance().handledCountForTesting() == handled + 1; }));
        // The same detail object stays on top, even though the push names another order. No new
        // detail screen was opened.
        EXPECT_EQ(waitForScreen<VornListDetailViewController>(), detail);
        tapBack(detail);
        ASSERT_EQ(waitForScreen<VornFirstViewController>(), hub);
    }
    {
        SCOPED_TRACE("chat message on the hub: it reloads its counts");
        const std::size_t loads = requestCount(kHubPath);
        // Type 1 is the chat kind. With the hub on top it reloads once.
        ASSERT_TRUE(sendPush({{"type", 1}, {"unread", "2"}, {"f_id", "7"}}));
        ASSERT_TRUE(spinUntil([&] { return requestCount(kHubPath) == loads + 1; }));
        ASSERT_TRUE(hubAtRest(hub));
        EXPECT_EQ(waitForScreen<VornFirstViewController>(), hub);
    }
    {
        SCOPED_TRACE("ringing chat while the chat list is on top: the list stays");
        // Tile 3 opens the chat list, as the tile table in the earlier test lists.
        finger->tap(hub->tile(3));
        auto *chats = waitForScreen<ChatListViewController>();
        ASSERT_NE(chats, nullptr);
        const int handled = PushClient::instance().handledCountForTesting();
        ASSERT_TRUE(sendPush({{"type", 7}, {"f_id", "7"}}));
        ASSERT_TRUE(spinUntil([&] { return PushClient::instance().handledCountForTesting() == handled + 1; }));
        // The handled counter proves the type 7 push arrived, and the list is still the same top
        // screen.
        EXPECT_EQ(waitForScreen<ChatListViewController>(), chats);
        tapBack(chats);
        ASSERT_EQ(waitForScreen<VornFirstViewController>(), hub);
    }
}

TEST_F(Roads, SignOutShowsOneLoginScreenAndOneSignInLeadsBackToTheHub)
{
    launch();
    VornFirstViewController *hub = signInByTyping(QStringLiteral("zhangwei"), QStringLiteral("123456"));
    ASSERT_NE(hub, nullptr);
    MoreViewController *more = openSettings(hub);
    ASSERT_NE(more, nullptr);

    // Signing out asks first; the answer below confirms it.
    finger->tap(more->logoutButton());
    ASSERT_TRUE(spinUntil([] { return !AlertService::instance().openAlerts().isEmpty(); }));
    EXPECT_EQ(alertTexts(), QStringLiteral("信息/是否退出登录？/否,是"));
    answerAlert(QStringLiteral("是"));

    LoginViewController *login = loginAtRest();
    ASSERT_NE(login, nullptr);
    flushDeletes();
    // Deletes are flushed first, so a login screen already scheduled for deletion no longer
    // counts. Exactly one must remain.
    EXPECT_EQ(loginScreens(), 1);
    // Sign-out removes the stored user record, which is what the second launch in the first test
    // relied on.
    EXPECT_FALSE(UserDefaults::standard().contains(QStringLiteral("userInfo")));
    // The new login screen comes up with no field focused.
    EXPECT_FALSE(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
    // The hub stays as the only controller on the stack under the login screen.
    EXPECT_EQ(delegate->nav()->viewControllers(), QList<ViewController *>{hub});
    saveShot(window(), QStringLiteral("e2e-signed-out"));

    // One sign-in (an account with some rights off) and the hub is on top:
    // no second login screen waits under or over it.
    hub = signInByTyping(QStringLiteral("wangqiang"), QStringLiteral("123456"));
    ASSERT_NE(hub, nullptr);
    EXPECT_TRUE(spinUntil([&] { return hub->nameLabel()->text() == QStringLiteral("王强"); }));
    // Deletes are flushed on every try, so login screens deleted later still let the wait pass
    // once they are gone.
    EXPECT_TRUE(spinUntil([&] {
        flushDeletes();
        return loginScreens() == 0 && window()->findChildren<LoginViewController *>().isEmpty();
    }));
    // Nothing is presented over the hub or over the navigation stack.
    EXPECT_EQ(hub->presentedViewController(), nullptr);
    EXPECT_EQ(delegate->nav()->presentedViewController(), nullptr);

    // A refused tile says why and stays on the hub.
    finger->tap(hub->tile(3));
    ASSERT_TRUE(spinUntil([] { return !AlertService::instance().openAlerts().isEmpty(); }));
    EXPECT_EQ(alertTexts(), QStringLiteral("提示/此账号没有对讲权限/确定"));
    answerAlert(QStringLiteral("确定"));
    EXPECT_EQ(waitForScreen<VornFirstViewController>(), hub);
}

TEST_F(Roads, PatrolAndInspectionFromTheDaysTasksToTheScannerAndBack)
{
    launch();
    VornFirstViewController *hub = signInByTyping(QStringLiteral("zhangwei"), QStringLiteral("123456"));
    ASSERT_NE(hub, nullptr);
    // The rear camera's stand-in: a QR picture of a pending point's label,
    // then a blank picture once the guard has turned the phone away.
    QTemporaryDir codes;
    // The generated pictures live here, and the directory is removed when codes goes out of scope.
    ASSERT_TRUE(codes.isValid());
    const QString blank = codes.filePath(QStringLiteral("blank.png"));
    // An all-white 640 by 480 picture holds no code, so once the feed switches to it the scanner
    // has nothing to read.
    QImage white(640, 480, QImage::Format_RGB32);
    white.fill(Qt::white);
    ASSERT_TRUE(white.save(blank));

    // One route per patrol kind: the hub tile, the kind the list should report, the rows to tap,
    // the text in the QR code, and the class of the result screen.
    struct Road
    {
        int tile;
        unsigned kind;
        int taskRow;  // a task in progress on the sample day
        int pointRow; // one of its points still to check
        const char *label;
        const char *result;
    };
    // Tile 0 leads to kind 2 and tile 1 to kind 1. Each route names its own result screen.
    const Road roads[] = {
        {0, 2, 5, 3, "XG-004", "VornCheckSuccessViewController"},
        {1, 1, 3, 3, "SB-004", "VornCheckDeviceSucceedViewController"},
    };
    for (const Road &road : roads) {
        SCOPED_TRACE(road.label);
        const std::size_t lists = requestCount("index.php/Home/Guardtour/missionList");
        finger->tap(hub->tile(road.tile));
        auto *tasks = waitForScreen<VornALLLineViewController>();
        ASSERT_NE(tasks, nullptr);
        EXPECT_EQ(tasks->theAllLineType(), road.kind);
        // Settled means exactly rows rows, no page load running, the header neither opening nor
        // loading, and the footer not loading.
        auto settled = [&](int rows) {
            return spinUntil([&] {
                const int state = tasks->refreshView()->state();
                return tasks->lineArray().size() == rows && !tasks->pageState().isLoading() &&
                       state != TarnRefreshView::Opening && state != TarnRefreshView::Loading &&
                       !tasks->moreView()->footer()->isLoading();
            });
        };
        // The first page is asked for as the header starts its pull; its rows
        // come in once the header is open, never while it still slides down.
        int headerWhenRowsCame = -1;
        // Records the header state at the first moment any row is present.
        ASSERT_TRUE(spinUntil([&] {
            if (tasks->lineArray().isEmpty())
                return false;
            headerWhenRowsCame = tasks->refreshView()->state();
            return true;
        }));
        EXPECT_TRUE(headerWhenRowsCame == TarnRefreshView::Loading || headerWhenRowsCame == TarnRefreshView::Idle)
            << headerWhenRowsCame;
        ASSERT_TRUE(settled(6));
        // at(lists) picks the first missionList request made after entering the list, and it must
        // ask for page 0.
        EXPECT_EQ(service.requestsTo("index.php/Home/Guardtour/missionList").at(lists).field("page"), "0");
        saveShot(window(), QStringLiteral("e2e-patrol-tasks-%1").arg(road.kind));

        // Pull up for the next page, then down for the first again.
        TableView *table = tasks->patrolTableView();
        // A point 40 pixels above the table's bottom. Dragging it up 420 pixels in 14 steps pulls
        // up the next page.
        const QPoint low = finger->on(table, QPointF(200, table->height() - 40));
        finger->drag(low, low - QPoint(0, 420), 14);
        // Kind 2 grows from 6 to 12 rows and kind 1 to 8, as the sample service pages them.
        ASSERT_TRUE(settled(road.kind == 2 ? 12 : 8));
        EXPECT_EQ(service.requestsTo("index.php/Home/Guardtour/missionList").back().field("page"), "1");
        // Back to the top and on past it until the header lets go.
        const QPoint high = finger->on(table, QPointF(200, 20));
        const std::size_t pulled = requestCount("index.php/Home/Guardtour/missionList");
        // Up to 8 downward drags of 400 pixels, stopping once a new request goes out. Each drag
        // waits for that request or for the table to come fully to rest, so drags do not pile up.
        for (int i = 0; i < 8 && requestCount("index.php/Home/Guardtour/missionList") == pulled; ++i) {
            finger->drag(high, high + QPoint(0, 400), 20);
            spinUntil([&] {
                return requestCount("index.php/Home/Guardtour/missionList") > pulled ||
                       (!table->isDragging() && !table->isDecelerating() && !table->isAnimatingInset());
            });
        }
        // Back to 6 rows: the refresh replaced both pages with page 0.
        ASSERT_TRUE(settled(6));
        EXPECT_EQ(service.requestsTo("index.php/Home/Guardtour/missionList").back().field("page"), "0");
        // Waits for the table to rest at the top before a row is tapped.
        ASSERT_TRUE(spinUntil([&] { return table->contentOffset().y() == 0 && !table->isDecelerating(); }));
        waitForScreen<VornALLLineViewController>();

        // A task in progress: its points.
        const QRectF row = table->rectForRow({0, road.taskRow});
        // rectForRow is in content coordinates, so subtracting the offset turns it into table
        // coordinates. The (150, 20) shift lands inside the row.
        finger->tap(finger->on(table, row.topLeft() + QPointF(150, 20) - table->contentOffset()));
        auto *points = waitForScreen<VornDevicePatrolViewController>();
        ASSERT_NE(points, nullptr);
        // The points screen belongs to the tapped task, since both share the same plan_id.
        EXPECT_EQ(points->aLLLineModel().plan_id, tasks->lineArray().at(road.taskRow).plan_id);
        // Loaded, and the pull header closed again.
        ASSERT_TRUE(spinUntil([&] {
            const TableView *list = points->patrolTableView();
            return points->patrolArray().size() == 6 && list->contentInset().top() == 0 && !list->isAnimatingInset() &&
                   list->contentOffset().y() == 0;
        }));
        saveShot(window(), QStringLiteral("e2e-patrol-points-%1").arg(road.kind));

        // "检查" with the camera feed: the label goes out and the result of the kind opens.
        const QString code = codes.filePath(QString::fromLatin1(road.label) + QStringLiteral(".png"));
        // The label is drawn as a QR picture on a page the size of the blank one and saved under
        // the label's name.
        ASSERT_TRUE(
            CodePictures::onPage(CodePictures::qrCode(QString::fromLatin1(road.label), 6), {640, 480}, {200, 120})
                .save(code));
        // From here the camera feed returns that picture.
        CameraFeed::setFeedFile(code);
        auto *pending =
            qobject_cast<VornDevicePatrolTableViewCell *>(points->patrolTableView()->cellForRow({0, road.pointRow}));
        ASSERT_NE(pending, nullptr);
        // The check button must be visible on this row before it is tapped.
        ASSERT_TRUE(pending->checkButton()->isVisible());
        const std::size_t reads = requestCount("index.php/Home/Guardtour/readDevice");
        finger->tap(pending->checkButton());
        // The result screen is matched by class name against the string in the route.
        ASSERT_TRUE(spinUntil([&] {
            ViewController *top = window()->visibleViewController();
            return top && QString::fromLatin1(top->metaObject()->className()) == QString::fromLatin1(road.result);
        }));
        ViewController *result = waitForScreen<ViewController>();
        ASSERT_NE(result, nullptr);
        EXPECT_STREQ(result->metaObject()->className(), road.result);
        // Exactly one readDevice request, carrying the scanned label and the point's device id.
        ASSERT_EQ(requestCount("index.php/Home/Guardtour/readDevice"), reads + 1);
        EXPECT_EQ(service.requestsTo("index.php/Home/Guardtour/readDevice").back().field("label_id"), road.label);
        EXPECT_EQ(service.requestsTo("index.php/Home/Guardtour/readDevice").back().field("point_id"),
                  points->patrolArray().at(road.pointRow).deviceId.toStdString());

        // Back down the road: the scanner scans again, the points reload.
        CameraFeed::setFeedFile(blank);
        tapBack(result);
        auto *scanner = waitForScreen<VornScanTwoDimensionCodeViewController>();
        ASSERT_NE(scanner, nullptr);
        // The scanner is live again: its line moves and it has a preview.
        EXPECT_TRUE(scanner->isLineMoving());
        ASSERT_NE(scanner->preview(), nullptr);
        saveShot(window(), QStringLiteral("e2e-patrol-scanner-%1").arg(road.kind));
        const std::size_t details = requestCount("index.php/Home/Guardtour/missionDetail");
        tapBack(scanner);
        ASSERT_EQ(waitForScreen<VornDevicePatrolViewController>(), points);
        // Returning to the points screen reloads its detail once.
        EXPECT_TRUE(spinUntil([&] { return requestCount("index.php/Home/Guardtour/missionDetail") == details + 1; }));
        tapBack(points);
        ASSERT_EQ(waitForScreen<VornALLLineViewController>(), tasks);
        tapBack(tasks);
        ASSERT_EQ(waitForScreen<VornFirstViewController>(), hub);
        EXPECT_EQ(requestCount("index.php/Home/Guardtour/readDevice"), reads + 1);
    }
    // An empty path clears the feed, so nothing later reads files from the removed directory.
    CameraFeed::setFeedFile(QString());
    flushDeletes();
    EXPECT_EQ(window()->findChildren<ViewController *>().size(), 2) << "the stack and the hub, nothing left over";
}

// A second start on the same profile asks through the push socket: the
// running window comes forward, and the second start would exit.
TEST_F(Roads, ASecondStartBringsTheRunningWindowForward)
{
    launch();
    ASSERT_NE(waitForScreen<LoginViewController>(), nullptr);
    // A second top-level widget takes activation, so the app window is not active before the
    // request.
    QWidget other;
    other.resize(200, 200);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(spinUntil([&] { return other.isActiveWindow(); }));
    // The window is also minimized, so the request must both restore it and activate it.
    window()->showMinimized();
    QString error;
    // Asks over the socket the running client listens on. error receives the reason if the request
    // fails.
    ASSERT_TRUE(PushClient::askRunningAppToShow(&error, PushClient::instance().socketName())) << error.toStdString();
    EXPECT_TRUE(spinUntil([&] { return window()->isActiveWindow() && !window()->isMinimized(); }));
    // The running app logs that another start asked for the window.
    EXPECT_TRUE(log.lines.contains(QStringLiteral("push: another start asked for the window")));
    // The app keeps running after the request.
    expectAlive();
}

}
