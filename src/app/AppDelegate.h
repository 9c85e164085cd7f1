#pragma once

#include "app/AppLifecycle.h"
#include "app/PushPayload.h"
#include "device/MapEngine.h"
#include "repair/ApnsTopView.h"
#include "viewkit/AppWindow.h"
#include "viewkit/NavigationController.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <functional>

class AnalyticsClient;
class LocalNotifications;
class PushClient;
struct LocalNotification;

// Starts the app, owns its window and its one navigation stack, connects the
// outside clients and turns push messages into sounds, alerts, local
// notifications, broadcast events and screens. Main thread only.
class AppDelegate : public QObject
{
    Q_OBJECT
public:
    // What the delegate works through; an empty member takes the app's own.
    // Tests hand in their own to watch what happens.
    struct Services
    {
        PushClient *push = nullptr;
        LocalNotifications *notifications = nullptr;
        AnalyticsClient *analytics = nullptr;
        std::function<void(int soundId)> playSystemSound;
        std::function<void(const QString &name)> playSoundFile;
        std::function<void()> vibrate;
        // The root of the stack; by default the home hub.
        std::function<ViewController *()> makeRootViewController;
        // Off: the lifecycle callbacks are driven by hand, not by Qt's state.
        bool followApplicationState = true;
    };

    enum class FetchResult { NewData, NoData, Failed };

    static constexpr int kAlertTagOrderCancelled = 109;
    static constexpr int kAlertTagOwnerMessage = 202;
    static constexpr int kNewOrderSeriesSeconds = 120;
    static constexpr int kNewOrderSeriesStep = 2;
    static inline const QString kNewOrderSound = QStringLiteral("HaveNewListPick.wav");

    explicit AppDelegate(QObject *parent = nullptr);
    explicit AppDelegate(Services services, QObject *parent = nullptr);
    ~AppDelegate() override;

    // Makes the window visible; the push client and the map engine start once
    // its first frame is drawn (launchFinished() turns true).
    bool didFinishLaunchingWithOptions(const QVariantMap &launchOptions = {});
    bool launchFinished() const { return m_clientsStarted; }

    void applicationDidBecomeActive();
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    void applicationWillResignActive() {}
    void applicationWillTerminate() {}

    void didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray &deviceToken);
    void didReceiveRemoteNotification(const QJsonObject &notification,
                                      const std::function<void(FetchResult)> &completion = {});
    void didReceiveLocalNotification(const LocalNotification &notification);
    void alertViewClickedButtonAtIndex(int tag, int buttonIndex);
    // The push client's answer to an alias request (login and logout use it too).
    void tagsAliasCallback(int rescode, const QStringList &tags, const QString &alias);

    void loadPushListData();
    void palyTheVoice();
    // userInfo is not used: every notification of the series carries {"key": "1"}.
    void creatLocationNotification(qint64 seconds, const QString &name, const QJsonValue &userInfo, bool isSound);
    void clearLocationNotification();
    void initLocation();

    AppWindow *window() const { return m_window; }
    NavigationController *nav() const { return m_nav; }
    bool boolStatus() const { return m_boolStatus; }
    QString listDetailID() const { return m_listDetailID; }
    ApnsTopView *topView() const { return m_topView; }
    const MapEngine &mapManager() const { return m_mapManager; }

    // Qt's application state, as the phone's lifecycle callbacks.
    void applyApplicationState(Qt::ApplicationState state);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void startClients(const QVariantMap &launchOptions);
    void route(const PushPayload &payload);
    void showNewOrderAnswer(const QJsonObject &answer);
    void showPushAlert(int tag, const QString &message, const QStringList &buttons);
    void moveToPhase(AppLifecycle::Phase phase);
    template <class T>
    bool topIs() const;

    Services m_services;
    QPointer<AppWindow> m_window;
    QPointer<NavigationController> m_nav;
    bool m_boolStatus = false;
    bool m_launched = false;
    bool m_clientsStarted = false;
    QString m_listDetailID;
    QPointer<ApnsTopView> m_topView;
    MapEngine m_mapManager;
    AppLifecycle::Phase m_phase = AppLifecycle::Phase::Launching;
};
