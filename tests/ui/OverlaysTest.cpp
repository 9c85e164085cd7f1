/*
 * Tests the overlays put over a screen or a table: the empty-state view, the no-network view and
 * the timed toast. The fixture switches Ticker to manual time and the display to 320 x 568, so
 * frames can be checked against fixed numbers and timers fire only when a test calls
 * Ticker::advance. TearDown puts back automatic time and a 375 x 667 display for later tests. Each
 * overlay comes from a static showView on a parent widget and goes through hideView, its own
 * button or its timer, which the tests observe through findChildren and QPointer.
 */
#include "support/TestSupport.h"

using testsupport::saveShot;

#include "device/Ticker.h"
#include "ui/FrameQuick.h"
#include "ui/TarnShowView.h"
#include "ui/ViewPlacement.h"
#include "ui/VornNotDataView.h"
#include "ui/VornNotNetwork.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/ImageView.h"
#include "viewkit/PlainButton.h"
#include "viewkit/TableView.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>

namespace {
class Overlays : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Ticker::setManual(true);
        DisplaySize::setSize({320, 568});
        // The screen widget matches the display size, so the layout numbers below follow a 320
        // point width.
        screen.resize(320, 568);
    }
    void TearDown() override
    {
        Ticker::setManual(false);
        DisplaySize::setSize({375, 667});
    }
    QWidget screen;
};
}

TEST_F(Overlays, EmptyStateShowsWhatItIsGiven)
{
    // Each case gives the title, reason and button texts and the close flag, then which parts
    // should be visible and the title colour expected.
    struct Case
    {
        QString ts, because, sure;
        bool close;
        bool picture, title, reason, button;
        QColor titleColor;
    };
    const QColor grey(64, 64, 64), light(213, 213, 213), red(255, 90, 95);
    // Per the rows, an empty title, reason or button text hides that part, and the close flag
    // hides the picture. The colour is checked only when a title shows: grey for a title alone,
    // light when a reason and button come with it.
    const Case cases[] = {
        {"暂无数据", "", "", false, true, true, false, false, grey},
        {"暂无数据", "请稍后再试", "刷新", false, true, true, true, true, light},
        {"暂无数据", "", "", true, false, true, false, false, grey},
        {"", "原因", "", false, true, false, true, false, red},
        {"", "", "按钮", false, true, false, false, true, red},
    };
    for (const Case &c : cases) {
        // The rectangle starts 64 points down and fills the rest of the 568 point screen.
        auto *v = VornNotDataView::showView(&screen, {0, 64, 320, 504}, c.ts, c.because, c.sure, c.close, {});
        SCOPED_TRACE((c.ts + c.because + c.sure).toStdString());
        EXPECT_EQ(v->picture()->isVisibleTo(v), c.picture);
        EXPECT_EQ(v->titleLabel()->isVisibleTo(v), c.title);
        EXPECT_EQ(v->reasonLabel()->isVisibleTo(v), c.reason);
        EXPECT_EQ(v->button()->isVisibleTo(v), c.button);
        if (c.title) {
            EXPECT_EQ(v->titleLabel()->text(), c.ts);
            EXPECT_EQ(ViewPlacement::labelColor(v->titleLabel()), c.titleColor);
        }
        if (c.button) {
            EXPECT_EQ(v->button()->title(), c.sure);
        }
        // The picture keeps its place with or without the close flag.
        EXPECT_EQ(FrameQuick::frame(v->picture()), QRectF(96.5, 176, 127, 72));
        // The picture's 96.5 above is (320 - 127) / 2, centred in the width. The title spans the
        // whole width, and the button sits at (320 - 130) / 2 = 95. These frames hold in every
        // case, even for hidden parts.
        EXPECT_EQ(FrameQuick::frame(v->titleLabel()), QRectF(0, 258, 320, 25));
        EXPECT_EQ(FrameQuick::frame(v->button()), QRectF(95, 338, 130, 44));
        EXPECT_EQ(v->viewWithTag(123), v->button());
        // Hiding each round means every case starts with no overlay on the screen.
        VornNotDataView::hideView(&screen);
    }
}

