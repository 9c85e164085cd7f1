#include "viewkit/ScrollView.h"
#include "device/Ticker.h"
#include "support/TestSupport.h"
#include "viewkit/GestureRecognizers.h"
#include "viewkit/LoadMoreFooter.h"
#include "viewkit/PlainButton.h"
#include "viewkit/TableView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include <memory>

namespace {
using testsupport::ManualTime;
using testsupport::mouse;

struct Counts
{
    int began = 0, scrolled = 0, endedDecel = 0, endedDecelerating = 0, endedStill = 0;
    void watch(ScrollView *sv)
    {
        QObject::connect(sv, &ScrollView::willBeginDragging, sv, [this] { ++began; });
        QObject::connect(sv, &ScrollView::didScroll, sv, [this] { ++scrolled; });
        QObject::connect(sv, &ScrollView::didEndDragging, sv, [this](bool d) { ++(d ? endedDecel : endedStill); });
        QObject::connect(sv, &ScrollView::didEndDecelerating, sv, [this] { ++endedDecelerating; });
    }
};
}

using TickerTest = ManualTime;

TEST_F(TickerTest, FiresInTimeOrderAndNeverForAGoneOwner)
{
    QList<int> order;
    auto *a = new QObject;
    QObject b;
    Ticker::after(&b, 30, [&] { order << 30; });
    Ticker::after(a, 10, [&] { order << 10; });
    const auto rep = Ticker::every(&b, 20, [&] { order << 20; });
    delete a;
    Ticker::advance(45);
    EXPECT_EQ(order, (QList<int>{20, 30, 20}));
    Ticker::cancel(rep);
    Ticker::advance(100);
    EXPECT_EQ(order.size(), 3);
    EXPECT_EQ(Ticker::pendingCount(), 0);
}

TEST_F(TickerTest, AnimationEndsExactlyAtItsDuration)
{
    QObject owner;
    double last = -1;
    bool done = false;
    Ticker::animate(
        &owner, 200, [&](double t) { last = t; }, [&] { done = true; });
    Ticker::advance(199);
    EXPECT_FALSE(done);
    EXPECT_LT(last, 1.0);
    Ticker::advance(1);
    EXPECT_TRUE(done);
    EXPECT_DOUBLE_EQ(last, 1.0);
}

using ScrollViewTest = ManualTime;

TEST_F(ScrollViewTest, PullsPastTheTopRubberBandAndSpringBack)
{
    ScrollView sv;
    sv.resize(320, 300);
    sv.setContentSize({320, 1000});
    Counts c;
    c.watch(&sv);
    struct Case
    {
        double finger;
        double offset;
    };
    for (Case k : {Case{40, -20}, Case{122, -61}, Case{200, -100}}) {
        sv.beginDrag({10, 10});
        sv.dragTo({10, 10 + k.finger});
        EXPECT_DOUBLE_EQ(sv.contentOffset().y(), k.offset) << k.finger;
        sv.endDrag();
        EXPECT_TRUE(sv.isDecelerating());
        Ticker::advance(1000);
        EXPECT_EQ(sv.contentOffset(), QPointF(0, 0));
    }
    EXPECT_EQ(c.began, 3);
    EXPECT_EQ(c.endedDecel, 3);
    EXPECT_EQ(c.endedDecelerating, 3);

    // Inside the range, a slow drag ends without deceleration and stays.
    sv.beginDrag({10, 200});
    sv.dragTo({10, 100});
    sv.endDrag();
    EXPECT_EQ(c.endedStill, 1);
    EXPECT_EQ(sv.contentOffset(), QPointF(0, 100));

    // Past the end the content also gives only half the finger's way.
    sv.setContentOffset({0, 700});
    sv.beginDrag({10, 200});
    sv.dragTo({10, 100});
    EXPECT_DOUBLE_EQ(sv.contentOffset().y(), 750);
    sv.endDrag();
    Ticker::advance(1000);
    EXPECT_DOUBLE_EQ(sv.contentOffset().y(), 700);
}

