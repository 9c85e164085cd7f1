#pragma once

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <functional>

// Wall time and timers for things due at a date (local notifications), behind
// one interface so tests move time by hand instead of waiting. Callbacks run
// on the main thread and never after their context object is destroyed or
// their timer is cancelled.
class AlarmClock
{
public:
    using TimerId = quint64; // 0 is never a valid id
    virtual ~AlarmClock() = default;

    virtual QDateTime now() const = 0;
    // Calls fn after ms milliseconds (and every ms after that when repeat is
    // set). A null context gives no timer (0).
    virtual TimerId start(qint64 ms, bool repeat, QObject *context, std::function<void()> fn) = 0;
    virtual void cancel(TimerId id) = 0;
    virtual bool isActive(TimerId id) const = 0;
    // Interval of an active timer in ms; -1 when it is not active.
    virtual qint64 interval(TimerId id) const = 0;

    // The real one: QDateTime and QTimer.
    static AlarmClock &system();
};

// For tests: time stands still until advance() moves it, firing due timers in
// order of their due time.
class ManualAlarmClock : public AlarmClock
{
public:
    explicit ManualAlarmClock(const QDateTime &start = QDateTime(QDate(2024, 1, 1), QTime(9, 0), Qt::UTC));

    QDateTime now() const override;
    TimerId start(qint64 ms, bool repeat, QObject *context, std::function<void()> fn) override;
    void cancel(TimerId id) override;
    bool isActive(TimerId id) const override;
    qint64 interval(TimerId id) const override;

    void advance(qint64 ms);
    void advanceSeconds(qint64 s) { advance(s * 1000); }
    int activeCount() const;
    // Milliseconds until the next timer is due; -1 when none is active.
    qint64 msUntilNext() const;

private:
    struct Timer
    {
        qint64 due;
        qint64 interval;
        bool repeat;
        QPointer<QObject> context;
        std::function<void()> fn;
    };
    qint64 m_now;
    TimerId m_next = 1;
    QHash<TimerId, Timer> m_timers;
};
