#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

#include <fcntl.h>
#include <unistd.h>

namespace bench {

// A gap between two ticks of the UI thread's event loop, and where the thread
// was during it by the kernel's own accounting of that thread: on a core
// (our code, Qt's, a library's), waiting for a core (the machine's load), or
// neither: blocked on a lock, a disk or another process's answer.
struct Stall
{
    double seconds = 0;
    double running = 0;
    double waitingForCore = 0;
    double blocked() const { return std::max(0.0, seconds - running - waitingForCore); }
    double startedAt = 0; // seconds after the start of the measure
};

// The UI thread's gaps between 1 ms ticks of its event loop while `start`
// runs and until `done()` is true (`maxMs` at most): the longest one; the one
// where the thread was longest on a core or blocked, which the machine's load
// does not lengthen; how many were over `overMs` and how many of those were
// mostly spent waiting for a core.
struct Stalls
{
    Stall worst;
    Stall worstOwn;
    int over = 0;
    int overWaitingForCore = 0;
};

// The calling thread's time on a core and waiting for one, in nanoseconds
// (/proc/thread-self/schedstat); zeros where the kernel does not keep them.
class ThreadClock
{
public:
    ThreadClock() : m_fd(::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC)) {}
    ~ThreadClock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    ThreadClock(const ThreadClock &) = delete;
    ThreadClock &operator=(const ThreadClock &) = delete;
    void read(qint64 *running, qint64 *waiting) const
    {
        *running = *waiting = 0;
        char text[96] = {};
        if (m_fd < 0 || ::pread(m_fd, text, sizeof text - 1, 0) <= 0)
            return;
        long long r = 0, w = 0;
        if (std::sscanf(text, "%lld %lld", &r, &w) == 2) {
            *running = r;
            *waiting = w;
        }
    }

private:
    int m_fd;
};

inline Stalls stallsWhile(const std::function<void()> &start, const std::function<bool()> &done, int maxMs = 20000,
                          double overMs = 16)
{
    const ThreadClock thread;
    Stalls stalls;
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    qint64 lastRunning = 0, lastWaiting = 0;
    thread.read(&lastRunning, &lastWaiting);
    const auto gapEnds = [&] {
        const qint64 now = clock.nsecsElapsed();
        qint64 running = 0, waiting = 0;
        thread.read(&running, &waiting);
        Stall gap;
        gap.seconds = double(now - last) * 1e-9;
        gap.running = double(running - lastRunning) * 1e-9;
        gap.waitingForCore = double(waiting - lastWaiting) * 1e-9;
        gap.startedAt = double(last) * 1e-9;
        if (gap.seconds * 1e3 > overMs) {
            ++stalls.over;
            if (gap.waitingForCore > gap.seconds / 2)
                ++stalls.overWaitingForCore;
        }
        if (gap.seconds > stalls.worst.seconds)
            stalls.worst = gap;
        if (gap.seconds - gap.waitingForCore > stalls.worstOwn.seconds - stalls.worstOwn.waitingForCore)
            stalls.worstOwn = gap;
        last = now;
        lastRunning = running;
        lastWaiting = waiting;
    };
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, gapEnds);
    tick.start();
    QTimer::singleShot(0, [&] {
        gapEnds();
        start();
        gapEnds();
    });
    while (clock.elapsed() < 5 || !done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        if (clock.elapsed() > maxMs)
            break;
    }
    return stalls;
}

// The longest gap alone, in seconds.
inline double longestStall(const std::function<void()> &start, const std::function<bool()> &done, int maxMs = 20000)
{
    return stallsWhile(start, done, maxMs).worst.seconds;
}

}
