/*
 * Widget tests for the hub screen, VornFirstViewController, run against the fake service. Each
 * test opens a shown AppWindow with the hub as root through the Hub fixture, sometimes after
 * writing a login record, then clicks, drags or injects positions and checks labels, badges,
 * alerts, pushed screens and sent requests. Timers run on the hand-moved Ticker, so interval tests
 * advance time themselves. Location tests go through the hub's reporter, whose LocationService
 * exists only once open() has waited for it. The fixture puts that service in injection-only mode,
 * so positions come only from injectFix.
 */
#include "AccountTestSupport.h"

#include "account/LocationReporter.h"
#include "account/LoginViewController.h"
#include "account/MoreViewController.h"
#include "account/VornFirstViewController.h"
#include "device/LocationService.h"
#include "device/NotificationCenter.h"
#include "patrol/VornALLLineViewController.h"
#include "repair/OwnersRepairViewController.h"
#include "ui/DesignScale.h"
#include "ui/FrameQuick.h"
#include "ui/VornColorHelper.h"
#include "viewkit/AppWindow.h"
#include "viewkit/ImageView.h"
#include "viewkit/NavigationController.h"
#include "viewkit/PlainButton.h"
#include "viewkit/ScrollView.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <cmath>
#include <functional>
#include <memory>
#include <utility>

using namespace accounttest;

namespace {

// Request paths the fake service answers and counts on: the hub's own data load and the position
// report.
const std::string kHubPath = "index.php/Home/Property/index";
const std::string kReportPath = "index.php/Home/Managenew/change_user_coordinate";

// Builds a login record for staff id 101. `type` is spliced in raw, so "1" gives a number and
// "\"0\"" a string. `manageExtra` is appended after "eid" inside "manage", so it must start with a
// comma; for example, record("2", R"(,"rule_msg":1)") yields manage
// {"id":"101","eid":"8","rule_msg":1}.
QJsonObject record(const QString &type, const QString &manageExtra = QString())
{
    return parse(QStringLiteral(R"({"status":0,"type":%1,"manage":{"id":"101","eid":"8"%2}})")
                     .arg(type, manageExtra)
                     .toUtf8()
                     .constData());
}

// Calls `seen` at the first paint of `window` or of a widget inside it.
class FirstPaintOf : public QObject
{
public:
    FirstPaintOf(const QWidget *window, std::function<void()> seen) : m_window(window), m_seen(std::move(seen))
    {
        // Installed on the application rather than the window, so paints of child widgets are seen
        // too.
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *w = qobject_cast<QWidget *>(watched);
        // Only the first matching paint counts: std::exchange empties m_seen before the call, so
        // later paints fail the m_seen test.
        if (event->type() == QEvent::Paint && m_seen && w && (w == m_window || m_window->isAncestorOf(w)))
            std::exchange(m_seen, nullptr)();
        // Returning false lets the paint reach the widget as usual.
        return false;
    }

private:
    const QWidget *m_window;
    std::function<void()> m_seen;
};

// Fixture for the hub tests on top of the signed-out setup; it keeps the window between steps and
// puts location back to its defaults after each test.
class Hub : public SignedOutTest
{
protected:
    void SetUp() override
    {
        SignedOutTest::SetUp();
        // In injection-only mode the location service reports only positions handed to injectFix.
        LocationService::setInjectionOnlyForTesting(true);
    }
    void TearDown() override
    {
        // The window goes before the service mode and permission are put back, so the hub does not
        // run under the restored defaults.
        window.reset();
        LocationService::setInjectionOnlyForTesting(false);
        LocationService::setPermission({});
        SignedOutTest::TearDown();
    }

    // A shown window with the hub as root; the location service exists after.
    void open(const QJsonObject &loginRecord = {})
    {
        // Drops any earlier window and runs deferred deletes, so the previous hub is gone before a
        // new one reads the login record.
        window.reset();
        flushDeletes();
        // An empty record leaves UserDefaults untouched, so a signed-out test stays signed out.
        if (!loginRecord.isEmpty())
            UserDefaults::standard().setObject(loginRecord, "userInfo");
        hub = new VornFirstViewController;
        window = std::make_unique<AppWindow>(hub);
        window->show();
        // The reporter's service appears only some time after show(); every test that calls
        // reporter()->service() relies on this wait.
        ASSERT_TRUE(spinUntil([&] { return hub->reporter()->service() != nullptr; }));
    }
    void waitForLoad()
    {
        ASSERT_TRUE(spinUntil([&] { return !hub->isLoading(); }));
    }
    // Gives badge i as the user sees it: its text when visible within the hub, otherwise "hidden".
    // One comparison therefore checks both visibility and text.
    QString badgeText(int i) const { return hub->badge(i)->isVisibleTo(hub) ? hub->badge(i)->text() : "hidden"; }

