#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

struct LocalNotification
{
    int id = 0;
    QDateTime fireDate;
    QString soundName; // empty: silent
    QJsonObject userInfo;
};

// Notifications that the app schedules for itself, and the app's badge
// number. A due notification plays its sound and is delivered through
// received(). Main thread only; time is Clock::now() and the waits run on
// Ticker, so tests move both by hand.
class LocalNotifications : public QObject
{
    Q_OBJECT
public:
    enum SettingType { Badge = 1, Sound = 2, Alert = 4 };

    static LocalNotifications &instance();
    explicit LocalNotifications(QObject *parent = nullptr);

    // Asks once for the kinds of notification the app will use; logs only.
    void registerUserNotificationSettings(int types);

    // Returns the notification's id. A past fire date fires on the next turn.
    int schedule(const QDateTime &fireDate, const QString &soundName, const QJsonObject &userInfo);
    int scheduleAfter(qint64 seconds, const QString &soundName, const QJsonObject &userInfo);
    // Cancels the pending notifications whose userInfo[key] equals value;
    // returns how many went.
    int cancelWhere(const QString &key, const QJsonValue &value);
    void cancelAll();
    QList<LocalNotification> pending() const; // by fire date

    int applicationIconBadgeNumber() const { return m_badge; }
    // Kept in memory; a negative number counts as 0.
    void setApplicationIconBadgeNumber(int number);

    // Times the pending notifications again from Clock::now(), after now
    // jumped (a test pins another moment); their fire dates stay.
    void retime();
    // Drops pending notifications and the badge.
    void resetForTesting();

signals:
    void received(const LocalNotification &notification);
    void badgeNumberChanged(int number);

private:
    void arm(int id);
    void fire(int id);

    struct Entry
    {
        LocalNotification n;
        quint64 timer = 0; // a Ticker handle
    };
    QMap<int, Entry> m_pending;
    int m_nextId = 1;
    int m_badge = 0;
    bool m_registered = false;
};

Q_DECLARE_METATYPE(LocalNotification)
