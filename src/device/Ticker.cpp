/*
 * Keeps one process-wide table of owner-bound callbacks, each keyed by a handle from the shared
 * State. In real time each entry gets a single-shot QTimer parented to its owner; in manual time
 * there are no timers, and only advance() runs entries, by due time then handle. runEntry calls
 * the entry's step, and the step's return value either sets the next delay or ends the entry. An
 * entry leaves the table when it is cancelled, returns a negative delay, loses its owner, loses
 * its timer, or when the mode is switched.
 */
#include "device/Ticker.h"

#include <QEasingCurve>
#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QTimer>
#include <memory>

namespace {
// The step answers the delay to its next run, or < 0 to stop.
using Step = std::function<int()>;

// Held by shared_ptr, so a run can keep the entry alive after it has been erased from the table.
struct Entry
{
    // Handles come from nextId, which starts at 1, so 0 can mean "no entry".
    Ticker::Handle id = 0;
    // Becomes null once the owner is destroyed; runEntry checks it both before and after the step.
    QPointer<QObject> owner;
    // In ticker milliseconds; advance() chooses entries by it, while real time only records it.
    qint64 due = 0;
    int period = 0; // repeating entries only
    Step step;
    QPointer<QTimer> timer; // real time only
};

struct State
{
    bool manual = false;
    // Clock value in manual mode; each mode switch sets it back to 0.
    qint64 manualNow = 0;
    QElapsedTimer real;
    Ticker::Handle nextId = 1;
    QHash<Ticker::Handle, std::shared_ptr<Entry>> entries;
};

// The real clock starts on the first call, so real-time now() counts from the ticker's first use.
State &state()
{
    static State s;
    if (!s.real.isValid())
        s.real.start();
    return s;
}

// Erases the entry first, so the timer's destroyed handler later finds nothing to remove.
void removeEntry(Ticker::Handle id)
{
    auto it = state().entries.find(id);
    if (it == state().entries.end())
        return;
    // This copy keeps the Entry alive past the erase until the function returns.
    std::shared_ptr<Entry> e = it.value();
    state().entries.erase(it);
    if (e->timer)
        e->timer->deleteLater();
}

// Takes its own reference: a step that cancels its entry (or destroys the
// owner) would otherwise free the closure it is running.
void runEntry(std::shared_ptr<Entry> e)
{
    if (!e->owner) {
        removeEntry(e->id);
        return;
    }
    const int next = e->step();
    // The step may have cancelled this entry or destroyed its owner.
    if (!state().entries.contains(e->id))
        return;
    if (next < 0 || !e->owner) {
        removeEntry(e->id);
        return;
    }
    // Manual mode has no timer, so this due time alone decides when advance() runs the entry
    // again.
    e->due = Ticker::now() + next;
    if (e->timer)
        e->timer->start(next);
}

// Sets no delay for later runs, because the step's return value does that; the period is stored
// only for interval(). A null owner gives handle 0 and creates no entry.
Ticker::Handle schedule(QObject *owner, int firstMs, Step step, int period = 0)
{
    if (!owner)
        return 0;
    State &s = state();
    auto e = std::make_shared<Entry>();
    e->id = s.nextId++;
    e->owner = owner;
    e->due = Ticker::now() + qMax(0, firstMs);
    e->step = std::move(step);
    e->period = period;
    s.entries.insert(e->id, e);
    if (!s.manual) {
        // The timer is the owner's child: it dies with the owner.
        auto *t = new QTimer(owner);
        t->setSingleShot(true);
        t->setTimerType(Qt::PreciseTimer);
        const Ticker::Handle id = e->id;
        // Captures the id, not the entry, so the timer holds no reference; using t as the context
        // ends the connection with the timer.
        QObject::connect(t, &QTimer::timeout, t, [id] {
            const auto it = state().entries.constFind(id);
            if (it != state().entries.cend())
                runEntry(it.value());
        });
        // The timer dies with its owner, and this drops the entry at once, so isActive() and
        // pendingCount() stop counting it.
        QObject::connect(t, &QObject::destroyed, [id] { state().entries.remove(id); });
        e->timer = t;
        t->start(qMax(0, firstMs));
    }
    return e->id;
}
}

