#pragma once

#include "support/TestSupport.h"

#include "core/UserData.h"
#include "fakeservice/FakeService.h"
#include "fakeservice/SamplePatrol.h"
#include "device/AlertService.h"
#include "viewkit/AppWindow.h"
#include "device/Clock.h"
#include "viewkit/NavigationController.h"
#include "viewkit/ProgressOverlay.h"
#include "viewkit/Screen.h"
#include "viewkit/ScrollView.h"
#include "device/Ticker.h"
#include "device/UserDefaults.h"
#include "viewkit/ViewController.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <string>

namespace patroltest {

using testsupport::flushDeletes;
using testsupport::saveShot;
using testsupport::spinUntil;

inline QJsonObject loginRecord()
{
    return QJsonDocument::fromJson(R"({"status":0,"type":2,"manage":{"id":"101","account":"zhangwei",
        "eid":"8","name":"张伟","ename":"阳光花园","rule_sign":1,"rule_check":1}})")
        .object();
}

const std::string kMissionList = "index.php/Home/Guardtour/missionList";
const std::string kMissionDetail = "index.php/Home/Guardtour/missionDetail";
const std::string kReadDevice = "index.php/Home/Guardtour/readDevice";
const std::string kReport = "index.php/Home/Guardtour/report";

// The app window with a plain root screen, a signed-in record, the fake
// service standing in for both server bases, instant screen changes and
// manual view timers; "now" is the real moment, so that the sample
// service's today (real time) is the screens' today.
class PatrolScreenTest : public ::testing::Test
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
        s_service->clearAnswers();
        s_service->clearRequests();
        fake::loadPatrolSamples(*s_service);
        UserData::useHostForTesting(QString::fromStdString(s_service->hostPort()));
        ViewController::setTransitionDuration(0);
        AlertService::instance().closeAllForTesting();
        UserDefaults::standard().setObject(loginRecord(), QStringLiteral("userInfo"));
        Ticker::setManual(true);
        Clock::setNowForTesting(QDateTime::currentDateTime());
        m_root = new ViewController;
        m_window = new AppWindow(m_root);
        m_window->show();
    }

    void TearDown() override
    {
        delete m_window;
        flushDeletes();
        AlertService::instance().closeAllForTesting();
        Clock::setNowForTesting(QDateTime());
        Ticker::setManual(false);
        ViewController::setTransitionDuration(300);
        UserDefaults::standard().removeObjectForKey(QStringLiteral("userInfo"));
    }

    NavigationController *nav() const { return m_window->nav(); }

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

    std::size_t requestCount(const std::string &path) const { return s_service->requestsTo(path).size(); }
    bool waitForRequests(const std::string &path, std::size_t n)
    {
        return spinUntil([&] { return requestCount(path) >= n; });
    }
    fake::RecordedRequest lastRequest(const std::string &path) const { return s_service->requestsTo(path).back(); }

    // The header's pull started from code: 12 steps of 20 ms, then 300 ms opening.
    static void runHeaderPull() { Ticker::advance(600); }

    static bool overlayShown(QWidget *screen)
    {
        ProgressOverlay *o = ProgressOverlay::find(screen);
        return o && o->isVisible();
    }

    // The newest open alert as "title/message/buttons".
    static QString lastAlert()
    {
        const AlertService::Open *open = AlertService::instance().lastOpen();
        if (!open)
            return {};
        return open->alert.title + "/" + open->alert.message + "/" + open->alert.buttons.join(",");
    }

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

    static inline fake::FakeService *s_service = nullptr;
    AppWindow *m_window = nullptr;
    ViewController *m_root = nullptr;
};

// Sets the phone screen for one test and puts the default back.
class ScreenSize
{
public:
    explicit ScreenSize(QSizeF size) { Screen::setSize(size); }
    ~ScreenSize() { Screen::setSize({375, 667}); }
};

}
