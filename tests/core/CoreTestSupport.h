#pragma once

#include "support/TestSupport.h"

#include "core/ZepHttpRequest.h"
#include "fakeservice/FakeService.h"
#include "device/Log.h"

#include <QWidget>

#include "device/AlertService.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonObject>
#include <QPointer>
#include <QStringList>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

// What one request delivered to its callbacks.
struct Outcome
{
    int finishedCalls = 0;
    int failedCalls = 0;
    std::optional<QJsonObject> answer;
    bool onMainThread = true;

    bool done() const { return finishedCalls + failedCalls > 0; }
    bool finished() const { return finishedCalls == 1 && failedCalls == 0; }
    bool failed() const { return failedCalls == 1 && finishedCalls == 0; }
};

using testsupport::spinUntil;

// Starts the request and waits for its callback.
inline std::shared_ptr<Outcome> runRequest(const ZepHttpRequest &request, int guardMs = 15000)
{
    auto outcome = std::make_shared<Outcome>();
    QThread *mainThread = QCoreApplication::instance()->thread();
    request.startAsynchronousWithFinished(
        [outcome, mainThread](const std::optional<QJsonObject> &answer) {
            ++outcome->finishedCalls;
            outcome->answer = answer;
            outcome->onMainThread = outcome->onMainThread && QThread::currentThread() == mainThread;
        },
        [outcome, mainThread] {
            ++outcome->failedCalls;
            outcome->onMainThread = outcome->onMainThread && QThread::currentThread() == mainThread;
        });
    spinUntil([&] { return outcome->done(); }, guardMs);
    // Anything queued right behind the callback (a second call would be a fault) gets its chance.
    QCoreApplication::processEvents();
    return outcome;
}

// Collects console lines and open alerts for one test.
class CoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AlertService::instance().closeAllForTesting();
        m_previousSink = Log::setSink([this](const QString &line) { m_log.append(line); });
    }
    void TearDown() override
    {
        Log::setSink(m_previousSink);
        AlertService::instance().closeAllForTesting();
    }

    bool logged(const QString &line) const { return m_log.contains(line); }
    QStringList alertMessages() const
    {
        QStringList messages;
        for (const auto &open : AlertService::instance().openAlerts())
            messages.append(open.alert.title + "/" + open.alert.message + "/" + open.alert.buttons.join(","));
        return messages;
    }

    QStringList m_log;
    Log::Sink m_previousSink;
};

// A fake service shared by the tests of one suite.
class ServiceTest : public CoreTest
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
        CoreTest::SetUp();
        s_service->clearAnswers();
        s_service->clearRequests();
    }
    static QString url(const QString &path)
    {
        return QStringLiteral("http://%1/%2").arg(QString::fromStdString(s_service->hostPort()), path);
    }

    static inline fake::FakeService *s_service = nullptr;
};

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
