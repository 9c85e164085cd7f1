/*
 * Tests of the picture viewers: the fitting and paging arithmetic, tap image views, the paged
 * viewer VornImageDisplayView and the enlargement VornImageEnlarge. The Viewers fixture sets
 * Ticker to manual, so animations move only through Ticker::advance, and sets the display size and
 * window to 320 by 568; TearDown restores automatic ticking and 375 by 667. click delivers a press
 * and a release to whatever widget lies under a window point, as a tap would, and picture makes a
 * pixmap of one colour. Animations are checked at chosen tick counts, and deletions after deferred
 * deletes are flushed.
 */
#include "support/TestSupport.h"

using testsupport::saveShot;

#include "device/Ticker.h"
#include "ui/FrameQuick.h"
#include "ui/ImageScrollView.h"
#include "ui/VornColorHelper.h"
#include "ui/VornImageDisplayView.h"
#include "ui/VornImageEnlarge.h"
#include "ui/VornPageController.h"
#include "ui/VornTapImageView.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/PlainButton.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineF>
#include <QMouseEvent>
#include <QPointer>

namespace {
void click(QWidget *window, QPoint pos)
{
    // childAt gives the deepest visible child under the point; an empty spot goes to the window
    // itself.
    QWidget *w = window->childAt(pos);
    if (!w)
        w = window;
    // The event needs coordinates local to the widget that receives it.
    const QPointF local = w->mapFrom(window, QPointF(pos));
    QMouseEvent press(QEvent::MouseButtonPress, local, w->mapToGlobal(local), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, w->mapToGlobal(local), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    // The release reports no button held, as Qt does once the button is up.
    QApplication::sendEvent(w, &release);
}

QPixmap picture(int w, int h, QColor c)
{
    QPixmap p(w, h);
    p.fill(c);
    return p;
}

class Viewers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Ticker::setManual(true);
        DisplaySize::setSize({320, 568});
        window.resize(320, 568);
        window.show();
    }
    void TearDown() override
    {
        Ticker::setManual(false);
        DisplaySize::setSize({375, 667});
    }
    QWidget window;
};

struct Taps : TapImageViewDelegate
{
    // Each view a tap reports is kept, in order, so a count shows whether a tap was reported at
    // all.
    QList<VornTapImageView *> tapped;
    void tappedWithObject(VornTapImageView *v) override { tapped << v; }
};
}

TEST(ViewerArithmetic, FitIntoThePage)
{
    struct Case
    {
        QSizeF picture;
        QRectF fitted;
        double maxZoom;
    };
    const QSizeF page(320, 568);
    // For 1000 by 3000 the height limits: the scale 568/3000 gives a width of 189.333, centred at
    // x 65.333, and maxZoom is 320/189.333, or 1.690, the zoom at which the width fills the page.
    // For 3000 by 1000 the height is 106.667 at y 230.667, and maxZoom is 568/106.667, or 5.325.
    for (Case c : {Case{{1000, 3000}, {65.333, 0, 189.333, 568}, 1.690},
                   Case{{3000, 1000}, {0, 230.667, 320, 106.667}, 5.325}, Case{{640, 1136}, {0, 0, 320, 568}, 1.0}}) {
        const ImageScrollView::Fit f = ImageScrollView::fit(page, c.picture);
        EXPECT_NEAR(f.rect.x(), c.fitted.x(), 0.01);
        EXPECT_NEAR(f.rect.y(), c.fitted.y(), 0.01);
        EXPECT_NEAR(f.rect.width(), c.fitted.width(), 0.01);
        EXPECT_NEAR(f.rect.height(), c.fitted.height(), 0.01);
        EXPECT_NEAR(f.maxZoom, c.maxZoom, 0.01);
    }
}

