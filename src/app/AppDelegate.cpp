/*
 * Runs the app's launch. It fills missing services with default singletons, opens the window over
 * the root controller and, once the first frame is drawn, starts push, alias, map and lifecycle
 * tracking. Window events and Qt's application state are turned into lifecycle phases, and the
 * steps between two phases run the foreground and background handlers, which set m_boolStatus and
 * cancel the series of scheduled local notifications. Remote notifications are routed by payload
 * type and tag to sounds, alerts, notifications posted to the top screen, a series of local
 * notifications, or a new-order list request shown as a banner. didFinishLaunchingWithOptions must
 * come first, and startClients runs once after it.
 */
#include "app/AppDelegate.h"

#include "account/VornFirstViewController.h"
#include "chat/ChatListViewController.h"
#include "chat/ChatViewController.h"
#include "core/LoginRecord.h"
#include "core/Session.h"
#include "core/StatusAnswer.h"
#include "core/Verification.h"
#include "core/ZepHttpRequest.h"
#include "device/AlertService.h"
#include "device/AnalyticsClient.h"
#include "device/LocalNotifications.h"
#include "device/Log.h"
#include "device/NotificationCenter.h"
#include "device/PushClient.h"
#include "device/SystemSounds.h"
#include "device/UserDefaults.h"
#include "device/Vibration.h"
#include "repair/ApnsTopView.h"
#include "repair/MyListOrderViewController.h"
#include "repair/MyListViewController.h"
#include "repair/OwnersRepairViewController.h"
#include "repair/VornListDetailViewController.h"
#include "ui/ScreenRequest.h"
#include "ui/TarnShowView.h"
#include "viewkit/AfterFirstFrame.h"
#include "viewkit/AppWindow.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/NavigationController.h"

#include "quorvel_config.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QJsonDocument>

#include <utility>

namespace {
// Every scheduled notification carries this key and value in its data, so
// clearLocationNotification can cancel the whole series at once by matching them.
const QString kSeriesKey = QStringLiteral("key");
const QString kSeriesValue = QStringLiteral("1");
}

// Passes empty Services, so every hook falls back to its default in the constructor below.
AppDelegate::AppDelegate(QObject *parent) : AppDelegate(Services(), parent) {}

AppDelegate::AppDelegate(Services services, QObject *parent) : QObject(parent), m_services(std::move(services))
{
    // Only services left null are replaced with defaults. Injected ones stay, which lets a caller
    // swap push, notifications, sounds, vibration or the root controller.
    Services &s = m_services;
    if (!s.push)
        s.push = &PushClient::instance();
    if (!s.notifications)
        s.notifications = &LocalNotifications::instance();
    if (!s.analytics)
        s.analytics = &AnalyticsClient::instance();
    if (!s.playSystemSound)
        s.playSystemSound = &SystemSounds::play;
    if (!s.playSoundFile)
        s.playSoundFile = &SystemSounds::playFile;
    if (!s.vibrate)
        s.vibrate = &Vibration::vibrate;
    if (!s.makeRootViewController)
        s.makeRootViewController = [] { return new VornFirstViewController; };

    // Signing in and out cannot reach the app; the session answers its alias requests here.
    QPointer<AppDelegate> self(this);
    // The QPointer turns an answer that arrives after this delegate is destroyed into a no-op
    // instead of a call on a dead object.
    auto callback = [self](int rescode, const QStringList &tags, const QString &alias) {
        if (self)
            self->tagsAliasCallback(rescode, tags, alias);
    };
    Session::instance().setAliasCallback(this, callback);
}

AppDelegate::~AppDelegate()
{
    // The filter is removed before the window is deleted, so events sent during the window's
    // teardown do not come back into this delegate's eventFilter.
    if (m_window)
        m_window->removeEventFilter(this);
    delete m_window;
}