TEST_F(ScrollViewTest, GrabbingDuringTheSpringBackDoesNotJump)
{
    ScrollView sv;
    sv.resize(320, 300);
    sv.setContentSize({320, 1000});
    sv.beginDrag({0, 0});
    sv.dragTo({0, 120});
    sv.endDrag();
    Ticker::advance(48);
    const double mid = sv.contentOffset().y();
    ASSERT_LT(mid, 0);
    sv.beginDrag({0, 50});
    sv.dragTo({0, 50});
    EXPECT_DOUBLE_EQ(sv.contentOffset().y(), mid);
    sv.endDrag();
    Ticker::advance(1000);
}

TEST_F(ScrollViewTest, MouseDragsOverChildrenScrollAndAFlickDecelerates)
{
    ScrollView sv;
    sv.resize(320, 300);
    sv.setContentSize({320, 5000});
    auto *child = new QWidget;
    sv.addSubview(child, {0, 0, 320, 100});
    Counts c;
    c.watch(&sv);
    // The finger's place in the scroll view; the child moves under it.
    auto at = [&](double y) { return child->mapFrom(&sv, QPointF(50, y)); };
    mouse(child, QEvent::MouseButtonPress, at(90));
    Ticker::advance(10);
    mouse(child, QEvent::MouseMove, at(60));
    Ticker::advance(10);
    mouse(child, QEvent::MouseMove, at(30));
    EXPECT_TRUE(sv.isDragging());
    EXPECT_DOUBLE_EQ(sv.contentOffset().y(), 60);
    EXPECT_EQ(child->geometry().top(), -60);
    Ticker::advance(10);
    mouse(child, QEvent::MouseButtonRelease, at(0));
    EXPECT_EQ(c.endedDecel, 1);
    Ticker::advance(8000);
    EXPECT_EQ(c.endedDecelerating, 1);
    EXPECT_GT(sv.contentOffset().y(), 200); // the flick carried on
}

TEST_F(ScrollViewTest, PagingSettlesOnAPageAndReportsOnce)
{
    ScrollView sv;
    sv.resize(320, 400);
    sv.setPagingEnabled(true);
    sv.setBounces(false);
    sv.setContentSize({960, 400});
    Counts c;
    c.watch(&sv);
    struct Case
    {
        double drag;
        double page;
    };
    for (Case k : {Case{200, 1}, Case{100, 1}, Case{-200, 0}, Case{-50, 0}}) {
        sv.beginDrag({300, 100});
        sv.dragTo({300 - k.drag, 100});
        sv.endDrag();
        Ticker::advance(1000);
        EXPECT_DOUBLE_EQ(sv.contentOffset().x(), k.page * 320) << k.drag;
        EXPECT_DOUBLE_EQ(sv.contentOffset().y(), 0);
    }
    EXPECT_EQ(c.endedDecelerating, 3); // a page already in place does not decelerate
}

