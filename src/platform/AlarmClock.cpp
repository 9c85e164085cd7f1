/*
 * Two AlarmClock back ends. The system one makes one QTimer for each start, owned by the context,
 * and keeps it in a hash of QPointers under increasing ids. The manual one keeps due times in a
 * hash and fires them only from advance(), in order of due time, with no real timer. Both give 0
 * for a null context and hand out ids from 1.
 */
#include "platform/AlarmClock.h"

#include <QTimer>
#include <algorithm>
#include <limits>

namespace {
class SystemAlarmClock : public AlarmClock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }

    TimerId start(qint64 ms, bool repeat, QObject *context, std::function<void()> fn) override
    {
        if (!context)
            return 0;
        // Timers deleted along with their context leave null entries behind; once there are more
        // than 64 entries, the next start clears those out.
        if (m_timers.size() > 64)
            m_timers.removeIf([](const auto &entry) { return entry.value().isNull(); });
        // The timer is a child of the context, so it dies with it.
        auto *timer = new QTimer(context);
        timer->setTimerType(Qt::PreciseTimer);
        timer->setSingleShot(!repeat);
        // QTimer takes an int, so negative values become 0 and values above the int range become
        // its maximum.
        timer->setInterval(int(std::clamp<qint64>(ms, 0, std::numeric_limits<int>::max())));
        const TimerId id = m_next++;
        m_timers.insert(id, timer);
        // The timer is also the connection's context, so the lambda is gone once the timer is
        // deleted.
        QObject::connect(timer, &QTimer::timeout, timer, [this, id, timer, repeat, fn = std::move(fn)] {
            if (!repeat) {
                // A single shot is forgotten before fn runs, so isActive on its id is already
                // false inside fn.
                m_timers.remove(id);
                timer->deleteLater();
            }
            fn();
        });
        timer->start();
        return id;
    }

    void cancel(TimerId id) override
    {
        // take also removes ids whose timer died with its context; an unknown id gives a null
        // pointer and nothing happens.
        QPointer<QTimer> timer = m_timers.take(id);
        if (timer) {
            timer->stop();
            timer->deleteLater();
        }
    }

    bool isActive(TimerId id) const override
    {
        const QPointer<QTimer> timer = m_timers.value(id);
        return timer && timer->isActive();
    }

    qint64 interval(TimerId id) const override
    {
        const QPointer<QTimer> timer = m_timers.value(id);
        // A timer that exists but is stopped also gives -1.
        return timer && timer->isActive() ? timer->interval() : -1;
    }

private:
    TimerId m_next = 1;
    QHash<TimerId, QPointer<QTimer>> m_timers;
};
}

AlarmClock &AlarmClock::system()
{
    static SystemAlarmClock clock;
    return clock;
}

ManualAlarmClock::ManualAlarmClock(const QDateTime &start)
    : m_now(start.toMSecsSinceEpoch())
{
}

QDateTime ManualAlarmClock::now() const
{
    return QDateTime::fromMSecsSinceEpoch(m_now);
}

AlarmClock::TimerId ManualAlarmClock::start(qint64 ms, bool repeat, QObject *context, std::function<void()> fn)
{
    if (!context)
        return 0;
    ms = std::max<qint64>(ms, 0);
    const TimerId id = m_next++;
    m_timers.insert(id, Timer{m_now + ms, ms, repeat, context, std::move(fn)});
    return id;
}

void ManualAlarmClock::cancel(TimerId id)
{
    m_timers.remove(id);
}

bool ManualAlarmClock::isActive(TimerId id) const
{
    auto it = m_timers.constFind(id);
    // A timer whose context was destroyed counts as inactive, though it stays stored until advance
    // reaches it.
    return it != m_timers.cend() && it->context;
}

qint64 ManualAlarmClock::interval(TimerId id) const
{
    return isActive(id) ? m_timers.value(id).interval : -1;
}

void ManualAlarmClock::advance(qint64 ms)
{
    // A negative ms moves time by nothing.
    const qint64 target = m_now + std::max<qint64>(ms, 0);
    for (;;) {
        // Earliest due timer; ties go to the one started first.
        TimerId best = 0;
        qint64 bestDue = 0;
        // The whole hash is searched again after each firing, because fn may start or cancel
        // timers.
        for (auto it = m_timers.cbegin(); it != m_timers.cend(); ++it) {
            if (it->due > target)
                continue;
            if (!best || it->due < bestDue || (it->due == bestDue && it.key() < best)) {
                best = it.key();
                bestDue = it->due;
            }
        }
        if (!best)
            break;
        m_now = std::max(m_now, bestDue);
        Timer &t = m_timers[best];
        // A timer whose context is gone is dropped without firing.
        if (!t.context) {
            m_timers.remove(best);
            continue;
        }
        // fn is copied out because the entry is removed or changed before it is called. Example: a
        // repeat of 100 ms with advance(250) fires at 100 and 200, is left due at 300, and now
        // ends at 250.
        std::function<void()> fn = t.fn;
        if (t.repeat)
            t.due += std::max<qint64>(t.interval, 1); // a 0 ms repeat must not spin forever
        else
            m_timers.remove(best);
        fn();
    }
    m_now = target;
}

int ManualAlarmClock::activeCount() const
{
    // Only timers whose context still lives are counted.
    return int(std::count_if(m_timers.cbegin(), m_timers.cend(), [](const Timer &t) { return bool(t.context); }));
}

qint64 ManualAlarmClock::msUntilNext() const
{
    qint64 best = -1;
    for (const Timer &t : m_timers) {
        if (t.context && (best < 0 || t.due - m_now < best))
            best = t.due - m_now;
    }
    return best;
}
