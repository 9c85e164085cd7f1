/*
 * Tests LocalNotifications against a ManualAlarmClock, where time moves only when a test advances
 * it, so firing order, times and sounds are checked exactly. The fixture mutes sound output,
 * clears the sound history and appends every received notification to fired. The tests cover a
 * series and its cancellation by userInfo key and value, past, unset and far dates, a deleted
 * center, the badge number, switching clocks, and the manual and system alarm clocks.
 */
#include "ClientsTestSupport.h"

#include "platform/AlarmClock.h"
#include "platform/LocalNotifications.h"
#include "platform/SystemSounds.h"

#include <gtest/gtest.h>

#include <memory>

using namespace clients_test;

namespace {

class LocalNotificationsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // With output off, sounds are still recorded in the history without playing.
        SystemSounds::setOutputEnabled(false);
        SystemSounds::clearHistory();
        center = std::make_unique<LocalNotifications>();
        center->setClock(&clock);
        // The center is the connection's context, so the slot goes away with it.
        QObject::connect(center.get(), &LocalNotifications::received, center.get(),
                         [this](const LocalNotification &n) { fired.append(n); });
    }
    void TearDown() override
    {
        // The center is destroyed before sound output is turned back on.
        center.reset();
        SystemSounds::setOutputEnabled(true);
    }

    // The new-order series: 61 sound-only notifications 0 to 120 s ahead.
    void scheduleSeries()
    {
        // Every 2 s from 0 to 120 inclusive gives 61 entries, all marked with key "1".
        for (int s = 0; s <= 120; s += 2)
            center->scheduleAfter(s, "HaveNewListPick.wav", QJsonObject{{"key", "1"}});
    }

    ManualAlarmClock clock;
    std::unique_ptr<LocalNotifications> center;
    QList<LocalNotification> fired;
};

}