// A page of a pager (a zoomable photo, a tab's list) hands a drag across
// its own axis to the pager around it, and the vertical wheel turns a photo
// pager's pages.
TEST_F(ScrollViewTest, ADragAcrossANestedViewMovesTheViewAroundItAndTheWheelTurnsPhotoPages)
{
    QWidget top;
    top.resize(320, 400);
    auto *pager = new ScrollView(&top);
    pager->setGeometry(0, 20, 320, 380);
    pager->setPagingEnabled(true);
    pager->setContentSize({960, 380});
    QList<ScrollView *> pages;
    for (int i = 0; i < 3; ++i) {
        auto *page = new ScrollView;
        pager->addSubview(page, {i * 320.0, 0, 320, 380});
        page->setContentSize({320, i == 1 ? 1000.0 : 380.0}); // the middle page scrolls down
        pages.append(page);
    }
    top.show();

    // The finger's place on the pager; the page moves under it.
    ScrollView *first = pages[0];
    auto at = [&](double x, double y) { return first->mapFrom(pager, QPointF(x, y)); };
    mouse(first, QEvent::MouseButtonPress, at(250, 100));
    Ticker::advance(16);
    mouse(first, QEvent::MouseMove, at(200, 102));
    Ticker::advance(16);
    mouse(first, QEvent::MouseMove, at(100, 104));
    EXPECT_TRUE(pager->isDragging());
    EXPECT_DOUBLE_EQ(pager->contentOffset().x(), 150);
    EXPECT_DOUBLE_EQ(first->contentOffset().y(), 0);
    Ticker::advance(16);
    mouse(first, QEvent::MouseButtonRelease, at(100, 104));
    Ticker::advance(1000);
    EXPECT_DOUBLE_EQ(pager->contentOffset().x(), 320);

    // On the middle page a vertical drag is the page's own.
    ScrollView *middle = pages[1];
    mouse(middle, QEvent::MouseButtonPress, {100, 300});
    Ticker::advance(16);
    mouse(middle, QEvent::MouseMove, {101, 200});
    Ticker::advance(16);
    mouse(middle, QEvent::MouseButtonRelease, {101, 200});
    Ticker::advance(3000);
    EXPECT_GT(middle->contentOffset().y(), 0);
    EXPECT_DOUBLE_EQ(pager->contentOffset().x(), 320);

    // The wheel down on a page that cannot scroll: the next page, once turned on.
    // As from the system: on to the parents until one takes it.
    auto wheel = [&](QWidget *w, int dy) {
        for (; w; w = w->parentWidget()) {
            QWheelEvent e(QPointF(100, 100), w->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, dy), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(w, &e);
            if (e.isAccepted())
                break;
        }
        Ticker::advance(1000);
    };
    pager->setContentOffset({0, 0});
    wheel(first, -120);
    EXPECT_DOUBLE_EQ(pager->contentOffset().x(), 0) << "a tab pager keeps its pages under the wheel";
    pager->setWheelTurnsPages(true);
    wheel(first, -120);
    EXPECT_DOUBLE_EQ(pager->contentOffset().x(), 320);
    wheel(middle, 120); // a page that scrolls keeps the wheel
    EXPECT_DOUBLE_EQ(pager->contentOffset().x(), 320);
    pager->setContentOffset({640, 0});
    wheel(pages[2], -120);
    EXPECT_DOUBLE_EQ(pager->contentOffset().x(), 640) << "no page past the last";
    wheel(pages[2], 120);
    EXPECT_DOUBLE_EQ(pager->contentOffset().x(), 320);
}

namespace {
// A list with a button at y 100 and a view with a TapRecognizer at y 200,
// both 40 high, counting their clicks and taps.
struct TappableList
{
    QWidget top;
    struct Parts
    {
        ScrollView *list;
        PlainButton *button;
        int clicks = 0, taps = 0;
    } parts{new ScrollView(&top), new PlainButton};

    TappableList()
    {
        ScrollView *list = parts.list;
        auto *tile = new QWidget;
        top.resize(320, 300);
        list->setGeometry(0, 0, 320, 300);
        list->setContentSize({320, 1000});
        list->addSubview(parts.button, {0, 100, 320, 40});
        list->addSubview(tile, {0, 200, 320, 40});
        auto *tap = new TapRecognizer(tile);
        QObject::connect(parts.button, &PlainButton::clicked, [this] { ++parts.clicks; });
        QObject::connect(tap, &TapRecognizer::tapped, [this] { ++parts.taps; });
        top.show();
    }
};
}

