/*
 * Tests of the app delegate's launch and lifecycle on DelegateFixture. They cover the order in
 * which clients start around the first painted frame, the push alias and stored registration id,
 * and how activation, background and foreground cancel scheduled notifications and reset the
 * badge. They also check how Qt application states drive the active flag. Two tests need no
 * fixture: the AppLifecycle phase-to-step table and PushPayload's integer reading.
 */
#include "AppTestSupport.h"

#include "app/AppLifecycle.h"
#include "viewkit/NavigationController.h"

#include <algorithm>

#include "quorvel_config.h"

using namespace app_test;

namespace {

TEST_F(DelegateFixture, LaunchStartsTheClientsInOrderAndLogsTheirEvents)
{
    // The badge is set before launch; the launch must reset it to 0.
    notifications.setApplicationIconBadgeNumber(5);
    LogLines log;
    launch();
    ASSERT_TRUE(
        spinUntil([&] { return log.lines.contains(QStringLiteral("登录成功 is PushNetworkDidLoginNotification")); }));

    EXPECT_EQ(notifications.applicationIconBadgeNumber(), 0);
    EXPECT_TRUE(analytics.isStarted());
    EXPECT_TRUE(analytics.hasKey());
    EXPECT_EQ(analytics.reportPolicy(), 1);
    EXPECT_EQ(analytics.channel(), QStringLiteral("App Store"));
    EXPECT_EQ(analytics.appVersion(), QCoreApplication::applicationVersion());

    ASSERT_NE(delegate->window(), nullptr);
    EXPECT_TRUE(delegate->window()->isVisible());
    EXPECT_EQ(delegate->nav(), delegate->window()->nav());
    EXPECT_EQ(delegate->nav()->viewControllers().size(), 1);
    EXPECT_TRUE(delegate->nav()->isNavigationBarHidden());
    EXPECT_FALSE(delegate->boolStatus());
    EXPECT_TRUE(delegate->mapManager().isStarted());

    const QStringList expected{QStringLiteral("建立连接 is PushNetworkDidSetupNotification"),
                               QStringLiteral("注册成功 is PushNetworkDidRegisterNotification"),
                               QStringLiteral("登录成功 is PushNetworkDidLoginNotification"),
                               QStringLiteral("百度地图初始化成功!")};
    for (const QString &line : expected)
        EXPECT_TRUE(log.lines.contains(line)) << line.toStdString();
    // The map engine starts during the launch, before the client's queued events.
    EXPECT_LT(log.lines.indexOf(QStringLiteral("百度地图初始化成功!")),
              log.lines.indexOf(QStringLiteral("建立连接 is PushNetworkDidSetupNotification")));

    // A custom message (no "aps") and the closing of the connection are only logged.
    ASSERT_TRUE(PushClient::sendPayload(R"({"title":"hello"})", nullptr, push.socketName()));
    ASSERT_TRUE(spinUntil(
        [&] { return log.lines.contains(QStringLiteral("收到消息 is PushNetworkDidReceiveMessageNotification")); }));
    push.stop();
    EXPECT_TRUE(log.lines.contains(QStringLiteral("关闭连接 is PushNetworkDidCloseNotification")));
}

// Records log lines and, once, the first paint of a widget of the watched window.
class FrameAndLog : public QObject
{
public:
    // Takes the address of a pointer the test fills later, because the window exists only after
    // didFinishLaunchingWithOptions.
    explicit FrameAndLog(const QWidget *const *window) : m_window(window) { qApp->installEventFilter(this); }

private:
    // Declared before `entries`, so the reference below binds to an already constructed capture.
    testsupport::LogCapture m_capture;

public:
    // Log lines with the first frame marked among them.
    QStringList &entries = m_capture.lines;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *w = qobject_cast<QWidget *>(watched);
        // Adds the marker once, at the first paint of the window or a child, so its index splits
        // the log into before and after the frame.
        if (event->type() == QEvent::Paint && w && *m_window && ((*m_window)->isAncestorOf(w) || w == *m_window) &&
            !entries.contains(kFrame))
            entries.append(kFrame);
        return false;
    }

public:
    static inline const QString kFrame = QStringLiteral("<first frame>");

private:
    const QWidget *const *m_window;
};