TEST_F(LocalNotificationsTest, SeriesFiresInOrderWithItsSoundUntilCancelled)
{
    scheduleSeries();
    center->scheduleAfter(30, "", QJsonObject{{"key", "2"}});
    // 61 from the series plus the one silent notification.
    ASSERT_EQ(center->pending().size(), 62);
    EXPECT_EQ(center->pending().first().fireDate, clock.now());
    EXPECT_EQ(center->pending().last().fireDate, clock.now().addSecs(120));
    EXPECT_TRUE(fired.isEmpty()); // nothing fires inside schedule()

    // The ones at 0, 2, 4, 6, 8 and 10 s fire, six in all, each with its scheduled date.
    clock.advanceSeconds(10); // 0, 2, … 10 s
    ASSERT_EQ(fired.size(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(fired[i].fireDate, clock.now().addSecs(-10 + 2 * i));
    EXPECT_EQ(SystemSounds::history(), QStringList(6, "HaveNewListPick.wav"));

    // Coming back to the app cancels only the series.
    EXPECT_EQ(center->cancelWhere("key", "1"), 55);
    ASSERT_EQ(center->pending().size(), 1);
    EXPECT_EQ(center->pending().first().userInfo.value("key"), "2");
    clock.advanceSeconds(200);
    ASSERT_EQ(fired.size(), 7);
    EXPECT_EQ(fired.last().userInfo.value("key"), "2");
    EXPECT_EQ(SystemSounds::history().size(), 6); // the silent one plays nothing
    EXPECT_TRUE(center->pending().isEmpty());
    // Nothing with key "1" is left, so the count is 0.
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
    // A match needs key "1" with the string value "1"; extra keys do not stop it, while the number
    // 1 or "10" do.
    const Case cases[] = {
        {"the series mark", {{"key", "1"}}, true},
        {"with more keys", {{"key", "1"}, {"other", 5}}, true},
        {"the number 1", {{"key", 1}}, false},
        {"another value", {{"key", "10"}}, false},
        {"another key", {{"id", "1"}}, false},
        {"no user info", {}, false},
    };
    for (const Case &c : cases)
        center->scheduleAfter(5, "", c.userInfo);
    center->cancelWhere("key", "1");
    QList<QJsonObject> left;
    for (const LocalNotification &n : center->pending())
        left << n.userInfo;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(left.contains(c.userInfo), !c.cancelled);
    }
    clock.advanceSeconds(5);
    // Only the notifications left after cancelling fire.
    EXPECT_EQ(fired.size(), left.size());
}

TEST_F(LocalNotificationsTest, PastAndFarFutureDates)
{
    center->schedule(clock.now().addSecs(-60), "", {{"n", "past"}});
    center->schedule(clock.now().addDays(30), "", {{"n", "month"}});
    center->schedule(QDateTime(), "", {{"n", "no date"}});
    // A zero advance fires the past one and the one without a date, in the order scheduled; the
    // month one waits.
    clock.advance(0);
    ASSERT_EQ(fired.size(), 2);
    EXPECT_EQ(fired[0].userInfo.value("n"), "past");
    EXPECT_EQ(fired[1].userInfo.value("n"), "no date");

    // Beyond the longest single timer: still on the day, not before.
    clock.advanceSeconds(25 * 24 * 3600);
    EXPECT_EQ(fired.size(), 2);
    clock.advanceSeconds(5 * 24 * 3600 - 1);
    EXPECT_EQ(fired.size(), 2);
    clock.advanceSeconds(1);
    ASSERT_EQ(fired.size(), 3);
    EXPECT_EQ(fired[2].userInfo.value("n"), "month");
}

TEST_F(LocalNotificationsTest, GoneCenterNeverFires)
{
    scheduleSeries();
    // Destroying the center ends all its timers, so nothing fires or plays and the clock has no
    // active timers.
    center.reset();
    clock.advanceSeconds(200);
    EXPECT_TRUE(fired.isEmpty());
    EXPECT_TRUE(SystemSounds::history().isEmpty());
    EXPECT_EQ(clock.activeCount(), 0);
}

TEST_F(LocalNotificationsTest, BadgeFollowsTheAppAndNeverGoesBelowZero)
{
    QList<int> changes;
    QObject::connect(center.get(), &LocalNotifications::badgeNumberChanged, center.get(), [&](int n) { changes << n; });
    LogLines log;
    // The app lowers the badge by one for each delivered notification.
    QObject::connect(center.get(), &LocalNotifications::received, center.get(), [this](const LocalNotification &) {
        center->setApplicationIconBadgeNumber(center->applicationIconBadgeNumber() - 1);
    });
    center->setApplicationIconBadgeNumber(2);
    center->scheduleAfter(1, "", {});
    center->scheduleAfter(2, "", {});
    center->scheduleAfter(3, "", {});
    clock.advanceSeconds(3);
    EXPECT_EQ(center->applicationIconBadgeNumber(), 0);
    EXPECT_EQ(changes, (QList<int>{2, 1, 0}));
    EXPECT_TRUE(log.any("badge: 0"));
    center->setApplicationIconBadgeNumber(-5);
    EXPECT_EQ(center->applicationIconBadgeNumber(), 0);
}

TEST_F(LocalNotificationsTest, MovingToAnotherClockKeepsPendingOnes)
{
    center->scheduleAfter(10, "", {{"key", "1"}});
    // The new clock starts 4 s ahead and the old clock's timer goes away; the fire date stays 10 s
    // after the original now, so it comes 6 s on the new clock.
    ManualAlarmClock later(clock.now().addSecs(4));
    center->setClock(&later);
    EXPECT_EQ(clock.activeCount(), 0);
    later.advanceSeconds(5);
    EXPECT_TRUE(fired.isEmpty());
    later.advanceSeconds(1);
    EXPECT_EQ(fired.size(), 1);
    center->setClock(&clock);
}

TEST(ManualAlarmClock, RepeatingTimersAndTheirEnd)
{
    ManualAlarmClock clock;
    auto owner = std::make_unique<QObject>();
    QList<qint64> at;
    const QDateTime start = clock.now();
    // The interval is in milliseconds: 300,000 is 300 s, repeating, so it fires at 300, 600 and
    // 900 s.
    auto id = clock.start(300'000, true, owner.get(), [&] { at << start.secsTo(clock.now()); });
    EXPECT_EQ(clock.interval(id), 300'000);
    clock.advanceSeconds(900);
    EXPECT_EQ(at, (QList<qint64>{300, 600, 900}));

    // Replaced by a shorter one, as a new interval from the server would.
    clock.cancel(id);
    EXPECT_FALSE(clock.isActive(id));
    // Started at 900 s with 60 s, it fires at 960 and 1020.
    id = clock.start(60'000, true, owner.get(), [&] { at << start.secsTo(clock.now()); });
    clock.advanceSeconds(120);
    EXPECT_EQ(at.mid(3), (QList<qint64>{960, 1020}));
    // Destroying the owner stops the repeating timer, so no more entries arrive.
    owner.reset();
    clock.advanceSeconds(600);
    EXPECT_EQ(at.size(), 5);
    // With no owner, start gives back id 0.
    EXPECT_EQ(clock.start(1, false, nullptr, [] {}), 0u);
}

TEST(SystemAlarmClock, FiresOnTheEventLoopAndNotAfterItsContext)
{
    AlarmClock &clock = AlarmClock::system();
    QObject owner;
    int fired = 0;
    // Zero-delay timers fire only from the event loop; the one whose context is destroyed first
    // and the cancelled one never fire, leaving fired at 1.
    clock.start(0, false, &owner, [&] { ++fired; });
    {
        auto gone = std::make_unique<QObject>();
        clock.start(0, false, gone.get(), [&] { fired += 100; });
    }
    const auto cancelled = clock.start(0, false, &owner, [&] { fired += 1000; });
    clock.cancel(cancelled);
    EXPECT_TRUE(runUntil([&] { return fired > 0; }));
    drainEvents();
    EXPECT_EQ(fired, 1);
}