// A press on a tappable view inside a list (a button, a view with a tap
// recognizer) stays a tap while the finger holds still and becomes a drag of
// the list once it moves on; a drag the list cannot take stays the view's.
// Through the window, as Qt routes a finger.
TEST_F(ScrollViewTest, ADragThatStartsOnATappableViewScrollsItsList)
{
    TappableList scene;
    auto &[list, button, clicks, taps] = scene.parts;
    QWindow *window = scene.top.windowHandle();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

    struct Case
    {
        const char *what;
        QPoint from;
        QPoint by;
        int clicks, taps;
        double offset; // of the list after the release and its motion
    };
    const Case cases[] = {
        {"button tapped", {160, 120}, {0, 0}, 1, 0, 0},
        {"button tapped with a shaking finger", {160, 120}, {3, -4}, 1, 0, 0},
        {"button dragged up", {160, 120}, {0, -80}, 0, 0, 80},
        {"button dragged sideways: the list cannot", {100, 120}, {60, 0}, 1, 0, 0},
        {"tile tapped", {160, 220}, {0, 0}, 0, 1, 0},
        {"tile dragged up", {160, 220}, {0, -60}, 0, 0, 60},
    };
    for (const Case &k : cases) {
        list->setContentOffset({0, 0});
        clicks = taps = 0;
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, k.from);
        for (int i = 1; i <= 4; ++i) {
            Ticker::advance(16);
            QTest::mouseMove(window, k.from + k.by * i / 4);
        }
        // Held still before the release: no flick.
        Ticker::advance(200);
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, k.from + k.by);
        Ticker::advance(1000);
        EXPECT_EQ(clicks, k.clicks) << k.what;
        EXPECT_EQ(taps, k.taps) << k.what;
        EXPECT_NEAR(list->contentOffset().y(), k.offset, 0.5) << k.what;
        EXPECT_FALSE(list->isDragging()) << k.what;
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr) << k.what;
        EXPECT_FALSE(button->isDown()) << k.what;
    }
}

// A list that slides while a finger is held still on a button or a tappable
// view (a refresh header closing after a load) still gets the tap; a release
// away from where it was pressed is none.
TEST_F(ScrollViewTest, AStillFingerTapsWhatItPressedWhileTheListSlides)
{
    TappableList scene;
    auto &[list, button, clicks, taps] = scene.parts;
    QWindow *window = scene.top.windowHandle();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

    struct Case
    {
        const char *what;
        QPoint at;
        double slide; // of the list while the finger is down
        QPoint releaseBy;
        int clicks, taps;
    };
    const Case cases[] = {
        {"button, list still", {160, 120}, 0, {0, 0}, 1, 0},
        {"button slid from under the finger", {160, 120}, 25, {0, 0}, 1, 0},
        {"button, released far away", {160, 120}, 0, {0, 60}, 0, 0},
        {"tile slid from under the finger", {160, 220}, 25, {0, 0}, 0, 1},
        {"tile, released far away", {160, 220}, 0, {0, 60}, 0, 0},
    };
    for (const Case &k : cases) {
        list->setContentOffset({0, 0});
        clicks = taps = 0;
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, k.at);
        Ticker::advance(30);
        list->setContentOffset({0, k.slide});
        Ticker::advance(30);
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, k.at + k.releaseBy);
        Ticker::advance(100);
        EXPECT_EQ(clicks, k.clicks) << k.what;
        EXPECT_EQ(taps, k.taps) << k.what;
        EXPECT_FALSE(button->isDown()) << k.what;
    }
}

// The wheel scrolls to the top and stops there: turning it on is no
// pull-down. Past the bottom it still pulls (a list's next page).
TEST_F(ScrollViewTest, TheWheelStopsAtTheTopAndPullsOnlyPastTheBottom)
{
    ScrollView sv;
    sv.resize(320, 300);
    sv.setContentSize({320, 1000});
    Counts c;
    c.watch(&sv);
    auto wheel = [&](int notches) {
        QWheelEvent e(QPointF(100, 100), sv.mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, 120 * notches),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&sv, &e);
        Ticker::advance(30);
    };
    sv.setContentOffset({0, 41});
    for (int i = 0; i < 5; ++i) {
        wheel(1);
        EXPECT_DOUBLE_EQ(sv.contentOffset().y(), 0) << "notch " << i;
    }
    Ticker::advance(1000);
    EXPECT_EQ(c.began, 0);
    EXPECT_EQ(c.endedDecel + c.endedStill, 0);

    // Content placed above the top by code (a header loading) stays there.
    sv.setContentInset({0, 60, 0, 0});
    sv.setContentOffset({0, -60});
    wheel(1);
    EXPECT_DOUBLE_EQ(sv.contentOffset().y(), -60);
    sv.setContentInset({});

    sv.setContentOffset({0, 700});
    wheel(-1);
    EXPECT_TRUE(sv.isDragging());
    EXPECT_GT(sv.contentOffset().y(), 700);
    Ticker::advance(1000);
    EXPECT_EQ(c.began, 1);
    EXPECT_EQ(c.endedDecel, 1);
    EXPECT_DOUBLE_EQ(sv.contentOffset().y(), 700);
}

