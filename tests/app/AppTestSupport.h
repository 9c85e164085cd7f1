/*
 * Shared helpers and fixture for the app-delegate tests. signIn and signOut write and remove the
 * login record and stored push token in UserDefaults. notificationWith shapes a push payload, and
 * EventRecorder collects named broadcast notifications. DelegateFixture wires an AppDelegate to
 * local push, notification and analytics clients, with sound hooks that append to a list. Tests
 * adjust `services` or sign in or out first, then call launch(), which builds the delegate from
 * them.
 */
#pragma once

#include "device/ClientsTestSupport.h"
#include "support/ServiceFixture.h"

#include "app/AppDelegate.h"
#include "core/UserData.h"
#include "device/AlertService.h"
#include "device/AnalyticsClient.h"
#include "device/Clock.h"
#include "device/LocalNotifications.h"
#include "device/Log.h"
#include "device/NotificationCenter.h"
#include "device/PushClient.h"
#include "device/Ticker.h"
#include "device/UserDefaults.h"
#include "fakeservice/FakeService.h"
#include "viewkit/ViewController.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <memory>

namespace app_test {

using clients_test::LogLines;
using clients_test::spinUntil;

// The login record of a staff member with every right.
inline void signIn(const QString &staffId = QStringLiteral("101"))
{
    // Staff id defaults to 101, the account is type 2 and every rule_ flag is 1.
    const QJsonObject manage{{"id", staffId},    {"eid", "8"},        {"account", "zhangwei"}, {"name", "张伟"},
                             {"rule_sign", 1},   {"rule_check", 1},   {"rule_repair", 1},      {"rule_msg", 1},
                             {"rule_inform", 1}, {"rule_erweima", 1}, {"rule_member", 1}};
    UserDefaults::standard().setObject(QJsonObject{{"status", 0}, {"type", 2}, {"manage", manage}},
                                       QStringLiteral("userInfo"));
}

inline void signOut()
{
    UserDefaults::standard().removeObjectForKey(QStringLiteral("userInfo"));
    // The stored push token goes too, so a later launch finds no devToken.
    UserDefaults::standard().removeObjectForKey(QStringLiteral("devToken"));
}

// A remote notification as the push service delivers it.
inline QJsonObject notificationWith(const QJsonObject &pjson)
{
    // pjson travels as a compact JSON string inside the payload, not as a nested object.
    return QJsonObject{{"aps", QJsonObject{{"alert", "新消息"}, {"sound", "default"}}},
                       {"pjson", QString::fromUtf8(QJsonDocument(pjson).toJson(QJsonDocument::Compact))}};
}

// Every broadcast event that the delegate posts, with its object.
class EventRecorder : public QObject
{
public:
    struct Event
    {
        QString name;
        QVariant object;
    };

    EventRecorder()
    {
        for (const QString &name :
             {QStringLiteral("OwnersRepairViewController"), QStringLiteral("VornListDetailViewController"),
              QStringLiteral("MyListOrderViewControllerNotification"),
              QStringLiteral("ChatListViewControllerRefreshMessage"),
              QStringLiteral("ChatViewControllerRefreshMessage"), QStringLiteral("ViewControllerRefreshMessage")}) {
            // One observer per name; all of them append to the same list, so posting order is kept
            // across names.
            NotificationCenter::defaultCenter().addObserver(this, name, [this, name](const QVariant &object) {
                events.append({name, object});
            });
        }
    }
    // Removing the observer stops the center from calling into a destroyed recorder.
    ~EventRecorder() override { NotificationCenter::defaultCenter().removeObserver(this); }

    QList<Event> events;
};

// A delegate on its own push socket, local notifications on hand-moved
// Ticker time, sounds and vibration written to `sounds`, and the fake service
// as both hosts. The stack's root is a plain screen unless a test asks for the hub.
class DelegateFixture : public testsupport::ServiceTest
{
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        // With a manual Ticker, timers and local notifications move only when a test advances
        // time.
        Ticker::setManual(true);
        // The push socket path below lives in this temporary directory.
        ASSERT_TRUE(dir.isValid());
        pointAppAtService();
        signIn();
        push.setSocketName(dir.filePath(QStringLiteral("push")));

        services.push = &push;
        services.notifications = &notifications;
        services.analytics = &analytics;
        services.playSystemSound = [this](int id) { sounds.append(QString::number(id)); };
        services.playSoundFile = [this](const QString &name) { sounds.append(name); };
        services.vibrate = [this] { sounds.append(QStringLiteral("vibrate")); };
        // A plain root screen keeps launches from building the hub and loading its data.
        services.makeRootViewController = [] { return new ViewController; };
        services.followApplicationState = false;
    }

    void TearDown() override
    {
        // The delegate goes before the service fixture tears down.
        delegate.reset();
        ServiceTest::TearDown();
    }

    static void advanceSeconds(qint64 s) { Ticker::advance(s * 1000); }

    void launch()
    {
        delegate = std::make_unique<AppDelegate>(services);
        ASSERT_TRUE(delegate->didFinishLaunchingWithOptions());
        // The clients start once the window's first frame is drawn.
        ASSERT_TRUE(spinUntil([this] { return delegate->launchFinished(); }));
        QCoreApplication::processEvents();
    }

    QTemporaryDir dir;
    fake::FakeService &service = *s_service;
    LocalNotifications notifications;
    PushClient push;
    AnalyticsClient analytics;
    AppDelegate::Services services;
    QStringList sounds;
    std::unique_ptr<AppDelegate> delegate;
};

}
