#pragma once

#include <QObject>
#include <QString>

// Stand-in for the usage-analytics service's client: it logs, and its version
// check shows an alert only when a newer version is known (setLatestVersion,
// or QUORVEL_LATEST_VERSION in the environment).
class AnalyticsClient : public QObject
{
    Q_OBJECT
public:
    static AnalyticsClient &instance();
    explicit AnalyticsClient(QObject *parent = nullptr);

    // The key is kept, never logged.
    void start(const QString &appKey, int reportPolicy, const QString &channel);
    // Runs on the next turn of the event loop, so a setAppVersion() right
    // after it counts. The alert's buttons: cancelButton, otherButton.
    void checkUpdate(const QString &title, const QString &cancelButton, const QString &otherButton);
    void setAppVersion(const QString &version);

    bool isStarted() const { return m_started; }
    bool hasKey() const { return !m_key.isEmpty(); }
    int reportPolicy() const { return m_policy; }
    QString channel() const { return m_channel; }
    // The set version, else the application's own.
    QString appVersion() const;

    // Empty: no newer version known. Text that is not a version is ignored.
    void setLatestVersion(const QString &version);
    QString latestVersion() const { return m_latest; }

private:
    void runCheck(const QString &title, const QString &cancelButton, const QString &otherButton);

    bool m_started = false;
    QString m_key;
    int m_policy = 0;
    QString m_channel;
    QString m_version;
    QString m_latest;
};
