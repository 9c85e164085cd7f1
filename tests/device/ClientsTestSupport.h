#pragma once

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QStringList>
#include <QTimer>
#include <functional>

namespace clients_test {

using LogLines = testsupport::LogCapture;

// Runs the event loop until done() holds or timeoutMs pass; the timeout is
// a safety net for real I/O, not a wait.
inline bool runUntil(const std::function<bool()> &done, int timeoutMs = testsupport::kWaitGuardMs)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// Lets queued calls run without waiting for anything in particular.
inline void drainEvents()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

}