qint64 Ticker::now()
{
    State &s = state();
    return s.manual ? s.manualNow : s.real.elapsed();
}

Ticker::Handle Ticker::after(QObject *owner, int ms, std::function<void()> fn)
{
    return schedule(owner, ms, [fn = std::move(fn)] {
        fn();
        return -1;
    });
}

Ticker::Handle Ticker::every(QObject *owner, int ms, std::function<void()> fn)
{
    // A period of 0 would leave due at manualNow, so advance() would pick the same entry forever;
    // 0 becomes 1.
    const int period = qMax(1, ms);
    return schedule(
        owner, period,
        [fn = std::move(fn), period] {
            fn();
            return period;
        },
        period);
}

Ticker::Handle Ticker::animate(QObject *owner, int ms, std::function<void(double)> step, std::function<void()> done)
{
    if (!owner)
        return 0;
    if (ms <= 0) {
        // step may destroy the owner, and done runs only if it survived.
        QPointer<QObject> guard(owner);
        if (step)
            step(1.0);
        if (guard && done)
            done();
        return 0;
    }
    const qint64 start = now();
    // For example, with ms 40 the runs fall at 16 (t 0.4), then 32 (0.8), then 8 ms later at 40,
    // where t reaches 1, done runs and -1 ends the entry.
    return schedule(owner, qMin(kFrameMs, ms), [=] {
        const qint64 elapsed = now() - start;
        const double raw = qBound(0.0, double(elapsed) / ms, 1.0);
        static const QEasingCurve curve(QEasingCurve::InOutQuad);
        if (step)
            step(curve.valueForProgress(raw));
        if (raw >= 1.0) {
            if (done)
                done();
            return -1;
        }
        // Here raw is below 1, so elapsed is less than ms and the delay is at least 1.
        return int(qMin<qint64>(kFrameMs, ms - elapsed));
    });
}

void Ticker::cancel(Handle handle)
{
    if (handle)
        removeEntry(handle);
}

bool Ticker::isActive(Handle handle)
{
    auto it = state().entries.find(handle);
    // False once the owner is gone, even while the entry still waits to be removed on its next
    // run.
    return it != state().entries.end() && it.value()->owner;
}

int Ticker::interval(Handle handle)
{
    const auto it = state().entries.constFind(handle);
    if (it == state().entries.cend() || !it.value()->owner || it.value()->period <= 0)
        return -1;
    return it.value()->period;
}

void Ticker::setManual(bool manual)
{
    State &s = state();
    if (s.manual == manual)
        return;
    // Entries of the other mode cannot carry over.
    const auto ids = s.entries.keys();
    // Removes every entry, including any added to the table during this loop.
    for (Handle id : ids)
        removeEntry(id);
    s.manual = manual;
    s.manualNow = 0;
}

bool Ticker::isManual()
{
    return state().manual;
}

void Ticker::advance(qint64 ms)
{
    State &s = state();
    if (!s.manual)
        return;
    // Negative ms counts as 0. Entries made or rescheduled by a step run in this same call if they
    // fall due by the target.
    const qint64 target = s.manualNow + qMax<qint64>(0, ms);
    for (;;) {
        std::shared_ptr<Entry> next;
        for (const auto &e : std::as_const(s.entries)) {
            if (e->due <= target && (!next || e->due < next->due || (e->due == next->due && e->id < next->id)))
                next = e;
        }
        if (!next)
            break;
        // qMax keeps the clock from ever going back.
        s.manualNow = qMax(s.manualNow, next->due);
        runEntry(next);
    }
    s.manualNow = target;
}

int Ticker::pendingCount(const QObject *owner)
{
    int n = 0;
    // A null owner counts every entry whose owner is still alive.
    for (const auto &e : std::as_const(state().entries))
        n += e->owner && (!owner || e->owner == owner) ? 1 : 0;
    return n;
}
