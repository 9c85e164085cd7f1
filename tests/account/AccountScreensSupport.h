/*
 * Sets up a signed-in app window for account screen tests. One fake service per suite answers the
 * requests, and each test gets a fresh window over a plain root screen, instant slides, no open
 * alerts, a captured log and a stored login record. Tests push the screen under test with
 * push<T>() and read results through lastAlert() and overlayShown(). TearDown removes the stored
 * keys and restores the log sink.
 */
#pragma once

#include "support/TestSupport.h"

#include "core/UserData.h"
#include "fakeservice/FakeService.h"
#include "device/AlertService.h"
#include "viewkit/AppWindow.h"
#include "device/Log.h"
#include "viewkit/NavigationController.h"
#include "viewkit/ProgressOverlay.h"
#include "device/UserDefaults.h"
#include "viewkit/ViewController.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <gtest/gtest.h>

namespace accounttest {

using testsupport::saveShot;
using testsupport::spinUntil;


// The stored login record: status 0, account type 1 and a manage object with the staff fields.
inline QJsonObject loginRecord()
{
    return QJsonDocument::fromJson(R"({"status":0,"type":1,"manage":{"id":"101","account":"zhangsan",
        "eid":"7","name":"张三","ename":"绿洲花园"}})").object();
}

// The app window with a plain root screen, a signed-in record and the fake
// service standing in for both server bases.
class AccountScreenTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_service = new fake::FakeService;
        // Port 0 lets the service choose a free port; a result of 0 or less is taken as a failed
        // start.
        ASSERT_GT(s_service->start(0), 0);
    }
    static void TearDownTestSuite()
    {
        delete s_service;
        s_service = nullptr;
    }

    void SetUp() override
    {
        s_service->clearAnswers();
        s_service->clearRequests();
        UserData::useHostForTesting(QString::fromStdString(s_service->hostPort()));
        ViewController::setTransitionDuration(0);
        AlertService::instance().closeAllForTesting();
        // Each log line of the test is collected in m_log; the sink that was in place before is
        // kept so TearDown can restore it.
        m_previousSink = Log::setSink([this](const QString &line) { m_log.append(line); });
        UserDefaults::standard().setObject(loginRecord(), QStringLiteral("userInfo"));
        m_root = new ViewController;
        m_window = new AppWindow(m_root);
        m_window->show();
    }

    void TearDown() override
    {
        delete m_window;
        AlertService::instance().closeAllForTesting();
        Log::setSink(m_previousSink);
        UserDefaults::standard().removeObjectForKey(QStringLiteral("userInfo"));
        UserDefaults::standard().removeObjectForKey(QStringLiteral("password"));
    }

    NavigationController *nav() const { return m_window->nav(); }

    template <class T>
    T *push()
    {
        auto *vc = new T;
        nav()->pushViewController(vc, false);
        // Runs the events the push queued, so the test sees the screen after they have been
        // handled.
        QCoreApplication::processEvents();
        return vc;
    }

    // The newest open alert as "title/message/buttons".
    static QString lastAlert()
    {
        const AlertService::Open *open = AlertService::instance().lastOpen();
        if (!open)
            return {};
        // Empty when no alert is open; the buttons are joined with commas.
        return open->alert.title + "/" + open->alert.message + "/" + open->alert.buttons.join(",");
    }

    static bool overlayShown(QWidget *screen)
    {
        ProgressOverlay *o = ProgressOverlay::find(screen);
        return o && o->isVisible();
    }

    static inline fake::FakeService *s_service = nullptr;
    AppWindow *m_window = nullptr;
    ViewController *m_root = nullptr;
    QStringList m_log;
    Log::Sink m_previousSink;
};

}
