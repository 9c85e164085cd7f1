#pragma once

#include "support/TestSupport.h"

#include "chat/AudioDevices.h"
#include "core/UserData.h"
#include "device/AlertService.h"
#include "device/Clock.h"
#include "device/Dialer.h"
#include "device/Ticker.h"
#include "device/UserDefaults.h"
#include "fakeservice/FakeService.h"
#include "fakeservice/SampleRepairOrders.h"
#include "ui/TarnRefreshView.h"
#include "ui/TarnShowView.h"
#include "viewkit/AppWindow.h"
#include "viewkit/NavigationController.h"
#include "viewkit/ProgressOverlay.h"
#include "viewkit/ScrollView.h"
#include "viewkit/ViewController.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Failures show texts, not their bytes.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace orderstest {

using testsupport::flushDeletes;
using testsupport::saveShot;
using testsupport::spinUntil;

const std::string kMyOrder = "index.php/Repair/myorder";
const std::string kOrderDetail = "index.php/Repair/orderDetail";
const std::string kReply = "index.php/Repair/reply";
const std::string kOffer = "index.php/Repair/offer";
const std::string kFinish = "index.php/Repair/finishOrder";
const std::string kSeeMore = "index.php/Repair/seeMore";

inline std::string compact(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}
inline fake::Reply jsonReply(const QJsonObject &o, int delayMs = 0)
{
    return fake::Reply{200, "application/json", compact(o), delayMs};
}

// A speaker that plays nothing: it holds the finished callback until the
// test lets the note end.
struct SilentOutput : AudioOutput
{
    struct Shared
    {
        bool playing = false;
        int plays = 0;
        std::function<void()> finished;
    };
    std::shared_ptr<Shared> shared;
    explicit SilentOutput(std::shared_ptr<Shared> s) : shared(std::move(s)) {}
    bool play(const QAudioFormat &, const QByteArray &, std::function<void()> f, QString *) override
    {
        shared->playing = true;
        ++shared->plays;
        shared->finished = std::move(f);
        return true;
    }
    void stop() override
    {
        shared->playing = false;
        shared->finished = nullptr;
    }
    bool isPlaying() const override { return shared->playing; }
};

// The app window over a plain root screen, the signed-in worker, the sample
// orders on the fake service, instant slides and manual view time.
class OrdersScreenTest : public ::testing::Test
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
        s_service->serveFiles("Uploads/", fake::FakeService::sampleImageDir());
        fake::loadRepairOrderSamples(*s_service);
        UserData::useHostForTesting(QString::fromStdString(s_service->hostPort()));
        ViewController::setTransitionDuration(0);
        AlertService::instance().closeAllForTesting();
        UserDefaults::standard().setObject(
            QJsonDocument::fromJson(R"({"status":0,"type":2,"manage":{"id":"101","account":"zhangwei","eid":"8",
                "name":"张伟","rule_repair":1}})")
                .object(),
            QStringLiteral("userInfo"));
        Ticker::setManual(true);
        Clock::setNowForTesting(QDateTime::currentDateTime());
        Dialer::setOpenerForTesting([this](const QUrl &url) {
            dialled.append(url.toString());
            return true;
        });
        m_root = new ViewController;
        m_window = new AppWindow(m_root);
        m_window->show();
    }

    void TearDown() override
    {
        delete m_window;
        flushDeletes();
        AlertService::instance().closeAllForTesting();
        Dialer::setOpenerForTesting({});
        Clock::setNowForTesting(QDateTime());
        Ticker::setManual(false);
        ViewController::setTransitionDuration(300);
        UserDefaults::standard().removeObjectForKey(QStringLiteral("userInfo"));
    }

    NavigationController *nav() const { return m_window->nav(); }
    AppWindow *window() const { return m_window; }
    ViewController *root() const { return m_root; }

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
    static bool headerBusy(const TarnRefreshView *header)
    {
        return header->state() == TarnRefreshView::Opening || header->state() == TarnRefreshView::Loading;
    }
    static bool overlayShown(QWidget *screen)
    {
        ProgressOverlay *o = ProgressOverlay::find(screen);
        return o && o->isVisible();
    }
    // Open alerts as "title/message/buttons", oldest first.
    static QString alerts()
    {
        QStringList texts;
        for (const AlertService::Open &open : AlertService::instance().openAlerts())
            texts.append(open.alert.title + "/" + open.alert.message + "/" + open.alert.buttons.join(","));
        return texts.join(" | ");
    }
    // The texts of the toasts shown on `parent` and still alive.
    static QStringList toasts(QWidget *parent)
    {
        QStringList out;
        for (TarnShowView *t : parent->findChildren<TarnShowView *>())
            if (t->isVisible())
                out.append(t->labelTS()->text());
        return out;
    }

    static void pullDown(ScrollView *list, double points = 80)
    {
        list->setContentOffset({0, list->minOffset().y()});
        list->beginDrag({100, 100});
        list->dragTo({100, 100 + points / ScrollView::kRubberBand});
        list->endDrag();
    }
    static void pullUp(ScrollView *list)
    {
        list->setContentOffset({0, list->maxOffset().y()});
        list->beginDrag({100, 300});
        list->dragTo({100, 100});
        list->endDrag();
    }

    static inline fake::FakeService *s_service = nullptr;
    ViewController *m_root = nullptr;
    AppWindow *m_window = nullptr;
    QStringList dialled;
};

}
