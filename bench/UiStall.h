#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace bench {

// The UI thread's longest gap between 1 ms ticks of its event loop, in
// seconds, while `start` runs and until `done()` is true (`maxMs` at most).
inline double longestStall(const std::function<void()> &start, const std::function<bool()> &done, int maxMs = 20000)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    qint64 worst = 0;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        worst = std::max(worst, now - last);
        last = now;
    });
    tick.start();
    QTimer::singleShot(0, [&] {
        last = clock.nsecsElapsed();
        start();
        const qint64 now = clock.nsecsElapsed();
        worst = std::max(worst, now - last);
        last = now;
    });
    while (clock.elapsed() < 5 || !done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        if (clock.elapsed() > maxMs)
            break;
    }
    return double(worst) * 1e-9;
}

}
