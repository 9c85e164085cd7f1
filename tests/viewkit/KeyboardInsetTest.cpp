#include "viewkit/KeyboardInset.h"

#include "support/TestSupport.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/KeyboardMonitor.h"
#include "viewkit/ScrollView.h"

#include <gtest/gtest.h>

#include <QLineEdit>

namespace {

TEST(KeyboardInset, CoveredPartAndTheOffsetThatShowsAField)
{
    // A view from 64 to 667 in the window.
    const QRectF view(0, 64, 375, 603);
    EXPECT_DOUBLE_EQ(KeyboardInset::coveredHeight(view, 667), 0);
    EXPECT_DOUBLE_EQ(KeyboardInset::coveredHeight(view, 632), 35);
    EXPECT_DOUBLE_EQ(KeyboardInset::coveredHeight(view, 0), 603);

    struct Case
    {
        double top, height, offset, visible, want;
    };
    const Case cases[] = {
        {100, 60, 0, 300, 0},   // shown already
        {280, 60, 0, 300, 48},  // below: its bottom and margin come to the room's bottom
        {40, 60, 100, 300, 32}, // above: its top and margin come to the top
        {100, 400, 0, 300, 92}, // taller than the room: its top
        {292, 0, 0, 300, 0},    // the margin fits exactly
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.top);
        EXPECT_DOUBLE_EQ(KeyboardInset::offsetShowing(QRectF(0, c.top, 100, c.height), c.offset, c.visible, 8), c.want);
    }
}

// The phone's keyboard covers a field low in a form: the form scrolls it
// above the bar, and when the keyboard goes the room goes too and the form
// ends at its end again, not past it.
using KeyboardInsetTest = testsupport::ManualTime;

TEST_F(KeyboardInsetTest, KeepsTheFieldInSightAndLeavesNothingShifted)
{
    testsupport::PhoneKeyboard phone;
    QWidget window;
    window.resize(375, 667);
    auto *scroll = new ScrollView(&window);
    scroll->setGeometry(0, 64, 375, 603);
    scroll->setContentSize({375, 700});
    auto *field = new QLineEdit;
    scroll->addSubview(field, {10, 500, 355, 40});
    new KeyboardInset(scroll, 35);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(testsupport::spinUntil([&] { return window.isActiveWindow(); }));

    field->setFocus();
    ASSERT_TRUE(KeyboardMonitor::instance().isVisible());
    Ticker::advance(1000);
    const double coverTop = 667 - KeyboardMonitor::keyboardHeight(375) - 35;
    EXPECT_LE(field->mapTo(&window, QPoint(0, field->height())).y(), coverTop);
    EXPECT_GE(field->mapTo(&window, QPoint(0, 0)).y(), 64);

    // Scrolled down to the end of the roomier form, then editing ends.
    scroll->setContentOffset(scroll->maxOffset());
    field->clearFocus();
    ASSERT_FALSE(KeyboardMonitor::instance().isVisible());
    Ticker::advance(1000);
    EXPECT_EQ(scroll->contentInset().bottom(), 0);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y(), scroll->maxOffset().y());
    EXPECT_DOUBLE_EQ(scroll->maxOffset().y(), 700 - 603);
}

}