TEST_F(ScrollViewTest, ShrinkingInsetCarriesRestingContentButNotContentPlacedOutside)
{
    ScrollView sv;
    sv.resize(320, 300);
    sv.setContentSize({320, 1000});
    sv.setContentInset({0, 60, 0, 0});
    sv.setContentOffset({0, -60});
    sv.animateContentInset({}, 250);
    Ticker::advance(125);
    EXPECT_GT(sv.contentOffset().y(), -60);
    EXPECT_LT(sv.contentOffset().y(), 0);
    Ticker::advance(200);
    EXPECT_EQ(sv.contentOffset(), QPointF(0, 0));

    // Growing the inset under code-placed content leaves it where it is.
    sv.setContentOffset({0, -60});
    sv.animateContentInset({0, 60, 0, 0}, 300);
    Ticker::advance(150);
    EXPECT_DOUBLE_EQ(sv.contentOffset().y(), -60);
    Ticker::advance(1000);
    EXPECT_DOUBLE_EQ(sv.contentOffset().y(), -60);
}

namespace {
struct Rows : TableViewDataSource, TableViewDelegate
{
    QList<double> heights;
    QList<IndexPath> selected;
    int built = 0;
    int numberOfRows(TableView *, int) override { return int(heights.size()); }
    double heightForRow(TableView *, const IndexPath &ip) override { return heights[ip.row]; }
    TableViewCell *cellForRow(TableView *t, const IndexPath &ip) override
    {
        TableViewCell *c = t->dequeueReusableCell("row");
        if (!c) {
            c = new TableViewCell("row");
            ++built;
        }
        c->setText(QString::number(ip.row));
        return c;
    }
    void didSelectRow(TableView *, const IndexPath &ip) override { selected << ip; }
};

struct Sections : Rows
{
    int numberOfSections(TableView *) override { return 3; }
    double heightForHeader(TableView *, int s) override { return s == 1 ? 0 : 20; }
    QWidget *viewForHeader(TableView *, int) override { return new QWidget; }
};
}

using TableViewTest = ManualTime;

TEST_F(TableViewTest, BuildsOnlyVisibleRowsAndReusesThemWhileScrolling)
{
    Rows rows;
    for (int i = 0; i < 1000; ++i)
        rows.heights << (i % 3 == 0 ? 80 : 44);
    TableView table;
    table.resize(320, 480);
    table.setDataSource(&rows);
    table.reloadData();
    double total = 0;
    for (double h : rows.heights)
        total += h;
    EXPECT_DOUBLE_EQ(table.contentSize().height(), total);
    const int firstScreen = int(table.visibleCells().size());
    EXPECT_LE(firstScreen, 11);
    for (double y = 0; y < 30000; y += 37)
        table.setContentOffset({0, y});
    EXPECT_LE(table.cellsCreated(), firstScreen + 2);
    EXPECT_EQ(rows.built, table.cellsCreated());
    // Every visible cell shows its own row at its own place.
    for (TableViewCell *c : table.visibleCells()) {
        EXPECT_EQ(c->text(), QString::number(c->indexPath().row));
        EXPECT_EQ(table.subviewFrame(c), table.rectForRow(c->indexPath()));
    }
    const IndexPath ip = table.indexPathForRowAt({10, table.rectForRow({0, 500}).top() + 1});
    EXPECT_EQ(ip, (IndexPath{0, 500}));
}

