/*
 * Shared fixture for hub tests. It starts one fake service per suite, and before each test it
 * clears the stored sign-in and host keys, closes alerts, makes screen changes instant, puts view
 * timers on manual and captures the log. TearDown restores the log sink, the timers and the 300 ms
 * slide length, and flushes pending deletions. requestCount and waitForRequests count what the
 * service received on one path.
 */
#pragma once

#include "support/TestSupport.h"

#include "core/UserData.h"
#include "fakeservice/FakeService.h"
#include "device/AlertService.h"
#include "device/Log.h"
#include "device/Ticker.h"
#include "device/UserDefaults.h"
#include "viewkit/ViewController.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace hubtest {

using testsupport::flushDeletes;
using testsupport::saveShot;
using testsupport::spinUntil;


inline QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

inline QString alertTexts()
{
    QStringList texts;
    // Every open alert as title/message/buttons, joined by " | "; empty when none is open.
    for (const auto &open : AlertService::instance().openAlerts())
        texts.append(open.alert.title + "/" + open.alert.message + "/" + open.alert.buttons.join(","));
    return texts.join(" | ");
}


// One fake service per suite; clean user defaults, alerts and log per test;
// instant screen changes and manual view timers.
class ServiceFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_service = new fake::FakeService;
        ASSERT_GT(s_service->start(0), 0);
        UserData::useHostForTesting(QString::fromStdString(s_service->hostPort()));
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
        for (const char *key : {"userInfo", "UDID", "password", "HOST_SET", "devToken"})
            UserDefaults::standard().removeObjectForKey(QString::fromLatin1(key));
        // The host is set again for each test, so a host changed during an earlier test does not
        // carry over.
        UserData::useHostForTesting(QString::fromStdString(s_service->hostPort()));
        AlertService::instance().closeAllForTesting();
        ViewController::setTransitionDuration(0);
        Ticker::setManual(true);
        m_previousSink = Log::setSink([this](const QString &line) { m_log.append(line); });
    }
    void TearDown() override
    {
        Log::setSink(m_previousSink);
        AlertService::instance().closeAllForTesting();
        // Finishes the deletions still pending from this test before the next test starts.
        flushDeletes();
        Ticker::setManual(false);
        ViewController::setTransitionDuration(300);
    }

    std::size_t requestCount(const std::string &path) const { return s_service->requestsTo(path).size(); }
    bool waitForRequests(const std::string &path, std::size_t n)
    {
        // True once at least n requests to path have arrived; otherwise whatever spinUntil returns
        // when it gives up.
        return spinUntil([&] { return requestCount(path) >= n; });
    }

    QStringList m_log;
    Log::Sink m_previousSink;
    static inline fake::FakeService *s_service = nullptr;
};

}