    // Ticker counts milliseconds, so advanceSeconds(300) becomes advance(300000).
    static void advanceSeconds(qint64 s) { Ticker::advance(s * 1000); }

    // QPointer turns null if the window deletes the hub.
    QPointer<VornFirstViewController> hub;
    std::unique_ptr<AppWindow> window;
};

TEST_F(Hub, WithoutRecordItPresentsTheLoginAndAfterSignInFillsItself)
{
    s_service->loadSampleData();
    open();
    auto *login = qobject_cast<LoginViewController *>(window->visibleViewController());
    ASSERT_NE(login, nullptr);
    // No hub load is sent while the login covers the hub, and no page is built.
    EXPECT_EQ(requestCount(kHubPath), 0u);
    EXPECT_EQ(hub->scrollView(), nullptr) << "no page is built under the login";

    QTest::keyClicks(login->textFieldUserName(), "zhangwei");
    QTest::keyClicks(login->textFieldUserPas(), "123456");
    QTest::mouseClick(login->loginButton(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return window->visibleViewController() == hub; }));
    ASSERT_NE(hub->tile(VornFirstViewController::kTileCount - 1), nullptr);
    // The first load carries the staff id from the record the login stored.
    ASSERT_TRUE(waitForRequests(kHubPath, 1));
    EXPECT_EQ(s_service->requestsTo(kHubPath).front().field("mid"), "101");
    waitForLoad();
    EXPECT_EQ(hub->nameLabel()->text(), "张伟");
    EXPECT_EQ(hub->villageNameLabel()->text(), "阳光花园");
    EXPECT_EQ(hub->jobLabel()->text(), "保安队长");
    EXPECT_EQ(hub->numberLabel()->text(), "账号：zhangwei");
    EXPECT_EQ(badgeText(2), "3");
    EXPECT_EQ(badgeText(3), "2");
    EXPECT_EQ(alertTexts(), "");
}

// Signed out, the login's first frame waits for neither the hub's page nor its
// position source; a refresh pushed while the login covers the hub fills the
// page all the same.
TEST_F(Hub, SignedOutTheLoginIsDrawnFirst)
{
    s_service->answerJson(kHubPath, R"({"status":0,"minfo":{"ename":"阳光花园"}})");
    hub = new VornFirstViewController;
    window = std::make_unique<AppWindow>(hub);
    // Starts true, so the EXPECT_FALSE below passes only if the first paint really saw no service.
    bool painted = false;
    bool sourceAtFrame = true;
    FirstPaintOf paint(window.get(), [&] {
        painted = true;
        sourceAtFrame = hub->reporter()->service() != nullptr;
    });
    window->show();
    // The service appears only after the first paint; sourceAtFrame records what the paint saw.
    ASSERT_TRUE(spinUntil([&] { return hub->reporter()->service() != nullptr; }));
    EXPECT_TRUE(painted);
    EXPECT_FALSE(sourceAtFrame);
    EXPECT_TRUE(hub->reporter()->service()->isRunning());
    ASSERT_NE(qobject_cast<LoginViewController *>(window->visibleViewController()), nullptr);
    EXPECT_EQ(hub->scrollView(), nullptr);
    EXPECT_EQ(hub->tile(0), nullptr);

    // The refresh fills the page even though the login stays on top, as the last check shows.
    NotificationCenter::defaultCenter().post("ViewControllerRefreshMessage");
    waitForLoad();
    ASSERT_NE(hub->villageNameLabel(), nullptr);
    EXPECT_EQ(hub->villageNameLabel()->text(), "阳光花园");
    EXPECT_NE(qobject_cast<LoginViewController *>(window->visibleViewController()), nullptr);
}

