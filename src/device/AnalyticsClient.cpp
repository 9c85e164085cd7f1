/*
 * Logs its settings and, on a version check, compares a known latest version with the app's own
 * and queues an update alert through AlertService when the latest one is newer. The latest version
 * comes from the environment at construction or from setLatestVersion; checkUpdate runs a turn of
 * the event loop later.
 */
#include "device/AnalyticsClient.h"

#include "device/AlertService.h"
#include "device/Log.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QVersionNumber>

namespace {
QVersionNumber parseVersion(const QString &text)
{
    qsizetype suffix = 0;
    const QVersionNumber v = QVersionNumber::fromString(text, &suffix);
    // Only text that is a version throughout counts: "2.1.0" parses, "2.1beta" gives a null
    // version.
    return suffix == text.size() ? v : QVersionNumber();
}
}

AnalyticsClient &AnalyticsClient::instance()
{
    // A QPointer, so a client deleted with the application is made again on the next call.
    static QPointer<AnalyticsClient> p;
    if (!p)
        p = new AnalyticsClient(QCoreApplication::instance());
    return *p;
}

AnalyticsClient::AnalyticsClient(QObject *parent) : QObject(parent)
{
    // An empty or unset variable leaves no latest version known.
    const QString env = qEnvironmentVariable("QUORVEL_LATEST_VERSION");
    if (!env.isEmpty())
        setLatestVersion(env);
}

void AnalyticsClient::start(const QString &appKey, int reportPolicy, const QString &channel)
{
    m_started = true;
    m_key = appKey;
    m_policy = reportPolicy;
    m_channel = channel;
    // Only whether a key was given is logged.
    Log::line(QStringLiteral("analytics: started (policy %1, channel %2%3)")
                  .arg(reportPolicy)
                  .arg(channel, appKey.isEmpty() ? QStringLiteral(", no key") : QString()));
}

void AnalyticsClient::setAppVersion(const QString &version)
{
    m_version = version;
    Log::line(QStringLiteral("analytics: app version %1").arg(version));
}

QString AnalyticsClient::appVersion() const
{
    return m_version.isEmpty() ? QCoreApplication::applicationVersion() : m_version;
}

void AnalyticsClient::setLatestVersion(const QString &version)
{
    // Empty text is accepted and clears the latest version; other text that is not a version keeps
    // the old value.
    if (!version.isEmpty() && parseVersion(version).isNull()) {
        Log::line(QStringLiteral("analytics: ignored latest version %1").arg(version));
        return;
    }
    m_latest = version;
}

void AnalyticsClient::checkUpdate(const QString &title, const QString &cancelButton, const QString &otherButton)
{
    QTimer::singleShot(0, this, [=, this] { runCheck(title, cancelButton, otherButton); });
}

void AnalyticsClient::runCheck(const QString &title, const QString &cancelButton, const QString &otherButton)
{
    const QVersionNumber latest = parseVersion(m_latest);
    const QVersionNumber current = parseVersion(appVersion());
    // Latest 2.1 against current 2.0.5 shows the alert; 2.1 against 2.1 does not. A current
    // version that does not parse never stops the alert.
    if (latest.isNull() || (!current.isNull() && latest <= current)) {
        Log::line(QStringLiteral("analytics: no newer version"));
        return;
    }
    Log::line(QStringLiteral("analytics: version %1 available").arg(m_latest));
    Alert a;
    a.title = title;
    a.message = QStringLiteral("最新版本：%1\n当前版本：%2").arg(m_latest, appVersion());
    a.buttons = {cancelButton, otherButton};
    const QString latestText = m_latest;
    a.callback = [latestText](int index, const QString &) {
        // Index 1 is otherButton; pressing it is only logged.
        if (index == 1)
            Log::line(QStringLiteral("analytics: download of %1 asked for").arg(latestText));
    };
    AlertService::instance().show(a);
}
