/*
 * Drives the analytics client's update check and start-up settings, and the map engine's start,
 * through their public calls while watching the shared alert service and captured log lines. The
 * update check raises its alert on a later event-loop turn. So each case clears open alerts, makes
 * the call, confirms nothing is open yet, and only then drains events and inspects the newest
 * alert. Table rows are labelled with SCOPED_TRACE so a failing row can be identified.
 */
#include "ClientsTestSupport.h"

#include "device/AlertService.h"
#include "device/AnalyticsClient.h"
#include "device/MapEngine.h"

#include "quorvel_config.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

using namespace clients_test;

TEST(AnalyticsClient, VersionCheckShowsAnAlertOnlyForANewerVersion)
{
    struct Case
    {
        const char *latest;
        const char *appVersion; // empty: the application's own, 1.0.0 in tests
        bool alert;
    };
    // Only a purely numeric version above the app's raises an alert: "1.0" counts as equal to
    // "1.0.0" and "2" beats "1.9.9", while "1.2.0beta" and "newest" raise nothing.
    const Case cases[] = {
        {"", "1.0.0", false},    {"1.0.0", "1.0.0", false},     {"0.9", "1.0.0", false},
        {"1.0", "1.0.0", false}, {"1.0.1", "1.0.0", true},      {"2", "1.9.9", true},
        {"1.2.0", "", true},     {"1.2.0beta", "1.0.0", false}, {"newest", "1.0.0", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.latest) + " vs " + c.appVersion);
        AlertService::instance().closeAllForTesting();
        AnalyticsClient client;
        client.start(QuorvelConfig::kAnalyticsKey, 1, "App Store");
        client.setLatestVersion(c.latest);
        client.checkUpdate("发现新版本", "稍后更新", "立即下载");
        // The comparison runs on the later turn, so the version set here, after the call, is the
        // one compared: "2" against "1.9.9" alerts.
        if (*c.appVersion)
            client.setAppVersion(c.appVersion);                       // set after the check, as at launch
        EXPECT_TRUE(AlertService::instance().openAlerts().isEmpty()); // never inside the call
        drainEvents();
        const auto *open = AlertService::instance().lastOpen();
        ASSERT_EQ(open != nullptr, c.alert);
        if (open) {
            EXPECT_EQ(open->alert.title, "发现新版本");
            EXPECT_EQ(open->alert.buttons, (QStringList{"稍后更新", "立即下载"}));
            EXPECT_TRUE(open->alert.message.contains(c.latest));
            LogLines log;
            // Answering with index 1, the second button text, is expected to log a download line.
            AlertService::instance().answerLast(1);
            EXPECT_TRUE(log.any("download"));
        }
    }
    AlertService::instance().closeAllForTesting();
}

TEST(AnalyticsClient, LatestVersionFromTheEnvironment)
{
    AlertService::instance().closeAllForTesting();
    qputenv("QUORVEL_LATEST_VERSION", "9.0.0");
    AnalyticsClient client;
    // The variable is unset right after construction yet 9.0.0 remains, so it is read when the
    // client is built.
    qunsetenv("QUORVEL_LATEST_VERSION");
    EXPECT_EQ(client.latestVersion(), "9.0.0");
    client.checkUpdate("发现新版本", "稍后更新", "立即下载");
    drainEvents();
    EXPECT_EQ(AlertService::instance().openAlerts().size(), 1);
    AlertService::instance().closeAllForTesting();

    // A client gone before its check runs shows nothing.
    auto *gone = new AnalyticsClient;
    gone->setLatestVersion("9.0.0");
    gone->checkUpdate("发现新版本", "稍后更新", "立即下载");
    delete gone;
    drainEvents();
    EXPECT_TRUE(AlertService::instance().openAlerts().isEmpty());
}

TEST(AnalyticsClient, StartKeepsSettingsAndNeverLogsTheKey)
{
    LogLines log;
    AnalyticsClient client;
    client.start(QuorvelConfig::kAnalyticsKey, 1, "App Store");
    client.setAppVersion("1.0.0");
    EXPECT_TRUE(client.isStarted());
    EXPECT_TRUE(client.hasKey());
    EXPECT_EQ(client.reportPolicy(), 1);
    EXPECT_EQ(client.channel(), "App Store");
    EXPECT_EQ(client.appVersion(), "1.0.0");
    // An empty key would be contained in every line, so the loop below only means something with a
    // non-empty key.
    ASSERT_FALSE(QString(QuorvelConfig::kAnalyticsKey).isEmpty());
    EXPECT_FALSE(log.lines.isEmpty());
    for (const QString &l : log.lines)
        EXPECT_FALSE(l.contains(QuorvelConfig::kAnalyticsKey)) << l.toStdString();
}

TEST(MapEngine, StartAnswersWhetherItRunsAndLogsNothing)
{
    LogLines log;
    MapEngine ok;
    EXPECT_TRUE(ok.start(QuorvelConfig::kMapKey));
    EXPECT_TRUE(ok.isStarted());
    MapEngine empty;
    // Empty and all-space keys are both refused and leave the engine stopped, and neither start
    // writes a log line.
    EXPECT_FALSE(empty.start(""));
    EXPECT_FALSE(empty.start("   "));
    EXPECT_FALSE(empty.isStarted());
    EXPECT_TRUE(log.lines.isEmpty());
}