// The rights table itself is HubLook.RightsByAccountKindAndValue; these clicks
// show the hub applies it and opens each tile's screen.
TEST_F(Hub, TileClicksOpenTheirScreenOrAlertTheRefusal)
{
    s_service->answerJson(kHubPath, R"({"status":0,"minfo":{}})");
    // Expected top screen per tile index. The line type or the origin is appended for the two
    // screens that carry one.
    const QStringList opens = {"VornALLLineViewController:2",
                               "VornALLLineViewController:1",
                               "OwnersRepairViewController:comeFromViewController",
                               "ChatListViewController",
                               "PostNoticeViewController",
                               "GuestVerificationViewController",
                               "VornOnjobPersonnelViewController",
                               "ContactsViewController"};
    const QString all1 =
        R"(,"rule_sign":1,"rule_check":1,"rule_repair":1,"rule_msg":1,"rule_inform":1,"rule_erweima":1,"rule_member":1)";
    const QString all0 =
        R"(,"rule_sign":0,"rule_check":0,"rule_repair":0,"rule_msg":0,"rule_inform":0,"rule_erweima":0,"rule_member":0)";
    // The refusal texts themselves are checked with the rights table.
    const bool o = true, x = false;
    struct Case
    {
        const char *name;
        QString type;
        QString flags;
        QList<bool> opensTile;
    };
    // Per tile, whether a click opens its screen. With type "0" given as text, tiles 2 and 3 are
    // refused even with every right.
    const Case cases[] = {
        {"type 1, every right", "1", all1, {o, o, o, o, o, o, o, o}},
        {"type 1, no right", "1", all0, {x, x, x, x, x, x, x, x}},
        {"type 0 as text, every right", "\"0\"", all1, {o, o, x, x, o, o, o, o}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case opens a new hub, so its record is read fresh.
        open(record(c.type, c.flags));
        waitForLoad();
        for (int i = 0; i < VornFirstViewController::kTileCount; ++i) {
            SCOPED_TRACE(i);
            // Clears earlier alerts, so alertTexts shows only this click's result.
            AlertService::instance().closeAllForTesting();
            QTest::mouseClick(hub->tile(i), Qt::LeftButton);
            ViewController *top = window->nav()->topViewController();
            if (c.opensTile[i]) {
                EXPECT_EQ(alertTexts(), "");
                ASSERT_NE(top, hub);
                QString shown = top->metaObject()->className();
                if (auto *lines = qobject_cast<VornALLLineViewController *>(top))
                    shown += ":" + QString::number(lines->theAllLineType());
                if (auto *r = qobject_cast<OwnersRepairViewController *>(top))
                    shown += ":" + r->comeFromWhere();
                EXPECT_EQ(shown, opens[i]);
                // Returns to the hub and runs deferred deletes, so the next click starts with the
                // hub on top.
                window->nav()->popToRootViewControllerAnimated(false);
                flushDeletes();
            } else {
                EXPECT_EQ(top, hub);
                EXPECT_EQ(alertTexts(), "提示/" + HubLook::refusal(i) + "/确定");
            }
        }
        waitForLoad();
    }
}

TEST_F(Hub, HeaderOpensTheSettings)
{
    s_service->answerJson(kHubPath, R"({"status":0,"minfo":{}})");
    open(record("2"));
    QTest::mouseClick(hub->infoButton(), Qt::LeftButton);
    EXPECT_NE(qobject_cast<MoreViewController *>(window->nav()->topViewController()), nullptr);
    // The settings tap is also written to the log.
    EXPECT_TRUE(m_log.contains("进去设置"));
}

TEST_F(Hub, FillingFromAnswersAndBadgesComingAndGoing)
{
    struct Case
    {
        const char *answer;
        QString repairBadge;
        QString chatBadge;
        QString village;
        QString job;
    };
    // Each row gives an answer, the expected repair and chat badges, the village and the job. A
    // count of "3" or 3 shows "3"; 0, "", "0", null or an absent count hides the badge. An empty
    // or absent ename shows "--", and an empty job hides the job label.
    const Case cases[] = {
        {R"({"status":0,"minfo":{"name":"<b>王</b>","job":"保安","ename":"阳光","account":"a"},"repair_count":"3","talkback_count":3})",
         "3", "3", "阳光", "保安"},
        {R"({"status":0,"minfo":{"name":"x","job":"","ename":""},"repair_count":0,"talkback_count":""})", "hidden",
         "hidden", "--", ""},
        {R"({"status":0,"minfo":{"name":"x"},"repair_count":"12"})", "12", "hidden", "--", ""},
        {R"({"status":0,"minfo":{"name":"x"},"repair_count":null,"talkback_count":"0"})", "hidden", "hidden", "--", ""},
    };
    open(record("2"));
    waitForLoad();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        s_service->answerJson(kHubPath, c.answer);
        NotificationCenter::defaultCenter().post("ViewControllerRefreshMessage");
        // The load starts as soon as the refresh is posted, and the loading frame stays visible
        // until it ends.
        EXPECT_TRUE(hub->isLoading());
        EXPECT_TRUE(hub->imgAnimation()->isVisibleTo(hub));
        waitForLoad();
        EXPECT_FALSE(hub->imgAnimation()->isVisibleTo(hub));
        EXPECT_EQ(badgeText(2), c.repairBadge);
        EXPECT_EQ(badgeText(3), c.chatBadge);
        EXPECT_EQ(hub->villageNameLabel()->text(), c.village);
        EXPECT_EQ(hub->jobLabel()->isVisibleTo(hub), !c.job.isEmpty());
        for (int i : {0, 1, 4, 5, 6, 7})
            EXPECT_EQ(badgeText(i), "hidden");
    }
    // The name sent as "<b>王</b>" is shown as plain text, so markup in answers is not rendered.
    EXPECT_EQ(hub->nameLabel()->textFormat(), Qt::PlainText);

    // Refused and failed loads keep what is shown and say why.
    for (const auto &[reply, message] :
         {std::pair{fake::Reply{200, "application/json", R"({"status":0,"minfo":null})"}, "暂无更多数据"},
          std::pair{fake::Reply{200, "application/json", R"({"status":1})"}, "暂无更多数据"},
          std::pair{fake::Reply{500, "text/plain", "x"}, "请求失败，请稍后重试"}}) {
        AlertService::instance().closeAllForTesting();
        s_service->answer(kHubPath, reply);
        // Called directly, without the refresh notification.
        hub->getFirstViewData();
        waitForLoad();
        EXPECT_EQ(alertTexts(), QStringLiteral("提示/%1/确定").arg(message));
        // "x" is the name left by the last case above; refused and failed loads must not clear it.
        EXPECT_EQ(hub->nameLabel()->text(), "x");
    }
}

