/*
 * Tests three pull-to-refresh helpers on a TableView: the TarnRefreshView header, the MoreDataView
 * footer and the RefreshView header that calls a delegate. The fixture fills a 320 x 504 table
 * with 20 rows, switches Ticker to manual time and sets a 320 x 568 display. pullTo drags the
 * content by a given number of points, turning that into the finger's path through
 * ScrollView::kRubberBand. Each test advances time and then reads the header or footer state,
 * texts and animation, and the table's inset and offset.
 */
#include "support/TestSupport.h"

using testsupport::saveShot;

#include "device/Ticker.h"
#include "ui/MoreDataView.h"
#include "ui/RefreshView.h"
#include "ui/TarnRefreshView.h"
#include "viewkit/ActivityIndicator.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/ImageView.h"
#include "viewkit/LoadMoreFooter.h"
#include "viewkit/TableView.h"

#include <gtest/gtest.h>

namespace {
struct Rows : TableViewDataSource
{
    int rows = 20;
    int numberOfRows(TableView *, int) override { return rows; }
    TableViewCell *cellForRow(TableView *t, const IndexPath &ip) override
    {
        // Cells are reused under the identifier "r" and made new only when none is free.
        TableViewCell *c = t->dequeueReusableCell("r");
        if (!c)
            c = new TableViewCell("r");
        c->setText(QStringLiteral("第 %1 行").arg(ip.row + 1));
        return c;
    }
};

class RefreshFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Ticker::setManual(true);
        DisplaySize::setSize({320, 568});
        table.resize(320, 504);
        table.setDataSource(&rows);
        table.reloadData();
    }
    void TearDown() override
    {
        Ticker::setManual(false);
        DisplaySize::setSize({375, 667});
    }
    // A finger pull of the content by `points` (the rubber band halves the finger's way).
    void pullTo(double points)
    {
        table.beginDrag({100, 100});
        // Each pullTo begins a fresh drag at the same point without ending the last one, so pulls
        // can be set one after another.
        table.dragTo({100, 100 + points / ScrollView::kRubberBand});
    }
    Rows rows;
    TableView table;
};
}

using TarnRefresh = RefreshFixture;

TEST_F(TarnRefresh, PullsBelowAndAboveTheThreshold)
{
    auto *header = new TarnRefreshView;
    int reloads = 0;
    header->addWithScrollView(&table, [&] { ++reloads; });
    // A table with no tag of its own gets the header's list tag. The header sits above the
    // content, 60 tall at y = -60.
    EXPECT_EQ(table.tag(), TarnRefreshView::kListTag);
    EXPECT_EQ(table.subviewFrame(header), QRectF(0, -60, 320, 60));
    EXPECT_EQ(header->state(), TarnRefreshView::Idle);

    struct Step
    {
        double pull;
        int state;
        const char *text;
        bool mascot;
    };
    // 55 arms and disarms in the same step; only past 60 it stays armed.
    for (Step s :
         {Step{30, 0, "下拉刷新...", false}, Step{55, 0, "下拉刷新...", false}, Step{60, 0, "下拉刷新...", false},
          Step{61, 1, "释放刷新...", true}, Step{58, 0, "下拉刷新...", false}}) {
        // Arming needs more than 60 points; 60 itself stays unarmed. Going back to 58 returns to
        // the first state and stops the mascot.
        pullTo(s.pull);
        EXPECT_EQ(header->state(), s.state) << s.pull;
        EXPECT_EQ(header->title(), QString::fromUtf8(s.text)) << s.pull;
        EXPECT_EQ(header->mascot()->isAnimating(), s.mascot) << s.pull;
    }
    table.endDrag(); // released at 58: nothing
    Ticker::advance(1000);
    EXPECT_EQ(reloads, 0);
    // Released without arming, the content springs back to offset 0.
    EXPECT_DOUBLE_EQ(table.contentOffset().y(), 0);

    pullTo(61);
    table.endDrag();
    // Releasing past 60 opens the header and starts the mascot at 150 ms. The reload fires only
    // 200 ms later, when the state becomes Loading.
    EXPECT_EQ(header->state(), TarnRefreshView::Opening);
    EXPECT_EQ(header->title(), QStringLiteral("努力加载中..."));
    EXPECT_EQ(header->mascot()->animationDuration(), 150);
    Ticker::advance(199);
    EXPECT_EQ(reloads, 0);
    Ticker::advance(1);
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(header->state(), TarnRefreshView::Loading);
    Ticker::advance(500);
    // The 60 point top inset holds the header in view at offset -60 while loading.
    EXPECT_DOUBLE_EQ(table.contentInset().top(), 60);
    EXPECT_DOUBLE_EQ(table.contentOffset().y(), -60); // held open
    saveShot(&table, "TarnRefreshView_loading");

    // While loading, another pull neither arms nor reloads.
    pullTo(120);
    EXPECT_EQ(header->state(), TarnRefreshView::Loading);
    table.endDrag();
    Ticker::advance(1000);
    EXPECT_EQ(reloads, 1);

    // endRefresh resets the title and stops the mascot at once. The inset animates away, and the
    // header is idle after 250 ms.
    header->endRefresh();
    EXPECT_EQ(header->title(), QStringLiteral("下拉刷新..."));
    EXPECT_FALSE(header->mascot()->isAnimating());
    Ticker::advance(250);
    EXPECT_EQ(header->state(), TarnRefreshView::Idle);
    EXPECT_DOUBLE_EQ(table.contentInset().top(), 0);
    EXPECT_DOUBLE_EQ(table.contentOffset().y(), 0);
}

