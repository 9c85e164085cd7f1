/*
 * Checks how WeakDelegate<Listener> behaves for its three kinds of target. With no target it reads
 * as null and false. A plain Listener stays reachable and has no QObject. A Listener that is also
 * a QObject is reported through object() and reads as null once it is destroyed. Each set()
 * replaces both the delegate and whatever is being watched.
 */
#include "viewkit/WeakDelegate.h"

#include <gtest/gtest.h>

#include <QObject>

#include <memory>

namespace {

class Listener
{
public:
    virtual ~Listener() = default;
    virtual void heard() = 0;
};

struct PlainListener : Listener
{
    void heard() override { ++count; }
    int count = 0;
};

// QObject comes first among the bases, so the test can compare object() with the QObject part of
// the same instance.
class ScreenListener : public QObject, public Listener
{
public:
    void heard() override { ++count; }
    int count = 0;
};

TEST(WeakDelegate, AScreenThatIsGoneReadsAsNullAPlainDelegateStays)
{
    WeakDelegate<Listener> none;
    EXPECT_EQ(none.get(), nullptr);
    EXPECT_FALSE(none);

    PlainListener plain;
    WeakDelegate<Listener> toPlain;
    toPlain.set(&plain);
    ASSERT_TRUE(toPlain);
    toPlain->heard();
    EXPECT_EQ(plain.count, 1);
    EXPECT_EQ(toPlain.object(), nullptr) << "not a QObject";

    auto screen = std::make_unique<ScreenListener>();
    WeakDelegate<Listener> toScreen;
    toScreen.set(screen.get());
    EXPECT_EQ(toScreen.get(), screen.get());
    EXPECT_EQ(toScreen.object(), static_cast<QObject *>(screen.get()));
    // Destroying the screen is the only change before the checks below, so the null reads come
    // from the delegate noticing the destruction.
    screen.reset();
    EXPECT_EQ(toScreen.get(), nullptr);
    EXPECT_FALSE(toScreen);
    EXPECT_EQ(toScreen.object(), nullptr);

    // Setting again replaces the delegate and what is watched.
    toScreen.set(&plain);
    EXPECT_EQ(toScreen.get(), &plain);
    toScreen.set(nullptr);
    EXPECT_EQ(toScreen.get(), nullptr);
}

}
