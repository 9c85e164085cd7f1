/*
 * Tests a local notification center that runs on a manual Ticker and a Clock the test can set.
 * Each test schedules notifications, moves the ticker on, and then checks three things: what the
 * received signal delivered, what SystemSounds recorded, and what is still pending. SetUp silences
 * sound output and clears its history, so history() holds only this test's plays. It also makes
 * the Ticker manual, so nothing fires until advance() is called. TearDown destroys the center
 * before it restores the real clock and ticker.
 */
#include "ClientsTestSupport.h"

#include "device/Clock.h"
#include "device/LocalNotifications.h"
#include "device/SystemSounds.h"
#include "device/Ticker.h"

#include <gtest/gtest.h>

#include <memory>

using namespace clients_test;

namespace {

// Ticker::advance counts milliseconds, so 10 s becomes 10000.
void advanceSeconds(qint64 s)
{
    Ticker::advance(s * 1000);
}

class LocalNotificationsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SystemSounds::setOutputEnabled(false);
        SystemSounds::clearHistory();
        Ticker::setManual(true);
        // Each test gets a fresh center. The received connection uses the center as its context,
        // so the lambda is disconnected when the center is reset.
        center = std::make_unique<LocalNotifications>();
        QObject::connect(center.get(), &LocalNotifications::received, center.get(),
                         [this](const LocalNotification &n) { fired.append(n); });
    }
    void TearDown() override
    {
        center.reset();
        Clock::setNowForTesting(QDateTime());
        Ticker::setManual(false);
        SystemSounds::setOutputEnabled(true);
    }

    // The new-order series: 61 sound-only notifications 0 to 120 s ahead.
    void scheduleSeries()
    {
        // Even seconds from 0 to 120 give 120 / 2 + 1 = 61 entries. All carry key "1", so one
        // cancelWhere can drop them together.
        for (int s = 0; s <= 120; s += 2)
            center->scheduleAfter(s, "HaveNewListPick.wav", QJsonObject{{"key", "1"}});
    }

    std::unique_ptr<LocalNotifications> center;
    QList<LocalNotification> fired;
};

}

TEST_F(LocalNotificationsTest, SeriesFiresInOrderWithItsSoundUntilCancelled)
{
    scheduleSeries();
    // One more, silent and under a different key value, makes 61 + 1 = 62 pending: the first is
    // due now and the last at 120 s.
    center->scheduleAfter(30, "", QJsonObject{{"key", "2"}});
    ASSERT_EQ(center->pending().size(), 62);
    EXPECT_EQ(center->pending().first().fireDate, Clock::now());
    EXPECT_EQ(center->pending().last().fireDate, Clock::now().addSecs(120));
    EXPECT_TRUE(fired.isEmpty()); // nothing fires inside schedule()

    advanceSeconds(10); // 0, 2, … 10 s
    ASSERT_EQ(fired.size(), 6);
    // Now is start + 10 s, so the i-th delivered one was due at now - 10 + 2i.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(fired[i].fireDate, Clock::now().addSecs(-10 + 2 * i));
    EXPECT_EQ(SystemSounds::history(), QStringList(6, "HaveNewListPick.wav"));

    // Coming back to the app cancels only the series.
    EXPECT_EQ(center->cancelWhere("key", "1"), 55);
    ASSERT_EQ(center->pending().size(), 1);
    EXPECT_EQ(center->pending().first().userInfo.value("key"), "2");
    // 200 s is well past the remaining entry's 30 s.
    advanceSeconds(200);
    ASSERT_EQ(fired.size(), 7);
    EXPECT_EQ(fired.last().userInfo.value("key"), "2");
    EXPECT_EQ(SystemSounds::history().size(), 6); // the silent one plays nothing
    EXPECT_TRUE(center->pending().isEmpty());
    // With nothing left to match, cancelWhere returns 0.
    EXPECT_EQ(center->cancelWhere("key", "1"), 0);
}

TEST_F(LocalNotificationsTest, CancelMatchesKeyAndValueExactly)
{
    struct Case
    {
        const char *what;
        QJsonObject userInfo;
        bool cancelled;
    };
    // Matching needs the exact key holding the string "1". The number 1, "10", another key and an
    // empty userInfo all stay, while extra keys beside a match don't save it.
    const Case cases[] = {
        {"the series mark", {{"key", "1"}}, true}, {"with more keys", {{"key", "1"}, {"other", 5}}, true},
        {"the number 1", {{"key", 1}}, false},     {"another value", {{"key", "10"}}, false},
        {"another key", {{"id", "1"}}, false},     {"no user info", {}, false},
    };
    for (const Case &c : cases)
        center->scheduleAfter(5, "", c.userInfo);
    center->cancelWhere("key", "1");
    QList<QJsonObject> left;
    for (const LocalNotification &n : center->pending())
        left << n.userInfo;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A cancelled case must be gone from pending; a kept one must still be there.
        EXPECT_EQ(left.contains(c.userInfo), !c.cancelled);
    }
    advanceSeconds(5);
    // Only the survivors fire after 5 s, so the cancelled ones left no timer behind.
    EXPECT_EQ(fired.size(), left.size());
}