TEST_F(DelegateFixture, TheClientsStartOnlyOnceTheFirstFrameIsDrawn)
{
    const QWidget *window = nullptr;
    FrameAndLog seen(&window);
    delegate = std::make_unique<AppDelegate>(services);
    ASSERT_TRUE(delegate->didFinishLaunchingWithOptions());
    // From here on, paints of the delegate's window are recognised.
    window = delegate->window();
    EXPECT_TRUE(delegate->window()->isVisible());
    // Right after launch returns, nothing has started: no push receiving and no map engine.
    EXPECT_FALSE(delegate->launchFinished());
    EXPECT_FALSE(push.isReceiving());
    EXPECT_FALSE(delegate->mapManager().isStarted());

    ASSERT_TRUE(spinUntil([&] { return delegate->launchFinished(); }));
    EXPECT_TRUE(push.isReceiving());
    const qsizetype frame = seen.entries.indexOf(FrameAndLog::kFrame);
    ASSERT_GE(frame, 0) << seen.entries.join(u'|').toStdString();
    // Steps 1-4 before the frame; the push client and the map engine after it, in order.
    struct Case
    {
        const char *line;
        bool beforeFrame;
    };
    const Case cases[] = {{"badge: 0", true},
                          {"analytics: app version", true},
                          {"push: register for remote notifications", false},
                          {"push: start", false},
                          {"百度地图初始化成功!", false}};
    // Each line must come after the one before it, which checks the start order as well as the
    // side of the frame.
    qsizetype previous = -1;
    for (const Case &c : cases) {
        const auto found = std::find_if(seen.entries.cbegin(), seen.entries.cend(),
                                        [&](const QString &e) { return e.startsWith(QString::fromUtf8(c.line)); });
        // -1 when the line is absent, which fails the ASSERT below.
        const qsizetype at = found == seen.entries.cend() ? -1 : found - seen.entries.cbegin();
        ASSERT_GE(at, 0) << c.line;
        EXPECT_EQ(at < frame, c.beforeFrame) << c.line;
        EXPECT_GT(at, previous) << c.line;
        previous = at;
    }
}

TEST_F(DelegateFixture, LaunchWithALoginRecordSetsTheAliasAndStoresTheRegistrationId)
{
    LogLines log;
    launch();
    ASSERT_TRUE(spinUntil([] { return UserDefaults::standard().contains(QStringLiteral("devToken")); }));
    // 101 is signIn's default staff id.
    EXPECT_EQ(push.alias(), QStringLiteral("101"));
    EXPECT_EQ(UserDefaults::standard().stringForKey(QStringLiteral("devToken")), push.registrationID());
    EXPECT_TRUE(log.lines.join('\n').contains(QStringLiteral("rescode: 0, \ntags: (null), \nalias: 101\n")));
}