bool AppDelegate::didFinishLaunchingWithOptions(const QVariantMap &launchOptions)
{
    // A second call returns true at once, without opening another window or restarting analytics.
    if (m_launched)
        return true;
    m_launched = true;

    // The icon badge is cleared at every launch.
    m_services.notifications->setApplicationIconBadgeNumber(0);

    AnalyticsClient *analytics = m_services.analytics;
    analytics->start(QString::fromUtf8(QuorvelConfig::kAnalyticsKey), 1, QStringLiteral("App Store"));
    analytics->checkUpdate(QStringLiteral("发现新版本"), QStringLiteral("稍后更新"), QStringLiteral("立即下载"));
    analytics->setAppVersion(QCoreApplication::applicationVersion());

    // The root controller comes from the injected factory, which by default makes a
    // VornFirstViewController.
    m_window = new AppWindow(m_services.makeRootViewController());
    m_window->setWindowTitle(QCoreApplication::applicationName());
    m_nav = m_window->nav();
    m_nav->setNavigationBarHidden(true);
    m_window->show();
    m_window->activateWindow();

    // Steps 7-11 draw nothing: they wait until the first screen is drawn, in
    // their order.
    QPointer<AppDelegate> self(this);
    // The lambda keeps its own copy of launchOptions for the later start. The QPointer skips the
    // start if the delegate is gone by then.
    new AfterFirstFrame(m_window, this, [self, launchOptions] {
        if (self)
            self->startClients(launchOptions);
    });
    return true;
}

void AppDelegate::startClients(const QVariantMap &launchOptions)
{
    // This guard makes the push connections and the lifecycle filter install only once.
    if (m_clientsStarted)
        return;
    m_clientsStarted = true;
    PushClient *push = m_services.push;
    connect(push, &PushClient::networkDidSetup, this,
            [](const QString &name) { Log::line(QStringLiteral("建立连接 is %1").arg(name)); });
    connect(push, &PushClient::networkDidClose, this,
            [](const QString &name) { Log::line(QStringLiteral("关闭连接 is %1").arg(name)); });
    connect(push, &PushClient::networkDidRegister, this,
            [](const QString &name) { Log::line(QStringLiteral("注册成功 is %1").arg(name)); });
    connect(push, &PushClient::networkDidLogin, this,
            [](const QString &name) { Log::line(QStringLiteral("登录成功 is %1").arg(name)); });
    connect(push, &PushClient::networkDidReceiveMessage, this,
            [](const QString &name, const QJsonObject &) { Log::line(QStringLiteral("收到消息 is %1").arg(name)); });
    connect(push, &PushClient::didRegisterForRemoteNotifications, this,
            &AppDelegate::didRegisterForRemoteNotificationsWithDeviceToken);
    connect(push, &PushClient::remoteNotificationReceived, this,
            [this](const QJsonObject &notification) { didReceiveRemoteNotification(notification); });
    connect(m_services.notifications, &LocalNotifications::received, this, &AppDelegate::didReceiveLocalNotification);
    connect(push, &PushClient::showRequested, this, [this] {
        if (!m_window)
            return;
        m_window->showNormal();
        m_window->raise();
        m_window->activateWindow();
    });

    // Registration is requested before the client starts with the launch options.
    push->registerForRemoteNotifications(PushClient::Badge | PushClient::Sound | PushClient::Alert);
    push->start(launchOptions);

    const QString staffId = LoginRecord::manageId();
    // An alias is set only when a staff id is stored. A signed-out start sets none here, and later
    // alias answers arrive through the session callback set in the constructor.
    if (!staffId.isEmpty()) {
        QPointer<AppDelegate> self(this);
        push->setAlias(staffId, this, [self](int rescode, const QStringList &tags, const QString &alias) {
            if (self)
                self->tagsAliasCallback(rescode, tags, alias);
        });
    }

    initLocation();

    // The lifecycle callbacks follow the launch, as on the phone.
    if (m_services.followApplicationState && m_window) {
        m_window->installEventFilter(this);
        connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &AppDelegate::applyApplicationState);
        // The state Qt reached while the window opened counts as the first change.
        QMetaObject::invokeMethod(
            this, [this] { applyApplicationState(QGuiApplication::applicationState()); }, Qt::QueuedConnection);
    }
}