TEST_F(Hub, PullOfMoreThanFiftyPointsReloads)
{
    s_service->answerJson(kHubPath, R"({"status":0,"minfo":{}})");
    open(record("2"));
    waitForLoad();
    ScrollView *page = hub->scrollView();
    // The scroll offset is half the finger travel. A 100-point drag gives -50, which is not more
    // than fifty, so there is no reload; 102 gives -51 and reloads.
    for (const auto &[finger, reloads] : {std::pair{100.0, false}, std::pair{102.0, true}}) {
        SCOPED_TRACE(finger);
        const std::size_t before = requestCount(kHubPath);
        page->beginDrag(QPointF(100, 100));
        // The loading frame appears as soon as the drag starts.
        EXPECT_TRUE(hub->imgAnimation()->isVisibleTo(hub));
        page->dragTo(QPointF(100, 100 + finger));
        const double y = page->contentOffset().y();
        EXPECT_DOUBLE_EQ(y, -finger / 2);
        // The still frame follows the pull, the backdrop stretches.
        EXPECT_FALSE(hub->imgAnimation()->image().isNull());
        // The header grows by the same half travel: 160 design points times designScale, plus 50
        // for the first pull.
        EXPECT_DOUBLE_EQ(FrameQuick::height(hub->imgProfile()), 160 * designScale() + finger / 2);
        page->endDrag();
        // Advancing a second lets any timed work after the release run before the checks.
        Ticker::advance(1000);
        if (reloads) {
            ASSERT_TRUE(waitForRequests(kHubPath, before + 1));
            waitForLoad();
        } else {
            // qWait(0) and processEvents give a queued request the chance to go out before
            // asserting that none did.
            QTest::qWait(0);
            QCoreApplication::processEvents();
            EXPECT_EQ(requestCount(kHubPath), before);
            EXPECT_FALSE(hub->imgAnimation()->isVisibleTo(hub));
        }
    }
}

