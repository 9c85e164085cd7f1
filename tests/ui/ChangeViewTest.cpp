/*
 * Tests the paged title strip on a 320-wide screen with manual time. Three titles share the width,
 * and a tap or a swipe scrolls to a page and reports it once to the delegate. A helper maps an
 * offset to a page index. The fixture sets the screen size and manual time before building the
 * strip and sets both back after it; only tests that call setPages() get pages.
 */
#include "support/TestSupport.h"

using testsupport::saveShot;

#include "device/Ticker.h"
#include "ui/ChangeView.h"
#include "ui/FrameQuick.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/PlainButton.h"
#include "viewkit/ScrollView.h"
#include "viewkit/ViewController.h"

#include <gtest/gtest.h>

#include <QMouseEvent>

namespace {
// Records each (index, screen) the strip reports, in order, so a test can count the reports.
struct Owner : ChangeViewDelegate
{
    QList<QPair<int, ViewController *>> told;
    void viewDidEndDecelerating(int index, ViewController *vc) override { told.append({index, vc}); }
};

class Strip : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Ticker::setManual(true);
        DisplaySize::setSize({320, 568});
        // The strip sits below a 64-point bar: 568 − 64 = 504 high.
        view = new ChangeView({0, 64, 320, 504}, &screen);
        view->setDelegate(&owner);
        view->setTitleWithArray({"待处理", "处理中", "已完成"});
    }
    void TearDown() override
    {
        Ticker::setManual(false);
        DisplaySize::setSize({375, 667});
    }
    void setPages()
    {
        for (int i = 0; i < 3; ++i) {
            auto *vc = new ViewController;
            // Each page is as wide as the strip; 464 is 40 less than the strip's 504, the depth
            // down to the bottom of the indicator line at y 39.
            FrameQuick::setFrame(vc, {0, 0, 320, 464});
            pages << vc;
        }
        view->setViewControllerWithArray(pages);
    }
    QWidget screen;
    ChangeView *view;
    Owner owner;
    QList<ViewController *> pages;
};
}

TEST_F(Strip, TitlesShareTheScreensWidth)
{
    // Each title is 320 / 3 ≈ 106.667 wide and starts at i times that; the first one starts
    // selected.
    const double w = 320.0 / 3;
    ASSERT_EQ(view->arrBtnTitle().size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(view->titleFrame(i).x(), i * w);
        EXPECT_DOUBLE_EQ(FrameQuick::frame(view->arrBtnTitle()[i]).width(), w);
        EXPECT_EQ(view->arrBtnTitle()[i]->titleColor(),
                  i == 0 ? ChangeView::selectedColor() : ChangeView::normalColor());
    }
    EXPECT_EQ(view->indicatorFrame(), QRectF(0, 39, w, 1));
    EXPECT_EQ(view->selectedButton(), view->arrBtnTitle()[0]);
}

TEST_F(Strip, TapScrollsToThePageAndTellsTheDelegateOnce)
{
    view->arrBtnTitle()[2]->click(); // before pages: no screen
    ASSERT_EQ(owner.told.size(), 1);
    // With no pages yet, the report carries index 2 and a null screen.
    EXPECT_EQ(owner.told[0], qMakePair(2, (ViewController *)nullptr));
    Ticker::advance(1000);
    owner.told.clear();
    view->arrBtnTitle()[0]->click();
    Ticker::advance(1000);

    setPages();
    owner.told.clear();
    view->arrBtnTitle()[2]->click();
    Ticker::advance(1000);
    // Page 2 of 320-wide pages: offset 2 × 320 = 640, and the indicator at 2 × 320 / 3 ≈ 213.333.
    EXPECT_DOUBLE_EQ(view->scrollView()->contentOffset().x(), 640);
    EXPECT_NEAR(view->indicatorFrame().x(), 213.333, 0.001);
    ASSERT_EQ(owner.told.size(), 1); // the animated scroll adds no second report
    EXPECT_EQ(owner.told[0], qMakePair(2, pages[2]));
    EXPECT_EQ(view->selectedButton(), view->arrBtnTitle()[2]);
    EXPECT_EQ(view->arrBtnTitle()[0]->titleColor(), ChangeView::normalColor());
    saveShot(view, "ChangeView");

    view->arrBtnTitle()[2]->click(); // the selected title again
    Ticker::advance(1000);
    // Tapping the title already selected reports once more, and the offset stays at 640.
    EXPECT_EQ(owner.told.size(), 2);
    EXPECT_DOUBLE_EQ(view->scrollView()->contentOffset().x(), 640);
}

TEST_F(Strip, SwipesMoveTheSelectionAndTheIndicatorFollowsTheFinger)
{
    setPages();
    ScrollView *sv = view->scrollView();
    EXPECT_EQ(sv->subviewFrame(pages[1]).topLeft(), QPointF(320, 0));
    EXPECT_DOUBLE_EQ(sv->contentSize().width(), 960);
    sv->beginDrag({300, 100});
    // Dragging 160 points is half a page, and the indicator moves a third as far as the content:
    // 160 / 3 = 320 / 3 / 2.
    sv->dragTo({140, 100}); // half a page
    EXPECT_NEAR(view->indicatorFrame().x(), 320.0 / 3 / 2, 1e-9);
    // The drag totals 400 points; on release the strip comes to rest on the second page, reported
    // once with index 1.
    sv->dragTo({-100, 100});
    sv->endDrag();
    Ticker::advance(1000);
    ASSERT_EQ(owner.told.size(), 1);
    EXPECT_EQ(owner.told[0], qMakePair(1, pages[1]));
    EXPECT_EQ(view->selectedButton(), view->arrBtnTitle()[1]);

    // A swipe that rests at 640 picks the third page.
    sv->beginDrag({300, 100});
    sv->dragTo({20, 100});
    sv->endDrag();
    Ticker::advance(1000);
    EXPECT_DOUBLE_EQ(sv->contentOffset().x(), 640);
    ASSERT_EQ(owner.told.size(), 2);
    EXPECT_EQ(owner.told[1], qMakePair(2, pages[2]));
}

TEST(ChangeViewArithmetic, PageIndexCutsBothToWholeNumbers)
{
    struct Case
    {
        double x, w;
        int index;
    };
    // Truncation, not rounding: 639.9 / 320 and 827.9 / 414 are just under 2 and give 1, and a
    // zero width is expected to give 0.
    for (Case c : {Case{640, 320, 2}, Case{639.9, 320, 1}, Case{750, 375, 2}, Case{0, 0, 0}, Case{827.9, 414, 1}})
        EXPECT_EQ(ChangeView::pageIndex(c.x, c.w), c.index) << c.x << " " << c.w;
}

TEST_F(Strip, ADelegateScreenThatIsGoneIsNotCalled)
{
    struct ScreenOwner : QObject, ChangeViewDelegate
    {
        int *calls = nullptr;
        void viewDidEndDecelerating(int, ViewController *) override { ++*calls; }
    };
    int calls = 0;
    auto *o = new ScreenOwner;
    o->calls = &calls;
    view->setDelegate(o);
    // The delegate is deleted before the tap; the strip is expected to notice this and call
    // nothing.
    delete o;
    view->arrBtnTitle()[1]->click();
    Ticker::advance(1000);
    EXPECT_EQ(calls, 0);
}