TEST_F(TableViewTest, SectionsHeaderFooterAndReload)
{
    Sections rows;
    rows.heights = {50, 50};
    TableView table;
    table.resize(320, 480);
    auto *header = new QWidget;
    header->resize(320, 100);
    auto *footer = new QWidget;
    footer->resize(320, 30);
    table.setDataSource(&rows);
    table.setTableHeaderView(header);
    table.setTableFooterView(footer);
    // header 100, s0: 20 + 100, s1: 100, s2: 20 + 100, footer 30
    EXPECT_DOUBLE_EQ(table.contentSize().height(), 470);
    EXPECT_EQ(table.rectForRow({0, 0}).top(), 120);
    EXPECT_EQ(table.rectForRow({1, 0}).top(), 220);
    EXPECT_EQ(table.rectForRow({2, 1}).top(), 390);
    EXPECT_EQ(table.subviewFrame(footer).top(), 440);
    EXPECT_FALSE(table.indexPathForRowAt({10, 105}).isValid()); // a section header

    rows.heights = {50};
    table.setContentOffset({0, 300});
    table.reloadData();
    EXPECT_DOUBLE_EQ(table.contentSize().height(), 100 + 3 * 50 + 40 + 30);
    EXPECT_DOUBLE_EQ(table.contentOffset().y(), 0); // shorter than the view: back to the top
}

TEST_F(TableViewTest, ATapSelectsItsRowOnceAndADragSelectsNothing)
{
    Rows rows;
    rows.heights = {44, 44, 44, 44};
    TableView table;
    table.resize(320, 480);
    table.setDataSource(&rows);
    table.setDelegate(&rows);
    table.reloadData();
    TableViewCell *third = table.cellForRow({0, 2});
    ASSERT_TRUE(third);
    mouse(third, QEvent::MouseButtonPress, {100, 20});
    mouse(third, QEvent::MouseButtonRelease, {100, 20});
    ASSERT_EQ(rows.selected.size(), 1);
    EXPECT_EQ(rows.selected[0], (IndexPath{0, 2}));
    EXPECT_TRUE(third->isHighlighted());

    mouse(third, QEvent::MouseButtonPress, {100, 20});
    mouse(third, QEvent::MouseMove, {100, 60});
    mouse(third, QEvent::MouseButtonRelease, {100, 60});
    EXPECT_EQ(rows.selected.size(), 1);
    Ticker::advance(1000);
}

// A screen that delegates for its table and goes first: the table's tap
// still selects the row, and nobody calls the screen that is gone.
TEST_F(TableViewTest, ATapAfterTheDelegatingScreenIsGoneCallsNobody)
{
    struct ScreenRows : QObject, TableViewDelegate
    {
        QList<IndexPath> *selected = nullptr;
        void didSelectRow(TableView *, const IndexPath &ip) override { *selected << ip; }
    };
    Rows rows;
    rows.heights = {44, 44};
    TableView table;
    table.resize(320, 480);
    table.setDataSource(&rows);
    auto screen = std::make_unique<ScreenRows>();
    screen->selected = &rows.selected;
    table.setDelegate(screen.get());
    table.reloadData();
    TableViewCell *first = table.cellForRow({0, 0});
    ASSERT_TRUE(first);
    mouse(first, QEvent::MouseButtonPress, {100, 20});
    mouse(first, QEvent::MouseButtonRelease, {100, 20});
    EXPECT_EQ(rows.selected.size(), 1);

    screen.reset();
    EXPECT_EQ(table.delegate(), nullptr);
    TableViewCell *second = table.cellForRow({0, 1});
    ASSERT_TRUE(second);
    mouse(second, QEvent::MouseButtonPress, {100, 20});
    mouse(second, QEvent::MouseButtonRelease, {100, 20});
    EXPECT_EQ(rows.selected.size(), 1);
    EXPECT_TRUE(second->isHighlighted());
    Ticker::advance(1000);
}