TEST_F(Hub, LocationReportFollowsTheServerInterval)
{
    s_service->answerJson(kHubPath, R"({"status":0,"minfo":{}})");
    // The two answers come in turn: the first report gets a 300 s interval, the second 60 s.
    s_service->answerSequence(kReportPath, {{200, "application/json", R"({"code":200,"time_interval":300})"},
                                            {200, "application/json", R"({"code":200,"time_interval":60})"}});
    open(record("2"));
    LocationService *loc = hub->reporter()->service();
    ASSERT_TRUE(loc->isRunning());
    // No timer exists until a report has been answered.
    EXPECT_FALSE(hub->reporter()->hasTimer());

    loc->injectFix(31.2304, 121.4737);
    // The service stops after each position and is started again by the timer.
    EXPECT_FALSE(loc->isRunning());
    ASSERT_TRUE(spinUntil([&] { return hub->reporter()->hasTimer(); }));
    const auto first = s_service->requestsTo(kReportPath).front();
    EXPECT_EQ(first.field("mid"), "101");
    // Coordinates are sent with six decimals.
    EXPECT_EQ(first.field("lat"), "31.230400");
    EXPECT_EQ(first.field("lng"), "121.473700");
    EXPECT_EQ(hub->reporter()->timerInterval(), 300000);
    EXPECT_TRUE(m_log.contains("更新位置成功"));

    // At 299 s the 300 s timer has not fired yet; the last second starts the service again.
    advanceSeconds(299);
    EXPECT_FALSE(loc->isRunning());
    advanceSeconds(1);
    EXPECT_TRUE(loc->isRunning());
    loc->injectFix(31.5, 121.5);
    ASSERT_TRUE(spinUntil([&] { return hub->reporter()->timerInterval() == 60000; }));
    // Replacing the interval leaves a single pending timer for the reporter.
    EXPECT_EQ(Ticker::pendingCount(hub->reporter()), 1) << "the earlier timer was not dropped";
    advanceSeconds(60);
    EXPECT_TRUE(loc->isRunning());

    // A later failure leaves the running timer alone.
    s_service->answer(kReportPath, fake::Reply{500, "text/plain", "x"});
    m_log.clear();
    loc->injectFix(31.5, 121.5);
    ASSERT_TRUE(spinUntil([&] { return m_log.contains("更新位置失败"); }));
    // Still the 60000 ms set by the last good answer.
    EXPECT_EQ(hub->reporter()->timerInterval(), 60000);
}

// The report reads a position only with the permission: denied, restricted
// or location services off, the hub's service never starts, so no fix is
// taken and nothing is posted, also not after a sign-in or a later start.
TEST_F(Hub, NoPositionIsReadOrSentWithoutThePermission)
{
    s_service->answerJson(kHubPath, R"({"status":0,"minfo":{}})");
    s_service->answerJson(kReportPath, R"({"code":200,"time_interval":300})");
    // Permission texts are read by permissionFromText. Rows with `reports` set start the service
    // at open(); the others never do.
    const struct
    {
        const char *location;
        bool reports;
    } cases[] = {{"2", false}, {"1", false}, {"off", false}, {"off:4", false}, {"4", true}, {"3", true}, {"0", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.location);
        m_log.clear();
        s_service->clearRequests();
        LocationService::setPermission(*LocationService::permissionFromText(c.location));
        open(record("2"));
        LocationService *loc = hub->reporter()->service();
        EXPECT_EQ(loc->isRunning(), c.reports);
        loc->injectFix(31.2231, 121.445);
        // update() and the sign-in notification are the later starts that must have no effect
        // without the permission.
        hub->reporter()->update();
        NotificationCenter::defaultCenter().post(LoginViewController::kDidLoginNotification);
        loc->injectFix(31.2231, 121.445);
        if (c.reports) {
            // Both fixes go out: the second came after the restart.
            ASSERT_TRUE(spinUntil([&] { return hub->reporter()->hasTimer() && requestCount(kReportPath) == 2; }));
            EXPECT_EQ(s_service->requestsTo(kReportPath).front().field("lat"), "31.223100");
        } else {
            QCoreApplication::processEvents();
            EXPECT_EQ(requestCount(kReportPath), 0u);
            EXPECT_FALSE(hub->reporter()->hasTimer());
            // Without the permission, even the received position is not logged.
            EXPECT_FALSE(m_log.contains("didUpdateUserLocation lat 31.223100,long 121.445000"));
            EXPECT_TRUE(m_log.contains("location: not permitted; no position is read"));
        }
    }
}