TEST_F(TarnRefresh, PullFromCodeLoadsAtOnceAndShowsTheAnswerOnceOpen)
{
    auto *header = new TarnRefreshView;
    int reloads = 0;
    header->addWithScrollView(&table, [&] { ++reloads; });
    QList<double> offsets;
    QObject::connect(&table, &ScrollView::didScroll, [&] { offsets << table.contentOffset().y(); });
    header->loadDataRefresh();
    // Loading from code calls reload at once, before any movement. whenOpen then queues its
    // callback until the header is open.
    EXPECT_EQ(reloads, 1); // the load goes out as the pull starts
    // The answer is back before the header has even moved: it waits.
    QStringList applied;
    header->whenOpen([&] { applied << QStringLiteral("answer %1 %2").arg(header->state()).arg(header->title()); });
    Ticker::advance(100);
    header->loadDataRefresh(); // still pulling: ignored
    Ticker::advance(160);
    QList<double> expected;
    for (int d = 5; d <= 60; d += 5)
        expected << -d;
    // Over the first 260 ms the content scrolls in twelve 5-point steps from -5 to -60, each step
    // sending didScroll once.
    EXPECT_EQ(offsets, expected);
    EXPECT_EQ(header->state(), TarnRefreshView::Opening); // the 13th tick
    EXPECT_EQ(header->title(), QStringLiteral("努力加载中..."));
    Ticker::advance(299);
    EXPECT_TRUE(applied.isEmpty());
    Ticker::advance(1);
    // The queued answer runs only 300 ms after that, at 560 ms in all, and sees the loading title.
    // The reload is still counted once.
    EXPECT_EQ(applied, QStringList{QStringLiteral("answer 3 努力加载中...")});
    EXPECT_EQ(reloads, 1);
    // Open: a later answer (a next page) goes in at once.
    header->whenOpen([&] { applied << QStringLiteral("next"); });
    // Once the header is open, whenOpen runs its callback at once.
    EXPECT_EQ(applied.size(), 2);
    header->endRefresh();
    Ticker::advance(1000);
    EXPECT_EQ(header->state(), TarnRefreshView::Idle);
    EXPECT_EQ(reloads, 1);
}

TEST_F(TarnRefresh, EndingARefreshMidPullNeverReloadsAgainAndLetsTheAnswerIn)
{
    auto *header = new TarnRefreshView;
    int reloads = 0;
    header->addWithScrollView(&table, [&] { ++reloads; });
    // Each round ends the refresh either mid-pull or mid-opening. endRefresh must run the waiting
    // callback, stop the pull timer and leave one reload per round.
    for (int stopAt : {100, 300}) { // mid-pull, and mid-opening
        const int before = reloads;
        header->loadDataRefresh();
        bool applied = false;
        header->whenOpen([&] { applied = true; });
        Ticker::advance(stopAt);
        EXPECT_FALSE(applied) << stopAt;
        header->endRefresh();
        EXPECT_TRUE(applied) << stopAt; // no header opening any more to wait for
        EXPECT_FALSE(header->isPullTimerRunning());
        Ticker::advance(2000);
        EXPECT_EQ(reloads, before + 1) << stopAt;
        // Idle, or pulling again after the content sprang back: never armed or loading.
        EXPECT_TRUE(header->state() == TarnRefreshView::Idle || header->state() == TarnRefreshView::Pulling);
        EXPECT_DOUBLE_EQ(table.contentOffset().y(), 0) << stopAt;
    }
    // While idle it still animates the inset away and stays idle.
    header->endRefresh();
    Ticker::advance(250);
    // Ending again while idle still leaves the header idle after the inset animation.
    EXPECT_EQ(header->state(), TarnRefreshView::Idle);
}

TEST_F(TarnRefresh, ListsTaggedByTheirOwnerRefreshOnlyFromCode)
{
    table.setTag(7);
    auto *header = new TarnRefreshView;
    int reloads = 0;
    header->addWithScrollView(&table, [&] { ++reloads; });
    // The table's own tag is kept. With it, a finger pull past 60 does not reload, but
    // loadDataRefresh still does.
    EXPECT_EQ(table.tag(), 7);
    pullTo(100);
    table.endDrag();
    Ticker::advance(1000);
    EXPECT_EQ(reloads, 0);
    header->loadDataRefresh();
    Ticker::advance(1000);
    EXPECT_EQ(reloads, 1);
}

