#pragma once

#include <QJsonValue>
#include <QMap>
#include <QString>

class QSettings;

// The phone's user defaults: a key → JSON value store kept in a settings file
// under the standard config folder. Values keep their JSON form (nulls
// included) across runs; synchronize() writes to disk at once.
class UserDefaults
{
public:
    static UserDefaults &standard();
    // Forget the in-memory copy so the next standard() re-reads the file, as a
    // fresh run would.
    static void resetForTesting();

    QJsonValue objectForKey(const QString &key) const; // Undefined when missing
    bool contains(const QString &key) const;
    // A text or a number as text; empty when missing or of another kind.
    QString stringForKey(const QString &key) const;
    void setObject(const QJsonValue &value, const QString &key);
    void removeObjectForKey(const QString &key);
    bool synchronize();

    QString filePath() const;

    ~UserDefaults();

private:
    UserDefaults();
    QSettings *m_settings;
    QMap<QString, QJsonValue> m_values;
};