TEST_F(Hub, ReportIntervalsWithoutAUsableValueGetAFloor)
{
    s_service->answerJson(kHubPath, R"({"status":0,"minfo":{}})");
    open(record("2"));
    struct Case
    {
        const char *answer;
        qint64 seconds;
        const char *logged;
    };
    // Each row gives an answer, the expected interval in seconds and the expected log line. A
    // missing interval, 0 or -5 falls back to 300 s, and 1 is raised to 30 s. "120" as text is
    // read as 120 s even with code 401, logged as failure. Code 500 takes 45 s with no line, and a
    // non-object answer gives 300 s and no line.
    const Case cases[] = {
        {R"({"code":200})", 300, "更新位置成功"},
        {R"({"code":200,"time_interval":0})", 300, "更新位置成功"},
        {R"({"code":200,"time_interval":-5})", 300, "更新位置成功"},
        {R"({"code":200,"time_interval":1})", 30, "更新位置成功"},
        {R"({"code":401,"time_interval":"120"})", 120, "更新位置失败"},
        {R"({"code":500,"time_interval":45})", 45, nullptr},
        {R"([1])", 300, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        m_log.clear();
        s_service->clearRequests();
        s_service->answerJson(kReportPath, c.answer);
        hub->reporter()->update();
        hub->reporter()->service()->injectFix(1, 2);
        ASSERT_TRUE(waitForRequests(kReportPath, 1));
        // The previous case may have left the same interval: wait for this answer's log line too.
        ASSERT_TRUE(spinUntil([&] {
            return hub->reporter()->timerInterval() == c.seconds * 1000 && (!c.logged || m_log.contains(c.logged));
        }));
        // Only the expected line appears, if any; the other never does.
        EXPECT_EQ(m_log.contains("更新位置成功"), c.logged && QString(c.logged) == "更新位置成功");
        EXPECT_EQ(m_log.contains("更新位置失败"), c.logged && QString(c.logged) == "更新位置失败");
    }
}

TEST_F(Hub, FailureBeforeTheFirstAnswerStopsReporting)
{
    s_service->answerJson(kHubPath, R"({"status":0,"minfo":{}})");
    s_service->answer(kReportPath, fake::Reply{500, "text/plain", "x"});
    open(record("2"));
    hub->reporter()->service()->injectFix(1, 2);
    ASSERT_TRUE(spinUntil([&] { return m_log.contains("更新位置失败"); }));
    // A failure before any answer leaves no interval, so no timer is set and an hour later the
    // service has not restarted.
    EXPECT_FALSE(hub->reporter()->hasTimer());
    advanceSeconds(3600);
    EXPECT_FALSE(hub->reporter()->service()->isRunning());
}

TEST_F(Hub, WithoutStaffIdAFixSendsNothingUntilSomeoneSignsIn)
{
    s_service->answerJson(kHubPath, R"({"status":0,"minfo":{}})");
    s_service->answerJson(kReportPath, R"({"code":200,"time_interval":300})");
    // No record, so there is no staff id to report under.
    open();
    hub->reporter()->service()->injectFix(1, 2);
    EXPECT_FALSE(hub->reporter()->service()->isRunning());
    QCoreApplication::processEvents();
    EXPECT_EQ(requestCount(kReportPath), 0u);
    EXPECT_FALSE(hub->reporter()->hasTimer());
    // The position is still read and logged, though nothing is sent.
    EXPECT_TRUE(m_log.contains("didUpdateUserLocation lat 1.000000,long 2.000000"));

    // A sign-in starts reporting without a new launch.
    UserDefaults::standard().setObject(record("2"), "userInfo");
    NotificationCenter::defaultCenter().post(LoginViewController::kDidLoginNotification);
    EXPECT_TRUE(hub->reporter()->service()->isRunning());
    hub->reporter()->service()->injectFix(1, 2);
    ASSERT_TRUE(spinUntil([&] { return hub->reporter()->hasTimer(); }));
}

// The picture a person sees with the sample service: the dark header with the
// estate, name and job, white tiles, the repair badge; pulled, the header grows
// and the loading frame shows.
TEST_F(Hub, PictureShowsTheSampleHeaderTilesAndPull)
{
    s_service->loadSampleData();
    open(record("2", R"(,"rule_msg":1)"));
    waitForLoad();
    saveShot(window.get(), "hub");

    const QImage shot = window->grab().toImage();
    // The grab is in device pixels, so widget points are mapped to the window and scaled by dpr
    // before a pixel is read.
    const double dpr = shot.devicePixelRatio();
    ASSERT_EQ(shot.size(), window->size() * dpr);
    auto pixel = [&](QWidget *w, QPoint p) { return shot.pixelColor(w->mapTo(window.get(), p) * dpr); };
    // The hub's top-left corner shows the dark header colour.
    EXPECT_EQ(pixel(hub, QPoint(2, 2)), QColor(63, 69, 79));
    EXPECT_EQ(pixel(hub->tile(4), QPoint(hub->tile(4)->width() / 2, 4)), VornColorHelper::colorForWhite());
    EXPECT_EQ(hub->villageNameLabel()->text(), "阳光花园");
    EXPECT_EQ(hub->nameLabel()->text(), "张伟");
    EXPECT_EQ(hub->jobLabel()->text(), "保安队长");
    EXPECT_TRUE(hub->badge(2)->isVisibleTo(hub));
    EXPECT_EQ(hub->badge(2)->text(), "3");
    // The job and the badge sit on patches of the selection colour.
    for (QWidget *patch : {static_cast<QWidget *>(hub->jobLabel()), static_cast<QWidget *>(hub->badge(2))})
        EXPECT_EQ(pixel(patch, QPoint(1, patch->height() / 2)), VornColorHelper::colorForSelect());

    // Header height before a 100-point pull, to compare against while pulled.
    const double header = FrameQuick::height(hub->imgProfile());
    hub->scrollView()->beginDrag(QPointF(100, 100));
    hub->scrollView()->dragTo(QPointF(100, 200));
    saveShot(window.get(), "hub-pulled");
    EXPECT_GT(FrameQuick::height(hub->imgProfile()), header);
    EXPECT_TRUE(hub->imgAnimation()->isVisibleTo(hub));
    EXPECT_FALSE(hub->imgAnimation()->image().isNull());
    hub->scrollView()->endDrag();
    waitForLoad();
}

}