void AppDelegate::initLocation()
{
    if (m_mapManager.start(QString::fromUtf8(QuorvelConfig::kMapKey)))
        Log::line(QStringLiteral("百度地图初始化成功!"));
    else
        Log::line(QStringLiteral("百度地图初始化失败!"));
}

void AppDelegate::applyApplicationState(Qt::ApplicationState state)
{
    // A window that is missing, hidden or minimized counts as hidden. That flag is passed to
    // phaseFor together with Qt's state.
    const bool hidden = !m_window || !m_window->isVisible() || m_window->isMinimized();
    moveToPhase(AppLifecycle::phaseFor(state, hidden));
}

bool AppDelegate::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && (event->type() == QEvent::WindowStateChange || event->type() == QEvent::Hide ||
                                event->type() == QEvent::Show)) {
        // The call is queued, so the state is read once control returns to the event loop, after
        // this event has been handled. The event itself is passed on unchanged.
        QMetaObject::invokeMethod(
            this, [this] { applyApplicationState(QGuiApplication::applicationState()); }, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

void AppDelegate::moveToPhase(AppLifecycle::Phase phase)
{
    using AppLifecycle::Step;
    // m_phase is set before the handlers run, so a state read triggered inside a handler starts
    // from the new phase and does not replay these steps.
    const QList<Step> steps = AppLifecycle::stepsBetween(m_phase, phase);
    m_phase = phase;
    for (Step step : steps) {
        switch (step) {
        case Step::WillEnterForeground:
            applicationWillEnterForeground();
            break;
        case Step::DidBecomeActive:
            applicationDidBecomeActive();
            break;
        case Step::WillResignActive:
            applicationWillResignActive();
            break;
        case Step::DidEnterBackground:
            applicationDidEnterBackground();
            break;
        }
    }
}

void AppDelegate::applicationDidBecomeActive()
{
    // When m_boolStatus is true, route plays new-order sounds at once instead of scheduling
    // notifications. Becoming active also cancels any pending series.
    m_boolStatus = true;
    clearLocationNotification();
}

void AppDelegate::applicationDidEnterBackground()
{
    // Entering the background also cancels what is left of an earlier series.
    m_boolStatus = false;
    clearLocationNotification();
}

void AppDelegate::applicationWillEnterForeground()
{
    m_services.notifications->setApplicationIconBadgeNumber(0);
}

void AppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray &deviceToken)
{
    m_services.push->registerDeviceToken(deviceToken);
}

void AppDelegate::didReceiveLocalNotification(const LocalNotification &)
{
    LocalNotifications *n = m_services.notifications;
    // Each delivered local notification lowers the badge by one; for example, 3 becomes 2.
    n->setApplicationIconBadgeNumber(n->applicationIconBadgeNumber() - 1);
}

void AppDelegate::tagsAliasCallback(int rescode, const QStringList &tags, const QString &alias)
{
    UserDefaults &defaults = UserDefaults::standard();
    // Every alias answer, whatever its rescode, stores the push client's current registration ID
    // under "devToken".
    defaults.setObject(m_services.push->registrationID(), QStringLiteral("devToken"));
    defaults.synchronize();
    const QString tagsText =
        tags.isEmpty() ? QStringLiteral("(null)") : QStringLiteral("(%1)").arg(tags.join(QStringLiteral(", ")));
    // The text's own line breaks, one line each: a line's control characters are escaped when written.
    Log::line(QStringLiteral("rescode: %1, ").arg(rescode));
    Log::line(QStringLiteral("tags: %1, ").arg(tagsText));
    Log::line(QStringLiteral("alias: %1").arg(alias));
    Log::line(QString());
}

void AppDelegate::didReceiveRemoteNotification(const QJsonObject &notification,
                                               const std::function<void(FetchResult)> &completion)
{
    m_services.push->handleRemoteNotification(notification);
    // The completion, when given, is always told NewData, and it is called before the payload is
    // routed.
    if (completion)
        completion(FetchResult::NewData);
    Log::line(QStringLiteral("userInfo is %1")
                  .arg(QString::fromUtf8(QJsonDocument(notification).toJson(QJsonDocument::Compact))));
    route(PushPayload::fromNotification(notification));
}

template <class T>
bool AppDelegate::topIs() const
{
    // Returns false while there is no navigation controller, that is, before launch has opened the
    // window.
    return m_nav && m_nav->topIs<T>();
}

void AppDelegate::route(const PushPayload &payload)
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    // Repair pushes are handled entirely by tag and then return. Every other type falls through to
    // the chat and refresh handling below.
    if (payload.type == PushPayload::kTypeRepair) {
        switch (payload.tag) {
        case PushPayload::kTagOrderCancelled:
            m_services.vibrate();
            m_services.playSystemSound(SystemSounds::kAlertSound);
            showPushAlert(kAlertTagOrderCancelled, QStringLiteral("您的订单已取消"), {QStringLiteral("确定")});
            break;
        case PushPayload::kTagOwnerMessage:
            // "查看" opens the order by this id: without one there is nothing to show.
            if (!topIs<VornListDetailViewController>() && payload.str().trimmed().isEmpty()) {
                Log::line(QStringLiteral("owner message push without a usable order id dropped"));
                break;
            }
            m_services.vibrate();
            m_services.playSystemSound(SystemSounds::kAlertSound);
            if (topIs<VornListDetailViewController>()) {
                center.post(VornListDetailViewController::kNotification);
            } else {
                m_listDetailID = payload.str();
                showPushAlert(kAlertTagOwnerMessage, QStringLiteral("收到业主消息"),
                              {QStringLiteral("取消"), QStringLiteral("查看")});
            }
            break;
        case PushPayload::kTagNewOrder:
            // In the foreground the sound plays now. In the background, notifications with the
            // sound are scheduled at 0, one step, two steps and so on up to kNewOrderSeriesSeconds
            // inclusive; with 30 and 10 that would be four, at 0, 10, 20 and 30 seconds.
            if (m_boolStatus) {
                palyTheVoice();
            } else {
                for (int s = 0; s <= kNewOrderSeriesSeconds; s += kNewOrderSeriesStep)
                    creatLocationNotification(s, kNewOrderSound, QJsonValue(), true);
            }
            // An open repair screen reloads itself. Otherwise the list is fetched so the new-order
            // banner can be shown.
            if (topIs<OwnersRepairViewController>())
                center.post(OwnersRepairViewController::kNotification, QStringLiteral("CHAT"));
            else
                loadPushListData();
            break;
        default:
            break;
        }
        return;
    }

    // Only a ringing chat push in the foreground vibrates and sounds. Every non-repair push then
    // notifies whichever chat screen is on top, or the hub with the payload's refresh message.
    if (payload.type == PushPayload::kTypeRingingChat && m_boolStatus) {
        m_services.vibrate();
        m_services.playSystemSound(SystemSounds::kAlertSound);
    }
    if (topIs<ChatListViewController>())
        center.post(ChatListViewController::kNotification);
    else if (topIs<ChatViewController>())
        center.post(ChatViewController::kNotification, payload.object ? QVariant(*payload.object) : QVariant());
    else
        center.post(VornFirstViewController::kRefreshNotification, QVariant(payload.refreshMessage()));
}