TEST(ViewerArithmetic, NearestPageAndEnlargedFrameAndDots)
{
    struct Case
    {
        double pages;
        int index;
    };
    // The offset in pages is rounded to the nearest page, with halves going up: 0.49 gives 0, 0.5
    // gives 1 and 1.5 gives 2.
    for (Case c : {Case{0, 0}, Case{0.49, 0}, Case{0.5, 1}, Case{1.4, 1}, Case{1.5, 2}, Case{2, 2}})
        EXPECT_EQ(VornImageDisplayView::pageIndexForOffset(c.pages * 320, 320), c.index) << c.pages;
    // The picture is scaled to the full width and centred: 640 by 480 becomes 320 by 240 at y (568
    // - 240) / 2 = 164, while 960 high puts y at -196, above the top.
    EXPECT_EQ(VornImageEnlarge::enlargedFrame({640, 480}, {320, 568}), QRectF(0, 164, 320, 240));
    EXPECT_EQ(VornImageEnlarge::enlargedFrame({1000, 3000}, {320, 568}), QRectF(0, -196, 320, 960));
    VornPageController dots({60, 538, 200, 20});
    dots.setPageOrgin(true);
    dots.sourceArray(3);
    // Three dots 6 wide and 10 apart span 26 pixels, centred in 200 from x (200 - 26) / 2 = 87.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(dots.dotFrame(i), QRectF(87 + 10 * i, 2, 6, 6));
    EXPECT_EQ(dots.dotWithTag(41)->property("tag").toInt(), 41);
}

TEST_F(Viewers, TapImageViewReportsItselfOnlyToALiveDelegate)
{
    Taps taps;
    auto *v = new VornTapImageView({10, 100, 80, 80}, &window);
    v->setImage(picture(50, 50, Qt::red));
    v->show();
    // No delegate is set yet, so this tap reports to nobody and only the second one is counted.
    click(&window, {50, 140});
    v->setT_delegate(&taps);
    click(&window, {50, 140});
    ASSERT_EQ(taps.tapped.size(), 1);
    EXPECT_EQ(taps.tapped[0], v);
}

TEST_F(Viewers, PagedViewerOpensOnTheTappedThumbnailAndClosingFreesTheScreen)
{
    int screenClicks = 0;
    auto *under = new PlainButton(&window);
    FrameQuick::setFrame(under, {0, 400, 320, 100});
    under->show();
    QObject::connect(under, &PlainButton::clicked, [&] { ++screenClicks; });
    QList<VornTapImageView *> thumbs;
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
    for (int i = 0; i < 3; ++i) {
        auto *t = new VornTapImageView({10 + 100.0 * i, 100, 90, 90}, &window);
        t->setTag(VornImageDisplayView::kBaseTag + i);
        // The middle thumbnail holds a tall 1000 by 3000 picture, so its page uses the first fit
        // case.
        t->setImage(picture(i == 1 ? 1000 : 640, i == 1 ? 3000 : 480, colours[i]));
        t->show();
        thumbs << t;
    }
    auto *viewer = new VornImageDisplayView({0, 0, 320, 568}, &window);
    EXPECT_FALSE(viewer->isVisible());
    viewer->cellInAllView(&window, thumbs[1], {"a.png", "b.png", "c.png"}, VornImageDisplayView::kBaseTag);
    EXPECT_EQ(viewer->alpha(), 1.0);
    EXPECT_EQ(viewer->currentIndex(), 1);
    // The viewer opens on the second thumbnail, one page width of 320 into the pager.
    EXPECT_DOUBLE_EQ(viewer->myScrollView()->contentOffset().x(), 320);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(viewer->pageControl()->dotColor(i),
                  i == 1 ? VornColorHelper::colorForSelect() : VornColorHelper::colorForWhite());
    ImageScrollView *page = viewer->page(1);
    ASSERT_TRUE(page);
    // The page remembers the tapped thumbnail's frame, x 10 + 100 × 1, so it can shrink back onto
    // it when closing.
    EXPECT_EQ(page->initRect(), QRectF(110, 100, 90, 90));
    EXPECT_NEAR(page->imageFrame().width(), 189.33, 0.01);
    saveShot(&window, "VornImageDisplayView");

    // A swipe that rests on the third page lights the third dot.
    ScrollView *pager = viewer->myScrollView();
    // From an offset of 320, a drag of 200 pixels to the left reaches 520, or 1.625 pages, which
    // is nearer the third page.
    pager->beginDrag({300, 200});
    pager->dragTo({100, 200});
    pager->endDrag();
    Ticker::advance(1000);
    EXPECT_EQ(viewer->currentIndex(), 2);
    EXPECT_EQ(viewer->pageControl()->dotColor(2), VornColorHelper::colorForSelect());

    // While open it covers the screen; a tap closes it.
    click(&window, {160, 450});
    // The open viewer covers the button, so the tap closes the viewer rather than pressing the
    // button.
    EXPECT_EQ(screenClicks, 0);
    Ticker::advance(250);
    EXPECT_EQ(viewer->alpha(), 0.0);
    EXPECT_FALSE(viewer->isVisible());
    // After 250 ticks the fade has ended: the viewer is hidden and the page's picture is back at
    // its thumbnail frame, so the next tap reaches the button.
    EXPECT_EQ(viewer->page(2)->imageFrame(), viewer->page(2)->initRect());
    click(&window, {160, 450});
    EXPECT_EQ(screenClicks, 1);
}