// The hub keeps its pictures with no more pixels than it draws them with: the
// eighty loading frames alone cost a megabyte at their files' size.
TEST_F(Hub, PicturesAreKeptAtTheSizeTheyAreDrawn)
{
    open(record("2"));
    waitForLoad();
    const qreal ratio = hub->devicePixelRatioF();
    // A pixel more than the widget: frames in design points round either way.
    const auto fits = [ratio](const QPixmap &picture, const QWidget *view) {
        return picture.width() <= std::ceil(view->width() * ratio) + 1 &&
               picture.height() <= std::ceil(view->height() * ratio) + 1;
    };
    // Counts only ImageViews that hold a picture; empty ones are skipped.
    int pictures = 0;
    for (const ImageView *view : hub->findChildren<ImageView *>()) {
        if (view->image().isNull())
            continue;
        ++pictures;
        EXPECT_TRUE(fits(view->image(), view)) << view->image().width() << "x" << view->image().height() << " in "
                                               << view->width() << "x" << view->height();
    }
    EXPECT_GE(pictures, VornFirstViewController::kTileCount + 2) << "the tiles, the photo and the arrow";
    const ImageView *animation = hub->imgAnimation();
    // The frame count is checked first, so the loop covers every one of kAnimationFrames frames.
    ASSERT_EQ(animation->animationFrameCount(), VornFirstViewController::kAnimationFrames);
    for (int i = 0; i < animation->animationFrameCount(); ++i) {
        const QPixmap frame = animation->animationFrame(i);
        ASSERT_FALSE(frame.isNull()) << "frame " << i;
        EXPECT_TRUE(fits(frame, animation)) << frame.width() << "x" << frame.height();
    }
}
