/*
 * Keeps a list of registrations, each holding a QPointer to its observer, an event name, a handler
 * and a serial from a rising counter. post calls the matching handlers in the order they were
 * added. Entries whose observer has died are dropped by every removeObserver and after each post.
 */
#include "device/NotificationCenter.h"

NotificationCenter &NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(QObject *observer, const QString &name, Handler handler)
{
    if (!observer || !handler)
        return;
    m_entries.append(Entry{observer, name, std::move(handler), ++m_serial});
}

void NotificationCenter::removeObserver(QObject *observer, const QString &name)
{
    // This also sweeps out entries whose observer was destroyed, whichever observer is passed.
    m_entries.removeIf(
        [&](const Entry &e) { return !e.observer || (e.observer == observer && (name.isEmpty() || e.name == name)); });
}

void NotificationCenter::post(const QString &name, const QVariant &object)
{
    // A handler may add or remove observers; work on the serials present now
    // and look each one up again before calling it.
    QList<quint64> serials;
    for (const Entry &e : m_entries)
        if (e.name == name)
            serials.append(e.serial);
    for (quint64 serial : serials) {
        Handler handler;
        for (const Entry &e : m_entries) {
            if (e.serial == serial) {
                // A serial that an earlier handler removed is not found, and a dead observer
                // leaves handler empty, so neither case is called.
                if (e.observer)
                    handler = e.handler;
                break;
            }
        }
        if (handler)
            handler(object);
    }
    m_entries.removeIf([](const Entry &e) { return !e.observer; });
}

int NotificationCenter::observerCount(const QString &name) const
{
    int n = 0;
    for (const Entry &e : m_entries)
        if (e.observer && e.name == name)
            ++n;
    return n;
}
