#pragma once

#include "support/Globals.h"
#include "support/TestSupport.h"

#include "core/UserData.h"
#include "device/AlertService.h"
#include "device/Clock.h"
#include "device/Ticker.h"
#include "device/UserDefaults.h"
#include "fakeservice/FakeService.h"
#include "viewkit/AppWindow.h"
#include "viewkit/NavigationController.h"
#include "viewkit/ProgressOverlay.h"
#include "viewkit/ScrollView.h"
#include "viewkit/ViewController.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>

namespace testsupport {

// An answer's JSON as the service writes it, and as a reply of the fake.
inline std::string compact(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}
inline fake::Reply jsonReply(const QJsonObject &o, int delayMs = 0)
{
    return fake::Reply{200, "application/json", compact(o), delayMs};
}

// The console lines and alerts of one test: the log is captured while the
// test runs; alerts and the other process-wide state (resetGlobals) are put
// back before and after it.
class AlertsAndLogTest : public ::testing::Test
{
protected:
    void SetUp() override { resetGlobals(); }
    void TearDown() override
    {
        // Closed alerts leave with the deferred deletes.
        AlertService::instance().closeAllForTesting();
        flushDeletes();
        resetGlobals();
    }

    bool logged(const QString &line) const { return m_log.contains(line); }

    // Every open alert as "title/message/buttons", the one on screen first.
    static QStringList alertMessages()
    {
        QStringList messages;
        for (const auto &open : AlertService::instance().openAlerts())
            messages.append(open.alert.title + "/" + open.alert.message + "/" + open.alert.buttons.join(","));
        return messages;
    }
    static QString alertTexts() { return alertMessages().join(" | "); }
    // The alert on screen as "title/message/buttons".
    static QString lastAlert()
    {
        const AlertService::Open *open = AlertService::instance().lastOpen();
        if (!open)
            return {};
        return open->alert.title + "/" + open->alert.message + "/" + open->alert.buttons.join(",");
    }

    LogCapture m_logCapture;
    QStringList &m_log = m_logCapture.lines;
};

// The one fake-service fixture: a service started once per suite, its answers
// and records cleared for each test, instant screen changes. Tests that show
// screens point the app's host at it with pointAppAtService().
class ServiceTest : public AlertsAndLogTest
{
protected:
    static void SetUpTestSuite()
    {
        s_service = new fake::FakeService;
        ASSERT_GT(s_service->start(0), 0);
    }
    static void TearDownTestSuite()
    {
        delete s_service;
        s_service = nullptr;
    }
    void SetUp() override
    {
        AlertsAndLogTest::SetUp();
        s_service->clearAnswers();
        s_service->clearRequests();
        ViewController::setTransitionDuration(0);
    }
    void TearDown() override
    {
        AlertsAndLogTest::TearDown();
        ViewController::setTransitionDuration(300);
    }

    static void pointAppAtService() { UserData::useHostForTesting(QString::fromStdString(s_service->hostPort())); }
    static QString url(const QString &path)
    {
        return QStringLiteral("http://%1/%2").arg(QString::fromStdString(s_service->hostPort()), path);
    }
    static std::size_t requestCount(const std::string &path) { return s_service->requestsTo(path).size(); }
    static bool waitForRequests(const std::string &path, std::size_t n)
    {
        return spinUntil([&] { return requestCount(path) >= n; });
    }
    static fake::RecordedRequest lastRequest(const std::string &path) { return s_service->requestsTo(path).back(); }

    static bool overlayShown(QWidget *screen)
    {
        ProgressOverlay *o = ProgressOverlay::find(screen);
        return o && o->isVisible();
    }

    static inline fake::FakeService *s_service = nullptr;
};

// A signed-in app window over the fake service: the login record of
// loginRecord(), a plain root screen, the host pointed at the service.
class WindowTest : public ServiceTest
{
protected:
    virtual QJsonObject loginRecord() const
    {
        return QJsonDocument::fromJson(R"({"status":0,"type":1,"manage":{"id":"101","account":"zhangsan",
            "eid":"7","name":"张三","ename":"绿洲花园"}})")
            .object();
    }

    // A folder's own setup that must come before the window exists (manual
    // time, a set clock, sample data).
    virtual void prepare() {}

    void SetUp() override
    {
        ServiceTest::SetUp();
        pointAppAtService();
        UserDefaults::standard().setObject(loginRecord(), QStringLiteral("userInfo"));
        prepare();
        m_root = new ViewController;
        m_window = new AppWindow(m_root);
        m_window->show();
    }
    void TearDown() override
    {
        delete m_window;
        m_window = nullptr;
        ServiceTest::TearDown();
    }

    NavigationController *nav() const { return m_window->nav(); }

    template <class T>
    T *push()
    {
        return push<T>([](T *) {});
    }
    // Pushes a screen set up by `configure` and lets it appear.
    template <class T, class Configure>
    T *push(Configure configure)
    {
        auto *vc = new T;
        configure(vc);
        nav()->pushViewController(vc, false);
        QCoreApplication::processEvents();
        return vc;
    }

    // The header's pull started from code: 12 steps of 20 ms, then 300 ms opening.
    static void runHeaderPull() { Ticker::advance(600); }
    // A finger pull of a list's content down by `points` and letting go.
    static void pullDown(ScrollView *list, double points = 80)
    {
        list->setContentOffset({0, list->minOffset().y()});
        list->beginDrag({100, 100});
        list->dragTo({100, 100 + points / ScrollView::kRubberBand});
        list->endDrag();
    }
    // Scrolled to the end and pulled up past it, then let go.
    static void pullUp(ScrollView *list)
    {
        list->setContentOffset({0, list->maxOffset().y()});
        list->beginDrag({100, 300});
        list->dragTo({100, 100});
        list->endDrag();
    }

    AppWindow *m_window = nullptr;
    ViewController *m_root = nullptr;
};

}