void AppDelegate::showPushAlert(int tag, const QString &message, const QStringList &buttons)
{
    Alert alert;
    alert.message = message;
    alert.buttons = buttons;
    alert.tag = tag;
    QPointer<AppDelegate> self(this);
    // The tag is captured so the handler knows which alert was answered, and the QPointer drops
    // clicks that arrive after the delegate is gone.
    alert.callback = [self, tag](int index, const QString &) {
        if (self)
            self->alertViewClickedButtonAtIndex(tag, index);
    };
    AlertService::instance().show(alert);
}

void AppDelegate::alertViewClickedButtonAtIndex(int tag, int buttonIndex)
{
    if (!m_nav)
        return;
    // The cancelled-order alert reacts to any button: it posts the order list's notification if
    // the list is on top, and otherwise pushes a new list. The owner-message alert opens the order
    // only for button index 1, the second button.
    if (tag == kAlertTagOrderCancelled) {
        if (topIs<MyListViewController>()) {
            Log::line(QStringLiteral("这是详情界面"));
            NotificationCenter::defaultCenter().post(MyListOrderViewController::kNotification);
        } else {
            m_nav->pushViewController(new MyListViewController, true);
        }
    } else if (tag == kAlertTagOwnerMessage && buttonIndex == 1) {
        auto *detail = new VornListDetailViewController;
        // m_listDetailID holds the id that route saved when the alert was shown. A later
        // owner-message push overwrites it.
        detail->setListID(m_listDetailID);
        m_nav->pushViewController(detail, true);
    }
}

