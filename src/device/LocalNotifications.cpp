/*
 * Keeps the app's own scheduled notifications in a map keyed by an increasing id, each entry
 * holding its notification and a Ticker handle. schedule() stores an entry and arm() starts a wait
 * toward its fire date; fire() checks the date again, re-arming while it is still early, and
 * otherwise removes the entry, plays its sound and emits received(). The cancel paths and retime()
 * cancel the Ticker handle before dropping or re-arming an entry, so a stale wait does not call
 * fire(). The badge number is only held in memory and signalled on change.
 */
#include "device/LocalNotifications.h"

#include "device/Clock.h"
#include "device/Log.h"
#include "device/SystemSounds.h"
#include "device/Ticker.h"

#include <QCoreApplication>
#include <QPointer>
#include <algorithm>
#include <limits>

namespace {
// Longest single wait; a later fire date is reached in steps.
constexpr qint64 kMaxWaitMs = std::numeric_limits<int>::max();
}

LocalNotifications &LocalNotifications::instance()
{
    static QPointer<LocalNotifications> p;
    if (!p)
        p = new LocalNotifications(QCoreApplication::instance());
    return *p;
}

LocalNotifications::LocalNotifications(QObject *parent) : QObject(parent) {}

void LocalNotifications::registerUserNotificationSettings(int types)
{
    if (m_registered)
        return;
    m_registered = true;
    Log::line(QStringLiteral("local notifications: registered (types %1)").arg(types));
}

int LocalNotifications::schedule(const QDateTime &fireDate, const QString &soundName, const QJsonObject &userInfo)
{
    // Ids start at 1 and only grow, so one instance never hands out the same id twice. An invalid
    // fire date becomes now, which arm() turns into a wait of 0.
    const int id = m_nextId++;
    m_pending.insert(
        id, Entry{LocalNotification{id, fireDate.isValid() ? fireDate : Clock::now(), soundName, userInfo}, 0});
    arm(id);
    return id;
}

int LocalNotifications::scheduleAfter(qint64 seconds, const QString &soundName, const QJsonObject &userInfo)
{
    return schedule(Clock::now().addSecs(seconds), soundName, userInfo);
}

void LocalNotifications::arm(int id)
{
    auto it = m_pending.find(id);
    if (it == m_pending.end())
        return;
    // A past date waits 0 ms. A wait longer than an int can hold is capped: a date 30 days ahead
    // (about 2.59e9 ms) first waits about 2.15e9 ms, and fire() then arms the rest.
    const qint64 wait = std::clamp<qint64>(Clock::now().msecsTo(it->n.fireDate), 0, kMaxWaitMs);
    // Bound to this: a gone centre never fires.
    it->timer = Ticker::after(this, int(wait), [this, id] { fire(id); });
}

void LocalNotifications::fire(int id)
{
    auto it = m_pending.find(id);
    if (it == m_pending.end())
        return;
    if (Clock::now() < it->n.fireDate) {
        arm(id); // a long wait is reached in steps
        return;
    }
    // The notification is copied before the erase invalidates the iterator. It is also erased
    // before the sound and the signal, so a slot that schedules or cancels sees the map without
    // it.
    const LocalNotification n = it->n;
    m_pending.erase(it);
    if (!n.soundName.isEmpty())
        SystemSounds::playFile(n.soundName);
    emit received(n);
}

int LocalNotifications::cancelWhere(const QString &key, const QJsonValue &value)
{
    int count = 0;
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        // The contains() check stops a missing key from matching, since value() would return an
        // undefined value for it.
        if (it->n.userInfo.contains(key) && it->n.userInfo.value(key) == value) {
            Ticker::cancel(it->timer);
            it = m_pending.erase(it);
            ++count;
        } else {
            ++it;
        }
    }
    return count;
}

void LocalNotifications::cancelAll()
{
    for (const Entry &e : std::as_const(m_pending))
        Ticker::cancel(e.timer);
    m_pending.clear();
}

QList<LocalNotification> LocalNotifications::pending() const
{
    QList<LocalNotification> list;
    for (const Entry &e : m_pending)
        list.append(e.n);
    // QMap iterates by ascending id, so a stable sort leaves notifications with equal dates in the
    // order they were scheduled.
    std::stable_sort(list.begin(), list.end(), [](const auto &a, const auto &b) { return a.fireDate < b.fireDate; });
    return list;
}

void LocalNotifications::setApplicationIconBadgeNumber(int number)
{
    number = std::max(number, 0);
    Log::line(QStringLiteral("badge: %1").arg(number));
    // The number is logged on every call, but the signal fires only when the clamped number
    // differs.
    if (number == m_badge)
        return;
    m_badge = number;
    emit badgeNumberChanged(number);
}

void LocalNotifications::retime()
{
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
        // The old wait is cancelled before the new one starts, so each entry keeps a single live
        // timer.
        Ticker::cancel(it->timer);
        arm(it.key());
    }
}

void LocalNotifications::resetForTesting()
{
    cancelAll();
    m_badge = 0;
    m_registered = false;
}