TEST_F(Viewers, EnlargementZoomsToFullWidthAndLeavesNoTrace)
{
    int screenClicks = 0;
    auto *under = new PlainButton(&window);
    FrameQuick::setFrame(under, {0, 0, 320, 568});
    under->show();
    QObject::connect(under, &PlainButton::clicked, [&] { ++screenClicks; });
    auto *thumb = new VornTapImageView({20, 300, 60, 60}, &window);
    thumb->setImage(picture(640, 480, Qt::darkYellow));
    thumb->show();
    VornImageEnlarge::showImage(thumb);
    QPointer<QWidget> backdrop = VornImageEnlarge::currentBackdrop();
    ASSERT_TRUE(backdrop);
    auto *big = backdrop->findChild<ImageView *>();
    // The enlarged copy starts on the thumbnail's frame and after 300 ticks fills the width, as
    // enlargedFrame gives for 640 by 480.
    EXPECT_EQ(FrameQuick::frame(big), QRectF(20, 300, 60, 60));
    Ticker::advance(300);
    EXPECT_EQ(FrameQuick::frame(big), QRectF(0, 164, 320, 240));
    saveShot(&window, "VornImageEnlarge");
    click(&window, {160, 50});
    EXPECT_EQ(screenClicks, 0);
    Ticker::advance(150);
    click(&window, {160, 50}); // closing: clicks already reach the screen
    EXPECT_EQ(screenClicks, 1);
    Ticker::advance(150);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(backdrop.isNull());

    // The page under it moved while it was open: it shrinks onto where its thumbnail is now.
    VornImageEnlarge::showImage(thumb);
    backdrop = VornImageEnlarge::currentBackdrop();
    ASSERT_TRUE(backdrop);
    big = backdrop->findChild<ImageView *>();
    Ticker::advance(300);
    FrameQuick::setFrame(thumb, {20, 250, 60, 60});
    VornImageEnlarge::hideImage(backdrop);
    // One tick short of the end the backdrop still exists and the picture is within two pixels of
    // the thumbnail's new centre, (20 + 30, 250 + 30).
    Ticker::advance(299);
    ASSERT_FALSE(backdrop.isNull());
    EXPECT_LT(QLineF(FrameQuick::frame(big).center(), QPointF(50, 280)).length(), 2);
    EXPECT_NEAR(FrameQuick::frame(big).width(), 60, 2);
    Ticker::advance(10);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(backdrop.isNull());
}

TEST_F(Viewers, OwnersGoneMidAnimationAreQuiet)
{
    auto *screen = new QWidget(&window);
    screen->resize(320, 568);
    auto *thumb = new VornTapImageView({20, 300, 60, 60}, screen);
    thumb->setTag(VornImageDisplayView::kBaseTag);
    thumb->setImage(picture(100, 100, Qt::red));
    auto *viewer = new VornImageDisplayView({0, 0, 320, 568}, screen);
    viewer->cellInAllView(screen, thumb, {"a"}, VornImageDisplayView::kBaseTag);
    // The viewer's own tap handler is called for its first page, so the viewer is animating when
    // its owner goes.
    viewer->tapImageViewTappedWithObject(viewer->page(0));
    Ticker::advance(100);
    VornImageEnlarge::showImage(thumb);
    Ticker::advance(100);
    delete screen;
    auto *top = new QWidget;
    top->resize(320, 568);
    auto *t2 = new VornTapImageView({0, 0, 10, 10}, top);
    t2->setImage(picture(10, 10, Qt::red));
    VornImageEnlarge::showImage(t2);
    Ticker::advance(100);
    delete top; // the window goes while the enlargement opens
    Ticker::advance(1000);
    // Deleting the owners mid-animation must leave no ticker callbacks waiting.
    EXPECT_EQ(Ticker::pendingCount(), 0);
}