void AppDelegate::palyTheVoice()
{
    // The file is played twice in a row, and then the device vibrates.
    m_services.playSoundFile(kNewOrderSound);
    m_services.playSoundFile(kNewOrderSound);
    m_services.vibrate();
}

void AppDelegate::creatLocationNotification(qint64 seconds, const QString &name, const QJsonValue &, bool isSound)
{
    LocalNotifications *n = m_services.notifications;
    // The notification settings are registered again before every scheduling.
    n->registerUserNotificationSettings(LocalNotifications::Alert | LocalNotifications::Badge |
                                        LocalNotifications::Sound);
    // With isSound false, the sound name is empty. Every notification carries the series marker
    // that clearLocationNotification matches.
    n->scheduleAfter(seconds, isSound ? name : QString(), QJsonObject{{kSeriesKey, kSeriesValue}});
}

void AppDelegate::clearLocationNotification()
{
    m_services.notifications->cancelWhere(kSeriesKey, kSeriesValue);
}

void AppDelegate::loadPushListData()
{
    // Asks for the first page, page 0, of the repair list for this staff id and eid.
    ZepHttpRequest request(setNewVersionHOST(QStringLiteral("index.php/Repair/getRepairList")));
    request.setPostValue(LoginRecord::manageId(), QStringLiteral("mid"));
    request.setPostValue(QStringLiteral("0"), QStringLiteral("page"));
    request.setPostValue(LoginRecord::eid(), QStringLiteral("eid"));
    // No overlay: the banner comes over whatever screen is on top.
    ScreenRequest::send(
        m_window, request,
        [this](const std::optional<QJsonObject> &answer) {
            // A failed request gives no answer, so nothing is shown, and the empty second callback
            // does nothing either.
            if (answer)
                showNewOrderAnswer(*answer);
        },
        [] {}, ScreenRequest::Options{.overlay = false, .always = {}, .form = {}});
}

void AppDelegate::showNewOrderAnswer(const QJsonObject &answer)
{
    if (!m_window)
        return;
    const int status = StatusAnswer(answer).status();
    // Status 0 replaces any earlier banner with a new one built from the answer. kNoMoreData shows
    // a short message instead, and any other status shows nothing.
    if (status == 0) {
        if (m_topView) {
            m_topView->hide();
            m_topView->deleteLater();
            m_topView = nullptr;
        }
        // The banner's frame spans the whole display size.
        auto *banner = new ApnsTopView(QRectF(0, 0, DisplaySize::width(), DisplaySize::height()));
        banner->refreshViewAfterGetList(answer);
        m_window->addOverlayView(banner);
        m_topView = banner;
    } else if (status == StatusAnswer::kNoMoreData) {
        TarnShowView::showView(m_nav, QStringLiteral("订单已经被抢走"));
    }
}
