#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>

// Broadcast events by name, delivered synchronously on the main thread.
// An observer is a QObject: once it is destroyed it is never called again.
class NotificationCenter
{
public:
    using Handler = std::function<void(const QVariant &object)>;

    static NotificationCenter &defaultCenter();

    void addObserver(QObject *observer, const QString &name, Handler handler);
    // Without a name, every registration of the observer goes.
    void removeObserver(QObject *observer, const QString &name = QString());
    void post(const QString &name, const QVariant &object = QVariant());
    int observerCount(const QString &name) const;

private:
    struct Entry
    {
        QPointer<QObject> observer;
        QString name;
        Handler handler;
        quint64 serial;
    };
    QList<Entry> m_entries;
    quint64 m_serial = 0;
};