TEST_F(LocalNotificationsTest, PastAndFarFutureDates)
{
    // A past date and an invalid QDateTime both fire on the next tick, advance(0), in the order
    // they were scheduled; the month-ahead one waits.
    center->schedule(Clock::now().addSecs(-60), "", {{"n", "past"}});
    center->schedule(Clock::now().addDays(30), "", {{"n", "month"}});
    center->schedule(QDateTime(), "", {{"n", "no date"}});
    Ticker::advance(0);
    ASSERT_EQ(fired.size(), 2);
    EXPECT_EQ(fired[0].userInfo.value("n"), "past");
    EXPECT_EQ(fired[1].userInfo.value("n"), "no date");

    // Beyond the longest single timer: still on the day, not before.
    advanceSeconds(25 * 24 * 3600);
    EXPECT_EQ(fired.size(), 2);
    // 25 days + 5 days - 1 s is one second short of the 30-day date.
    advanceSeconds(5 * 24 * 3600 - 1);
    EXPECT_EQ(fired.size(), 2);
    advanceSeconds(1);
    ASSERT_EQ(fired.size(), 3);
    EXPECT_EQ(fired[2].userInfo.value("n"), "month");
}

TEST_F(LocalNotificationsTest, GoneCenterNeverFires)
{
    scheduleSeries();
    // The ticker holds one wait for this center per scheduled notification.
    EXPECT_EQ(Ticker::pendingCount(center.get()), 61);
    center.reset();
    advanceSeconds(200);
    EXPECT_TRUE(fired.isEmpty());
    EXPECT_TRUE(SystemSounds::history().isEmpty());
    // Destroying the center removed all its waits from the ticker, not just their deliveries.
    EXPECT_EQ(Ticker::pendingCount(), 0);
}

TEST_F(LocalNotificationsTest, BadgeFollowsTheAppAndNeverGoesBelowZero)
{
    QList<int> changes;
    QObject::connect(center.get(), &LocalNotifications::badgeNumberChanged, center.get(), [&](int n) { changes << n; });
    LogLines log;
    // The app lowers the badge by one for each delivered notification.
    QObject::connect(center.get(), &LocalNotifications::received, center.get(), [this](const LocalNotification &) {
        // The badge goes 2 → 1 → 0 on the first two deliveries. The third asks for -1, which is
        // held at 0, and since that is no change, changes records only 2, 1, 0.
        center->setApplicationIconBadgeNumber(center->applicationIconBadgeNumber() - 1);
    });
    center->setApplicationIconBadgeNumber(2);
    center->scheduleAfter(1, "", {});
    center->scheduleAfter(2, "", {});
    center->scheduleAfter(3, "", {});
    advanceSeconds(3);
    EXPECT_EQ(center->applicationIconBadgeNumber(), 0);
    EXPECT_EQ(changes, (QList<int>{2, 1, 0}));
    // Each badge change writes a "badge: n" log line.
    EXPECT_TRUE(log.any("badge: 0"));
    center->setApplicationIconBadgeNumber(-5);
    EXPECT_EQ(center->applicationIconBadgeNumber(), 0);
}

TEST_F(LocalNotificationsTest, NowJumpingKeepsPendingOnesOnTheirDates)
{
    // Due 10 s ahead; now then jumps by `jump` seconds.
    for (const int jump : {4, -4}) {
        // With jump 4 there are 6 s left to wait; with jump -4 there are 14 s. retime must replace
        // the old wait rather than add a second one.
        SCOPED_TRACE(jump);
        fired.clear();
        center->scheduleAfter(10, "", {{"key", "1"}});
        const QDateTime due = center->pending().first().fireDate;
        Clock::setNowForTesting(Clock::now().addSecs(jump));
        center->retime();
        EXPECT_EQ(Ticker::pendingCount(center.get()), 1) << "the earlier wait was not dropped";
        EXPECT_EQ(center->pending().first().fireDate, due);
        // This is one second short of the due date: 5 s for jump 4, 13 s for jump -4.
        advanceSeconds(10 - jump - 1);
        EXPECT_TRUE(fired.isEmpty());
        advanceSeconds(1);
        ASSERT_EQ(fired.size(), 1);
        // Delivery happens exactly when the jumped clock reaches the original due date.
        EXPECT_EQ(fired.first().fireDate, Clock::now());
        EXPECT_TRUE(center->pending().isEmpty());
    }
}