TEST_F(TarnRefresh, OwnerGoneWhilePullingOrOpening)
{
    // The table is on the heap so it can be deleted while the header is opening. After that, the
    // queued callback never runs and no ticker entry stays pending; only the first reload
    // happened.
    auto *t = new TableView;
    t->resize(320, 504);
    auto *header = new TarnRefreshView;
    int called = 0;
    header->addWithScrollView(t, [&] { ++called; });
    header->loadDataRefresh();
    bool applied = false;
    header->whenOpen([&] { applied = true; });
    Ticker::advance(270); // opening
    delete t;
    Ticker::advance(2000);
    EXPECT_EQ(called, 1);
    EXPECT_FALSE(applied);
    EXPECT_EQ(Ticker::pendingCount(), 0);
}

using MoreData = RefreshFixture;

TEST_F(MoreData, RunsTheOwnersCallbackUntilRequestEnd)
{
    MoreDataView more;
    int loads = 0;
    more.addRefreshView(&table, [&] { ++loads; });
    // Scrolling to the bottom and dragging up 200 points arms the footer. Release then calls the
    // load once, and requestEnd stops the footer loading.
    table.setContentOffset({0, table.maxOffset().y()});
    table.beginDrag({0, 300});
    table.dragTo({0, 100});
    EXPECT_EQ(more.footer()->state(), LoadMoreFooter::Armed);
    table.endDrag();
    Ticker::advance(1000);
    EXPECT_EQ(loads, 1);
    saveShot(&table, "MoreDataView_loading");
    more.requestEnd();
    EXPECT_FALSE(more.footer()->isLoading());
}

namespace {
struct Delegate : QObject, RefreshViewDelegate
{
    int calls = 0;
    // Counts here too, where a case outlives the delegate.
    int *callsAfter = nullptr;
    // calls lives in the delegate; callsAfter, when set, counts outside it too.
    void refreshViewDidCallBack() override
    {
        ++calls;
        if (callsAfter)
            ++*callsAfter;
    }
};
}

using OlderRefresh = RefreshFixture;

TEST_F(OlderRefresh, CallsTheDelegateFromSixtyPointsAndReturnsToTheTop)
{
    auto *header = new RefreshView;
    Delegate d;
    header->setupWithOwner(&table, &d);
    EXPECT_EQ(table.subviewFrame(header), QRectF(0, -60, 320, 60));
    struct Case
    {
        double pull;
        int calls;
        const char *text;
    };
    // Calls add up across cases: 59 does not call the delegate, while 60 and 61 each do. The text
    // changes only above 60, so at 60 the delegate is called while the pull text still shows.
    for (Case c : {Case{59, 0, "下拉可以刷新..."}, Case{60, 1, "下拉可以刷新..."}, Case{61, 2, "松开即刷新..."}}) {
        pullTo(c.pull);
        EXPECT_EQ(header->statusText(), QString::fromUtf8(c.text)) << c.pull;
        table.endDrag();
        EXPECT_EQ(d.calls, c.calls) << c.pull;
        // Advancing between cases lets the content return before the next pull.
        Ticker::advance(1000);
    }
    EXPECT_NEAR(header->arrowRotation(), 3.14, 1e-9); // turned until the load ends

    // startLoading holds the content at -60 with a 60 point inset once 200 ms have passed.
    header->startLoading();
    Ticker::advance(200);
    EXPECT_TRUE(header->isLoading());
    EXPECT_DOUBLE_EQ(table.contentOffset().y(), -60);
    EXPECT_DOUBLE_EQ(table.contentInset().top(), 60);
    EXPECT_EQ(header->statusText(), QStringLiteral("加载中..."));
    saveShot(&table, "RefreshView_loading");
    pullTo(100); // ignored while loading
    table.endDrag();
    EXPECT_EQ(d.calls, 3 - 1);
    Ticker::advance(1000);

    // stopLoading returns the content to 0 and resets the status text. It also fills the
    // last-updated text, hides the indicator and turns the arrow back.
    header->stopLoading();
    Ticker::advance(200);
    EXPECT_EQ(table.contentOffset(), QPointF(0, 0));
    EXPECT_DOUBLE_EQ(table.contentInset().top(), 0);
    EXPECT_EQ(header->statusText(), QStringLiteral("下拉可以刷新..."));
    EXPECT_TRUE(header->lastUpdatedText().startsWith(QStringLiteral("最后更新: ")));
    EXPECT_FALSE(header->refreshIndicator()->isVisible());
    EXPECT_NEAR(header->arrowRotation(), 0, 1e-9);
}

TEST_F(OlderRefresh, ADelegateScreenThatIsGoneIsNotCalled)
{
    auto *header = new RefreshView;
    int calls = 0;
    // The delegate is on the heap and deleted before the pull. calls stays at zero, so the header
    // does not call a delegate that is gone.
    auto *d = new Delegate;
    d->callsAfter = &calls;
    header->setupWithOwner(&table, d);
    delete d;
    pullTo(80);
    table.endDrag();
    Ticker::advance(1000);
    EXPECT_EQ(calls, 0);
}