// A source that goes first is not called again: neither a source on its own
// nor the screen above the table, while its widget part deletes its children
// (a sibling that lays the table out as it goes, as a focus or keyboard change may).
TEST_F(TableViewTest, ADataSourceThatIsGoneIsNotCalled)
{
    struct CountingRows : TableViewDataSource
    {
        int *calls = nullptr;
        int numberOfRows(TableView *, int) override
        {
            ++*calls;
            return 3;
        }
        TableViewCell *cellForRow(TableView *t, const IndexPath &) override
        {
            ++*calls;
            TableViewCell *c = t->dequeueReusableCell("row");
            return c ? c : new TableViewCell("row");
        }
    };
    int calls = 0;
    auto source = std::make_unique<CountingRows>();
    source->calls = &calls;
    TableView table;
    table.resize(320, 480);
    table.setDataSource(source.get());
    table.reloadData();
    EXPECT_EQ(table.numberOfRows(0), 3);
    const int shown = calls;
    EXPECT_GT(shown, 0);
    source.reset();
    EXPECT_EQ(table.dataSource(), nullptr);
    table.reloadData();
    table.resize(320, 240);
    table.setContentOffset({0, 20});
    EXPECT_EQ(calls, shown);
    EXPECT_EQ(table.numberOfRows(0), 0);

    struct Screen : QWidget, CountingRows
    {
        TableView *table = new TableView(this);
    };
    struct LaysOutAsItGoes : QWidget
    {
        QPointer<TableView> table;
        using QWidget::QWidget;
        ~LaysOutAsItGoes() override
        {
            if (table)
                table->reloadData();
        }
    };
    int screenCalls = 0;
    auto *screen = new Screen;
    screen->calls = &screenCalls;
    screen->table->resize(320, 480);
    screen->table->setDataSource(screen);
    screen->table->reloadData();
    const int screenShown = screenCalls;
    EXPECT_GT(screenShown, 0);
    auto *sibling = new LaysOutAsItGoes(screen);
    sibling->table = screen->table;
    screen->table->raise(); // the table outlives its sibling
    delete screen;
    EXPECT_EQ(screenCalls, screenShown);
}

TEST_F(TableViewTest, LoadMoreFooterFiresOncePerLongPullUntilEnded)
{
    Rows rows;
    for (int i = 0; i < 20; ++i)
        rows.heights << 44;
    TableView table;
    table.resize(320, 480);
    table.setDataSource(&rows);
    table.reloadData();
    int loads = 0;
    LoadMoreFooter *footer = LoadMoreFooter::attach(&table, [&] { ++loads; });
    const double end = 880 - 480;
    table.setContentOffset({0, end});
    EXPECT_EQ(table.subviewFrame(footer).top(), 880);

    auto pull = [&](double past) {
        table.beginDrag({0, 400});
        table.dragTo({0, 400 - past / ScrollView::kRubberBand});
        const LoadMoreFooter::State during = footer->state();
        table.endDrag();
        Ticker::advance(1000);
        return during;
    };
    EXPECT_EQ(pull(30), LoadMoreFooter::Idle);
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(pull(50), LoadMoreFooter::Armed);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(footer->text(), QStringLiteral("正在加载..."));
    EXPECT_DOUBLE_EQ(table.contentInset().bottom(), LoadMoreFooter::kHeight);
    EXPECT_DOUBLE_EQ(table.contentOffset().y(), end + LoadMoreFooter::kHeight); // the footer stays in view
    pull(80);                                                                   // while loading
    EXPECT_EQ(loads, 1);

    rows.heights << 44 << 44;
    table.reloadData();
    footer->endLoading();
    Ticker::advance(1000);
    EXPECT_EQ(footer->state(), LoadMoreFooter::Idle);
    EXPECT_DOUBLE_EQ(table.contentInset().bottom(), 0);
    EXPECT_EQ(table.subviewFrame(footer).top(), 968);
    table.setContentOffset({0, 968 - 480});
    pull(60);
    EXPECT_EQ(loads, 2);
}

TEST_F(TableViewTest, OwnerDestroyedMidAnimationIsQuiet)
{
    auto *rows = new Rows;
    rows->heights = {44, 44};
    auto *table = new TableView;
    table->resize(320, 480);
    table->setDataSource(rows);
    table->reloadData();
    LoadMoreFooter::attach(table, [] {});
    table->beginDrag({0, 0});
    table->dragTo({0, 300});
    table->endDrag();
    table->setContentOffset({0, 50}, true);
    table->animateContentInset({0, 60, 0, 0}, 200);
    Ticker::advance(30);
    delete table;
    delete rows;
    Ticker::advance(1000);
    EXPECT_EQ(Ticker::pendingCount(), 0);
}
