#pragma once

#include "support/ServiceFixture.h"

#include "core/ZepHttpRequest.h"
#include "device/Log.h"
#include "fakeservice/FakeService.h"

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
inline std::shared_ptr<Outcome> runRequest(const ZepHttpRequest &request)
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
    spinUntil([&] { return outcome->done(); });
    // Anything queued right behind the callback (a second call would be a fault) gets its chance.
    QCoreApplication::processEvents();
    return outcome;
}

// Log and alerts of one test; the fake service of a suite.
using CoreTest = testsupport::AlertsAndLogTest;
using testsupport::ServiceTest;