TEST_F(DelegateFixture, LaunchWithoutALoginRecordAsksForNoAlias)
{
    signOut();
    launch();
    ASSERT_TRUE(spinUntil([&] { return push.isReceiving(); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(push.alias().isEmpty());
    EXPECT_FALSE(UserDefaults::standard().contains(QStringLiteral("devToken")));
}

TEST_F(DelegateFixture, AliasCallbackStoresTheRegistrationIdAndLogsTheAnswer)
{
    launch();
    LogLines log;
    delegate->tagsAliasCallback(1, {QStringLiteral("a"), QStringLiteral("b")}, QString());
    EXPECT_EQ(UserDefaults::standard().stringForKey(QStringLiteral("devToken")), push.registrationID());
    // Reloading UserDefaults shows the id was written out, not only held in memory.
    UserDefaults::resetForTesting();
    EXPECT_EQ(UserDefaults::standard().stringForKey(QStringLiteral("devToken")), push.registrationID())
        << "written to disk";
    EXPECT_EQ(log.lines.join('\n'), QStringLiteral("rescode: 1, \ntags: (a, b), \nalias: \n"));
}

TEST_F(DelegateFixture, ActivationAndBackgroundCancelOnlyTheNewOrderSeries)
{
    launch();
    delegate->applicationDidEnterBackground();
    delegate->didReceiveRemoteNotification(notificationWith({{"type", 2}, {"tag", 0}}));
    notifications.scheduleAfter(10, QString(), QJsonObject{{"key", "2"}});
    // 62 is the series scheduled by the background push plus the one notification with key "2", so
    // the series holds 61.
    ASSERT_EQ(notifications.pending().size(), 62);

    // Two delivered while in the background.
    advanceSeconds(2);
    // Two of the series fire during the two seconds on the manual Ticker.
    EXPECT_EQ(notifications.pending().size(), 60);
    EXPECT_FALSE(delegate->boolStatus());

    delegate->applicationDidBecomeActive();
    EXPECT_TRUE(delegate->boolStatus());
    // Activation cancels the series; only the key "2" notification is left.
    ASSERT_EQ(notifications.pending().size(), 1);
    EXPECT_EQ(notifications.pending().first().userInfo.value("key").toString(), QStringLiteral("2"));

    delegate->applicationDidEnterBackground();
    delegate->didReceiveRemoteNotification(notificationWith({{"type", 2}, {"tag", 0}}));
    ASSERT_EQ(notifications.pending().size(), 62);
    // Entering the background again also cancels the series and keeps the other one.
    delegate->applicationDidEnterBackground();
    EXPECT_EQ(notifications.pending().size(), 1);
}

TEST_F(DelegateFixture, BadgeGoesToZeroOnForegroundAndDownByOnePerDeliveredNotification)
{
    launch();
    notifications.setApplicationIconBadgeNumber(3);
    notifications.scheduleAfter(1, QString(), QJsonObject{{"key", "1"}});
    notifications.scheduleAfter(2, QString(), QJsonObject{{"key", "1"}});
    advanceSeconds(1);
    // Each delivered notification lowers the badge by one: 3, then 2, then 1.
    EXPECT_EQ(notifications.applicationIconBadgeNumber(), 2);
    advanceSeconds(1);
    EXPECT_EQ(notifications.applicationIconBadgeNumber(), 1);
    delegate->applicationWillEnterForeground();
    EXPECT_EQ(notifications.applicationIconBadgeNumber(), 0);
}

TEST_F(DelegateFixture, QtApplicationStatesDriveTheActiveFlag)
{
    launch();
    struct Step
    {
        Qt::ApplicationState state;
        bool boolStatus;
        int pendingAfter; // a series is scheduled before each step
    };
    // Resigning active (focus elsewhere) keeps the flag and the series.
    const Step steps[] = {{Qt::ApplicationActive, true, 0},   {Qt::ApplicationInactive, true, 61},
                          {Qt::ApplicationActive, true, 0},   {Qt::ApplicationSuspended, false, 0},
                          {Qt::ApplicationHidden, false, 61}, {Qt::ApplicationActive, true, 0}};
    for (const Step &s : steps) {
        notifications.cancelAll();
        // i runs from 0 to 120 in steps of 2, scheduling 61 notifications; this is the count seen
        // when nothing cancels.
        for (int i = 0; i <= 120; i += 2)
            delegate->creatLocationNotification(i, QStringLiteral("HaveNewListPick.wav"), QJsonValue(), true);
        notifications.setApplicationIconBadgeNumber(4);
        // Trace of the steps: Active to Inactive only resigns, so 61 remain. Inactive to Active
        // cancels them. Suspended resigns and enters the background, clearing the flag and the
        // series. Hidden then stays in the background with no step, keeping 61, and Active after
        // it resets the badge and cancels.
        delegate->applyApplicationState(s.state);
        EXPECT_EQ(delegate->boolStatus(), s.boolStatus) << s.state;
        EXPECT_EQ(notifications.pending().size(), s.pendingAfter) << s.state;
    }
    // Coming back from the background reset the badge.
    EXPECT_EQ(notifications.applicationIconBadgeNumber(), 0);
}

TEST(AppLifecycle, StepsBetweenPhasesFollowThePhone)
{
    using namespace AppLifecycle;
    using S = Step;
    struct Case
    {
        Phase from, to;
        QList<Step> steps;
    };
    // Steps run in order: Active to Background passes through WillResignActive, and Background to
    // Active through WillEnterForeground. The same phase on both ends gives no step.
    const Case cases[] = {
        {Phase::Launching, Phase::Active, {S::DidBecomeActive}},
        {Phase::Launching, Phase::Inactive, {}},
        {Phase::Active, Phase::Inactive, {S::WillResignActive}},
        {Phase::Inactive, Phase::Active, {S::DidBecomeActive}},
        {Phase::Active, Phase::Background, {S::WillResignActive, S::DidEnterBackground}},
        {Phase::Inactive, Phase::Background, {S::DidEnterBackground}},
        {Phase::Background, Phase::Inactive, {S::WillEnterForeground}},
        {Phase::Background, Phase::Active, {S::WillEnterForeground, S::DidBecomeActive}},
        {Phase::Active, Phase::Active, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(stepsBetween(c.from, c.to), c.steps) << int(c.from) << "->" << int(c.to);

    // Inactive becomes Background when the second argument is true.
    EXPECT_EQ(phaseFor(Qt::ApplicationInactive, false), Phase::Inactive);
    EXPECT_EQ(phaseFor(Qt::ApplicationInactive, true), Phase::Background);
    EXPECT_EQ(phaseFor(Qt::ApplicationHidden, false), Phase::Background);
    EXPECT_EQ(phaseFor(Qt::ApplicationActive, false), Phase::Active);
}

TEST(PushPayloadTest, IntegersAreReadLikeTheServerWritesThem)
{
    struct Case
    {
        QJsonValue value;
        int expected;
    };
    // 2.9 is cut to 2. A string is read up to its first non-digit, so " 7x" gives 7 and "x7" gives
    // 0. Null, bool, objects and values outside int range, such as 1e20 and "99999999999", give 0.
    const Case cases[] = {{2, 2},
                          {2.9, 2},
                          {QStringLiteral("202"), 202},
                          {QStringLiteral(" 7x"), 7},
                          {QStringLiteral("x7"), 0},
                          {QJsonValue(), 0},
                          {true, 0},
                          {1e20, 0},
                          {QStringLiteral("99999999999"), 0},
                          {QJsonObject{{"a", 1}}, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(PushPayload::integerValue(c.value), c.expected) << c.value.toVariant().toString().toStdString();
}

}