TEST_F(Overlays, EmptyStateButtonRunsItsCallbackOnceThenGoes)
{
    QList<PlainButton *> pressed;
    // A QPointer lets the callback see whether the overlay still exists. Its check means the
    // callback runs while the overlay is still attached, before it is removed.
    QPointer<VornNotDataView> v = VornNotDataView::showView(&screen, {0, 64, 320, 504}, "暂无数据", "网络不太好",
                                                            "重新加载", false, [&](PlainButton *b) {
                                                                pressed << b;
                                                                EXPECT_TRUE(v && v->parentWidget());
                                                            });
    saveShot(&screen, "VornNotDataView");
    PlainButton other;
    v->btnClick(&other); // not the overlay's button: ignored
    EXPECT_TRUE(pressed.isEmpty());
    // A real click calls back once with the overlay's own button, then removes the overlay from
    // the screen.
    v->button()->click();
    ASSERT_EQ(pressed.size(), 1);
    EXPECT_EQ(pressed[0]->tag(), 123);
    EXPECT_TRUE(screen.findChildren<VornNotDataView *>().isEmpty());

    // The named-picture form moves the picture; a missing callback is fine.
    auto *w = VornNotDataView::showView(&screen, {0, 64, 320, 504}, "Vorn_DevicePatrol_NOData", "暂无任务", "", "好",
                                        false, {});
    // The named picture is 100 x 100 at x 110, which is (320 - 100) / 2, so it stays centred.
    EXPECT_EQ(FrameQuick::frame(w->picture()), QRectF(110, 145, 100, 100));
    EXPECT_FALSE(w->picture()->image().isNull());
    w->button()->click();
}

TEST_F(Overlays, HideViewClearsEveryOverlayOfATableAndLetsItScroll)
{
    TableView table;
    table.resize(320, 500);
    // Scrolling is turned off first, so the last check shows that hideView turns it back on.
    table.setScrollEnabled(false);
    VornNotDataView::showView(&table, {0, 0, 320, 500}, "暂无数据", "", "", false, {});
    // Two overlays on one table: hideView must take away both, not only the latest.
    VornNotDataView::showView(&table, {0, 0, 320, 500}, "暂无数据", "", "", false, {});
    EXPECT_EQ(table.findChildren<VornNotDataView *>().size(), 2);
    VornNotDataView::hideView(&table);
    EXPECT_TRUE(table.findChildren<VornNotDataView *>().isEmpty());
    EXPECT_TRUE(table.isScrollEnabled());
}

TEST_F(Overlays, NoNetworkRetries)
{
    int retries = 0;
    auto *v = VornNotNetwork::showView(&screen, {0, 64, 320, 504}, [&](PlainButton *) { ++retries; });
    EXPECT_EQ(v->firstLine()->text(), QStringLiteral("网络连接异常"));
    EXPECT_EQ(v->secondLine()->text(), QStringLiteral("请检查网络设置或稍后再试"));
    EXPECT_EQ(v->button()->title(), QStringLiteral("重新加载"));
    // The second line keeps a 10 point margin on each side: 10 + 300 + 10 = 320.
    EXPECT_EQ(FrameQuick::frame(v->secondLine()), QRectF(10, 288, 300, 20));
    saveShot(&screen, "VornNotNetwork");
    v->button()->click();
    EXPECT_EQ(retries, 1);
    // As with the empty state, the retry click also removes the overlay.
    EXPECT_TRUE(screen.findChildren<VornNotNetwork *>().isEmpty());
}

TEST_F(Overlays, ToastsGoTwoSecondsAfterTheyCame)
{
    QPointer<TarnShowView> first = TarnShowView::showView(&screen, "订单已经被抢走");
    // The toast is centred: (320 - 250) / 2 = 35 and (568 - 60) / 2 = 254.
    EXPECT_EQ(FrameQuick::frame(first), QRectF(35, 254, 250, 60));
    // With plain text, the markup in the second toast shows as written rather than being rendered.
    EXPECT_EQ(first->labelTS()->textFormat(), Qt::PlainText);
    saveShot(&screen, "TarnShowView");
    // Each toast lasts 2000 ms from its own show. The first, shown at 0, goes at 2000; the second,
    // shown at 1000, goes at 3000. So at 1999 the first is still there and one more millisecond
    // removes it.
    Ticker::advance(1000);
    QPointer<TarnShowView> second = TarnShowView::showView(&screen, "<b>两行</b>的提示文字，很长很长很长很长很长很长");
    Ticker::advance(999);
    EXPECT_TRUE(first && first->parentWidget());
    Ticker::advance(1);
    // Either outcome counts as gone: the toast deleted, or detached from its parent.
    EXPECT_TRUE(!first || !first->parentWidget());
    EXPECT_TRUE(second && second->parentWidget());
    Ticker::advance(1000);
    EXPECT_TRUE(!second || !second->parentWidget());
    // A parent gone before the toast's time is quiet.
    auto *parent = new QWidget;
    TarnShowView::showView(parent, "x");
    delete parent;
    Ticker::advance(3000);
    // The parent is deleted before the 2000 ms are up; after 3000 ms no ticker entry may remain
    // pending.
    EXPECT_EQ(Ticker::pendingCount(), 0);
}
