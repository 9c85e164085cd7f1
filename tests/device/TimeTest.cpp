/*
 * Tests Ticker, which runs callbacks for an owner QObject once after a delay, repeatedly, or as an
 * animation, and tests Clock::now, which follows Ticker's manual time while that is switched on.
 * In manual mode Ticker::advance moves time forward and runs the entries that fall due, in order.
 * Both settings are process-wide, so the ManualTime fixture unpins Clock and leaves manual mode on
 * tear down. The BothClocks suite runs the same scenarios under manual time and under real timers,
 * through helpers that either advance time or spin the event loop.
 */
#include "ClientsTestSupport.h"

#include "device/Clock.h"
#include "device/Ticker.h"

#include <gtest/gtest.h>

#include <memory>

using namespace clients_test;

namespace {

class ManualTime : public ::testing::Test
{
protected:
    void SetUp() override { Ticker::setManual(true); }
    void TearDown() override
    {
        Clock::setNowForTesting(QDateTime());
        Ticker::setManual(false);
    }
};

}

TEST_F(ManualTime, RepeatingEntriesAndTheirEnd)
{
    auto owner = std::make_unique<QObject>();
    QList<qint64> at;
    const QDateTime start = Clock::now();
    // Due every 300 s. Advancing 900 s runs it three times, and each run sees now at its own due
    // time, so the recorded seconds are 300, 600 and 900.
    auto id = Ticker::every(owner.get(), 300'000, [&] { at << start.secsTo(Clock::now()); });
    EXPECT_EQ(Ticker::interval(id), 300'000);
    Ticker::advance(900'000);
    EXPECT_EQ(at, (QList<qint64>{300, 600, 900}));

    // Replaced by a shorter one, as a new interval from the server would.
    Ticker::cancel(id);
    EXPECT_FALSE(Ticker::isActive(id));
    // A cancelled handle reports an interval of -1, as does one whose owner is gone and a single
    // shot.
    EXPECT_EQ(Ticker::interval(id), -1);
    // The new entry counts from the current manual time of 900 s, so advancing 120 s fires it at
    // 960 and 1020.
    id = Ticker::every(owner.get(), 60'000, [&] { at << start.secsTo(Clock::now()); });
    EXPECT_EQ(Ticker::pendingCount(owner.get()), 1);
    Ticker::advance(120'000);
    EXPECT_EQ(at.mid(3), (QList<qint64>{960, 1020}));
    // Destroying the owner drops its entries: 600 s more adds nothing, and no entry is left
    // pending for any owner.
    owner.reset();
    EXPECT_EQ(Ticker::interval(id), -1);
    Ticker::advance(600'000);
    EXPECT_EQ(at.size(), 5);
    EXPECT_EQ(Ticker::pendingCount(), 0);

    // With no owner nothing is scheduled and the handle is 0.
    EXPECT_EQ(Ticker::every(nullptr, 1, [] {}), 0u);
    EXPECT_EQ(Ticker::after(nullptr, 1, [] {}), 0u);
    QObject other;
    EXPECT_EQ(Ticker::interval(Ticker::after(&other, 5, [] {})), -1) << "a single shot has no interval";
}

TEST_F(ManualTime, EntriesFireInDueOrderWithNowAtTheirDueTime)
{
    struct Case
    {
        const char *name;
        int ms;
    };
    // Made out of order; equal due times keep the order they were made in.
    const Case cases[] = {{"c", 300}, {"a", 100}, {"b1", 200}, {"b2", 200}, {"zero", 0}};
    QObject owner;
    const QDateTime start = Clock::now();
    QStringList order;
    QList<qint64> nowAt;
    for (const Case &c : cases) {
        Ticker::after(&owner, c.ms, [&, name = c.name] {
            order << name;
            nowAt << start.msecsTo(Clock::now());
        });
    }
    EXPECT_EQ(Ticker::pendingCount(&owner), 5);
    // 299 ms runs the entries due at 0 and 100 and both entries at 200, in the order they were
    // made. The one further ms runs c. nowAt shows that Clock::now equals each entry's due time,
    // not the end of the advance.
    Ticker::advance(299);
    EXPECT_EQ(order, (QStringList{"zero", "a", "b1", "b2"}));
    Ticker::advance(1);
    EXPECT_EQ(order, (QStringList{"zero", "a", "b1", "b2", "c"}));
    EXPECT_EQ(nowAt, (QList<qint64>{0, 100, 200, 200, 300}));
    EXPECT_EQ(Ticker::pendingCount(&owner), 0);
}

TEST_F(ManualTime, NowFollowsManualTimeFromThePinnedMoment)
{
    // Two seconds before the year ends, so the 3000 ms case crosses into the next year.
    const QDateTime moment(QDate(2023, 12, 31), QTime(23, 59, 58), Qt::UTC);
    struct Case
    {
        const char *what;
        bool pinInRealTime;
        qint64 beforePinMs; // manual time advanced before pinning
        qint64 afterPinMs;
    };
    // Whether the moment is pinned before manual mode starts or after manual time has moved, now
    // equals the moment at pinning and then moves only by what is advanced afterwards. The month
    // is 2,592,000,000 ms, which is above 2,147,483,647.
    const Case cases[] = {
        {"pinned in real time", true, 0, 1500},
        {"pinned at manual 0", false, 0, 3000},
        {"pinned after 5 s of manual time", false, 5000, 1000},
        {"a month, beyond the int range of ms", false, 0, 30LL * 24 * 3600 * 1000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from real time and an unpinned clock, so nothing carries over from the
        // case before.
        Ticker::setManual(false);
        Clock::setNowForTesting(QDateTime());
        if (c.pinInRealTime)
            Clock::setNowForTesting(moment);
        Ticker::setManual(true);
        Ticker::advance(c.beforePinMs);
        if (!c.pinInRealTime)
            Clock::setNowForTesting(moment);
        EXPECT_EQ(Clock::now(), moment);
        Ticker::advance(c.afterPinMs);
        EXPECT_EQ(Clock::now(), moment.addMSecs(c.afterPinMs));
        // Back in real time the pinned moment holds still.
        Ticker::setManual(false);
        // Leaving manual mode drops the manual advance, so now returns to exactly the pinned
        // moment.
        EXPECT_EQ(Clock::now(), moment);
    }
}

TEST_F(ManualTime, UnpinnedNowStartsEachManualRunAtTheSameMoment)
{
    const QDateTime start = Clock::now();
    Ticker::advance(61'000);
    EXPECT_EQ(start.msecsTo(Clock::now()), 61'000);
    // Out of manual mode, an unpinned now is real time, bracketed by two readings of the system
    // clock.
    Ticker::setManual(false);
    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime real = Clock::now();
    EXPECT_LE(before, real);
    EXPECT_LE(real, QDateTime::currentDateTime());
    Ticker::setManual(true);
    // Coming back to manual mode gives the same start as before, not the real current time.
    EXPECT_EQ(Clock::now(), start);
}

TEST(Ticker, RealTimeFiresOnTheEventLoopAndNotAfterItsOwner)
{
    ASSERT_FALSE(Ticker::isManual());
    QObject owner;
    int fired = 0;
    // Three zero-delay shots: one fires, one loses its owner before the loop runs, and one is
    // cancelled. Only the first adds to fired, so the total is exactly 1, not 101 or 1001.
    Ticker::after(&owner, 0, [&] { ++fired; });
    {
        auto gone = std::make_unique<QObject>();
        Ticker::after(gone.get(), 0, [&] { fired += 100; });
    }
    const auto cancelled = Ticker::after(&owner, 0, [&] { fired += 1000; });
    Ticker::cancel(cancelled);
    EXPECT_EQ(fired, 0) << "nothing fires inside after()";
    EXPECT_TRUE(spinUntil([&] { return fired > 0; }));
    // Draining after the first shot has fired gives the other two every chance to run, so a count
    // of 1 shows they were dropped and not just late.
    drainEvents();
    EXPECT_EQ(fired, 1);
}

// Every road through the ticker in both clocks: manual time for the
// arithmetic, real timers because that is what a person's app runs on.
class BothClocks : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override { Ticker::setManual(GetParam()); }
    void TearDown() override { Ticker::setManual(false); }

    // Lets due entries run: advances manual time, or waits for real timers.
    bool passTime(int ms, const std::function<bool()> &done)
    {
        // In manual mode the advance runs everything that is due, so done is checked once. In real
        // time the test waits until done holds.
        if (Ticker::isManual()) {
            Ticker::advance(ms);
            return done();
        }
        return spinUntil(done);
    }
    // Lets ms pass with nothing expected.
    void idle(int ms)
    {
        // In real time it spins on a condition that never holds, so the full ms passes.
        if (Ticker::isManual())
            Ticker::advance(ms);
        else
            spinUntil([] { return false; }, ms);
    }
};

INSTANTIATE_TEST_SUITE_P(Ticker, BothClocks, ::testing::Values(true, false),
                         [](const auto &info) { return info.param ? "Manual" : "Real"; });

// A motion that stops itself from its own step (a scroll bounce reaching its
// rest) keeps the closure it runs in alive until the step returns.
TEST_P(BothClocks, AStepThatEndsItsOwnEntryKeepsItsClosureUntilItReturns)
{
    struct Case
    {
        const char *what;
        bool destroyOwner;
        bool repeating;
    };
    const Case cases[] = {
        {"a repeating entry cancels itself", false, true},
        {"a single shot cancels itself", false, false},
        {"a step destroys its own owner", true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto owner = std::make_unique<QObject>();
        // The closure needs its own handle, which exists only after every or after returns, so the
        // handle is shared through a pointer that starts at 0.
        auto handle = std::make_shared<Ticker::Handle>(0);
        // Heap-held captures, so a freed closure is a sanitizer report, not luck.
        auto seen = std::make_shared<QStringList>();
        const QString label = QString::fromUtf8(c.what);
        std::function<void()> fn = [&, handle, seen, label] {
            if (c.destroyOwner)
                owner.reset();
            else
                Ticker::cancel(*handle);
            seen->append(label); // touches the closure after ending its entry
        };
        *handle = c.repeating ? Ticker::every(owner.get(), 20, fn) : Ticker::after(owner.get(), 20, fn);
        // The test drops its own copy, so the ticker's copy is the only one holding handle, seen
        // and label. If the ticker freed that copy while the step was running, the append after
        // cancelling would touch freed memory.
        fn = nullptr;
        EXPECT_TRUE(passTime(40, [&] { return !seen->isEmpty(); }));
        EXPECT_EQ(*seen, QStringList{label});
        EXPECT_FALSE(Ticker::isActive(*handle));
        // Nothing fires again.
        idle(60);
        EXPECT_EQ(seen->size(), 1);
    }
}

TEST_P(BothClocks, AnimationStoppedFromItsOwnStepRunsNoFurtherStep)
{
    QObject owner;
    auto handle = std::make_shared<Ticker::Handle>(0);
    QList<double> steps;
    bool done = false;
    *handle = Ticker::animate(
        &owner, 300,
        [&, handle](double t) {
            steps << t;
            if (steps.size() == 3)
                Ticker::cancel(*handle);
        },
        [&] { done = true; });
    // The test waits until three steps have run, then idles 100 ms more. A cancelled animation
    // runs no further step, never calls its finish callback, and leaves nothing pending for its
    // owner.
    passTime(400, [&] { return steps.size() >= 3; });
    idle(100);
    EXPECT_EQ(steps.size(), 3);
    EXPECT_FALSE(done) << "a cancelled animation does not finish";
    EXPECT_EQ(Ticker::pendingCount(&owner), 0);
}
