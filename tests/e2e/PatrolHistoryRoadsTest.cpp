/*
 * Two real-time cases on RealTimeApp, each driving the app by finger taps and drags and checking
 * the fake service's recorded requests. The first signs in, then for each of the hub's first two
 * tiles goes from the task list to the history calendar, swipes months, uses the month chooser,
 * opens a day's tasks and backs out to the hub. The second pushes a record list for two kinds in
 * turn, and opens each of the first three rows' detail and photo viewer. Request counts taken
 * before a tap are used as indexes for the requests that tap causes.
 */
#include "RealTimeApp.h"

#include "account/LoginViewController.h"
#include "account/VornFirstViewController.h"
#include "patrol/DDCalendarView.h"
#include "patrol/VornALLLineViewController.h"
#include "patrol/VornDayButtonView.h"
#include "patrol/VornHistoryCalendarViewController.h"
#include "patrol/VornPatrolCheckRecordDetailViewController.h"
#include "patrol/VornProblemDetailViewController.h"
#include "patrol/VornRecordDetailViewController.h"
#include "patrol/VornRecordHistoryViewController.h"
#include "ui/FrameQuick.h"
#include "ui/ImageScrollView.h"
#include "ui/TarnRefreshView.h"
#include "ui/TarnTool.h"
#include "ui/VornImageDisplayView.h"
#include "ui/VornPageController.h"
#include "ui/VornTapImageView.h"
#include "viewkit/DatePicker.h"
#include "viewkit/TableView.h"

#include <QLabel>
#include <QLineEdit>

// The patrol history roads in real time: the month calendar from the task
// list, a day's tasks, a point's records and each record's detail with its
// photos in the viewer.
using namespace realtime;

namespace {

// Paths as given to service.requestsTo and requestCount; these must match the path the fake
// service records.
const std::string kCheckHistory = "index.php/Home/Guardtour/checkHistory";
const std::string kRecordHistory = "index.php/Home/Guardtour/recordHistory";

class PatrolHistoryRoads : public RealTimeApp
{
protected:
    // Hides RealTimeApp::signIn; that one waits for the login screen, which only exists after
    // launch has built the delegate and window.
    VornFirstViewController *signIn()
    {
        launch();
        return RealTimeApp::signIn();
    }

    // Both conditions are needed: the title alone may still show the old month while a load runs.
    // spinUntil gives false on timeout, so callers assert on it.
    bool monthSettled(DDCalendarView *calendar)
    {
        return spinUntil([&] { return !calendar->isLoading() && !calendar->title().isEmpty(); });
    }
};

TEST_F(PatrolHistoryRoads, TaskListToTheCalendarItsMonthsAndADaysTasks)
{
    VornFirstViewController *hub = signIn();
    ASSERT_NE(hub, nullptr);
    // Tile 0 must send type "2" and tile 1 type "1", as checked below.
    for (int tile : {0, 1}) {
        SCOPED_TRACE(tile);
        finger->tap(hub->tile(tile));
        auto *tasks = waitForScreen<VornALLLineViewController>();
        ASSERT_NE(tasks, nullptr);
        ASSERT_TRUE(spinUntil([&] { return tasks->historyBtn() && tasks->historyBtn()->isVisible(); }));
        // Waiting for the list to finish loading keeps its own requests out of the count taken
        // next.
        ASSERT_TRUE(spinUntil([&] { return !tasks->pageState().isLoading(); }));
        // Taken just before the tap, so at(months) is the calendar's first month request; with 3
        // earlier requests it is at(3).
        const std::size_t months = requestCount(kCheckHistory);
        finger->tap(tasks->historyBtn());
        auto *screen = waitForScreen<VornHistoryCalendarViewController>();
        ASSERT_NE(screen, nullptr);
        DDCalendarView *calendar = screen->calendarView();
        ASSERT_TRUE(monthSettled(calendar));
        const QDate today = QDate::currentDate();
        EXPECT_EQ(service.requestsTo(kCheckHistory).at(months).field("date"),
                  DDCalendarView::monthText(today.year(), today.month()).toStdString());
        EXPECT_EQ(service.requestsTo(kCheckHistory).at(months).field("type"), tile == 0 ? "2" : "1");
        // The sample service's today (in Shanghai) is in progress, and every day before it has an outcome.
        const QDate serviceToday = QDateTime::currentDateTime().toTimeZone(TarnTool::shanghai()).date();
        // Only visible cells are checked, and nothing is checked when no visible cell holds the
        // service's date.
        for (VornDayButtonView *cell : calendar->dayButtons()) {
            if (cell->isVisible() && cell->buttonDate() == serviceToday) {
                EXPECT_EQ(cell->statusLabel()->text(), "进行中");
            }
        }
        saveShot(window(), QStringLiteral("e2e-history-calendar-%1").arg(tile));

        // A finger swipes right, then left, across the grid.
        VornDayButtonView *middle = calendar->dayButtons().at(17);
        // Cell 17 lies mid-grid, so 80 pixels either side stays on the grid.
        const QPoint centre = finger->centreOf(middle);
        // first is the year and second the month, as passed to titleText and monthText.
        const auto before = DDCalendarView::monthBefore(today.year(), today.month());
        finger->drag(centre - QPoint(80, 0), centre + QPoint(80, 0), 8);
        // Only the month is compared; the year is checked through the title below.
        ASSERT_TRUE(spinUntil([&] { return calendar->currentMonth() == before.second; }));
        ASSERT_TRUE(monthSettled(calendar));
        EXPECT_EQ(calendar->title(), DDCalendarView::titleText(before.first, before.second));
        // back() is the newest request, the one the swipe caused.
        EXPECT_EQ(service.requestsTo(kCheckHistory).back().field("date"),
                  DDCalendarView::monthText(before.first, before.second).toStdString());
        finger->drag(centre + QPoint(80, 0), centre - QPoint(80, 0), 8);
        ASSERT_TRUE(spinUntil([&] { return calendar->currentMonth() == today.month(); }));
        ASSERT_TRUE(monthSettled(calendar));

        // The chooser: "取消" leaves the month, "确定" after turning the month wheel loads the one before.
        finger->tap(calendar->chooseTimeBtn());
        ASSERT_TRUE(spinUntil([&] { return calendar->dateView() && calendar->dateView()->isVisible(); }));
        saveShot(window(), QStringLiteral("e2e-history-chooser-%1").arg(tile));
        // Counted with the chooser open, so a cancel must add no request.
        const std::size_t asked = requestCount(kCheckHistory);
        finger->tap(calendar->cancelButton());
        ASSERT_TRUE(spinUntil([&] { return calendar->dateView() == nullptr; }));
        EXPECT_EQ(requestCount(kCheckHistory), asked);
        finger->tap(calendar->chooseTimeBtn());
        // The picker appears only on the second tap; the first chooser view was removed by the
        // cancel.
        ASSERT_TRUE(spinUntil([&] { return calendar->datePicker() != nullptr; }));
        DatePicker *picker = calendar->datePicker();
        const QPoint wheel = finger->on(picker, QPointF(picker->width() / 2.0, picker->height() / 2.0));
        // Drags down by one row height; the wait below requires the picked month to become the
        // month before.
        finger->drag(wheel, wheel + QPoint(0, int(picker->rowHeight())), 6);
        // Waits for the wheel to stop so the sure button takes its final date.
        ASSERT_TRUE(spinUntil([&] { return !picker->isSettling() && picker->date().month() == before.second; }));
        finger->tap(calendar->sureButton());
        ASSERT_TRUE(spinUntil([&] { return calendar->currentMonth() == before.second; }));
        ASSERT_TRUE(monthSettled(calendar));
        ASSERT_TRUE(spinUntil([&] { return calendar->dateView() == nullptr; }));

        // A day opens its tasks; back shows the same month again.
        VornDayButtonView *first = nullptr;
        // The last visible cell labelled "1" wins; hidden cells of other months are skipped.
        for (VornDayButtonView *cell : calendar->dayButtons())
            if (cell->isVisible() && cell->dateLabel()->text() == "1")
                first = cell;
        ASSERT_NE(first, nullptr);
        finger->tap(first);
        // A new list instance, set up for history: coming type 2, day 1 of the shown month, and no
        // history button.
        auto *dayTasks = waitForScreen<VornALLLineViewController>();
        ASSERT_NE(dayTasks, nullptr);
        EXPECT_NE(dayTasks, tasks);
        EXPECT_EQ(dayTasks->comeTypeInt(), 2);
        EXPECT_EQ(dayTasks->currentTime(), QDate(before.first, before.second, 1).toString("yyyy-MM-dd"));
        EXPECT_EQ(dayTasks->historyBtn(), nullptr);
        ASSERT_TRUE(spinUntil([&] { return !dayTasks->pageState().isLoading(); }));
        // Each back must return to the very same instances, not rebuilt ones.
        tapBack(dayTasks);
        ASSERT_EQ(waitForScreen<VornHistoryCalendarViewController>(), screen);
        EXPECT_EQ(calendar->currentMonth(), before.second);
        tapBack(screen);
        ASSERT_EQ(waitForScreen<VornALLLineViewController>(), tasks);
        tapBack(tasks);
        ASSERT_EQ(waitForScreen<VornFirstViewController>(), hub);
    }
    // Deferred deletes run first, so popped controllers no longer count as children.
    flushDeletes();
    EXPECT_EQ(window()->findChildren<ViewController *>().size(), 2) << "the stack and the hub, nothing left over";
}

TEST_F(PatrolHistoryRoads, APointsRecordsOpenEachDetailWithItsPhotos)
{
    VornFirstViewController *hub = signIn();
    ASSERT_NE(hub, nullptr);
    // A record-history view type paired with the point id its list loads.
    struct Road
    {
        unsigned kind;
        const char *point;
    };
    for (const Road road : {Road{1, "301"}, Road{2, "203"}}) {
        SCOPED_TRACE(road.point);
        // The inspection result and the problem report open it so; they are stood in for here.
        auto *list = new VornRecordHistoryViewController;
        // Set before the push, so the first load already uses the point, coming type and kind.
        list->setPoint_id(QString::fromLatin1(road.point));
        list->setComeTypeInt(1);
        list->setRecordHistoryViewType(road.kind);
        window()->nav()->pushViewController(list, true);
        ASSERT_EQ(waitForScreen<VornRecordHistoryViewController>(), list);
        // Six records loaded, the pull-to-refresh view closed and the table's top inset zero, so
        // row rectangles map to the right places for taps.
        ASSERT_TRUE(spinUntil([&] {
            const int state = list->refreshView()->state();
            return list->historyArray().size() == 6 && !list->pageState().isLoading() &&
                   state != TarnRefreshView::Opening && state != TarnRefreshView::Loading &&
                   list->historyTableView()->contentInset().top() == 0;
        }));
        // The first load asks for page "0".
        EXPECT_EQ(service.requestsTo(kRecordHistory).back().field("page"), "0");
        saveShot(window(), QStringLiteral("e2e-record-history-%1").arg(road.kind));

        // Rows 0 to 2: a normal record, a problem with three photos, a problem report.
        for (int row = 0; row < 3; ++row) {
            SCOPED_TRACE(row);
            TableView *table = list->historyTableView();
            const QRectF r = table->rectForRow({0, row});
            // rectForRow is in content coordinates; subtracting the offset gives a point in the
            // table.
            finger->tap(finger->on(table, r.center() - table->contentOffset()));
            RecordDetailScreen *detail = nullptr;
            // Row 2 always opens a problem detail; for other rows kind 1 opens a record detail and
            // kind 2 a patrol check record detail.
            if (row == 2)
                detail = waitForScreen<VornProblemDetailViewController>();
            else if (road.kind == 1)
                detail = waitForScreen<VornRecordDetailViewController>();
            else
                detail = waitForScreen<VornPatrolCheckRecordDetailViewController>();
            ASSERT_NE(detail, nullptr);
            ASSERT_TRUE(spinUntil([&] { return !detail->isLoading(); }));
            // Rows 0, 1 and 2 carry 2, 3 and 1 photos.
            const int photos = row == 0 ? 2 : row == 1 ? 3 : 1;
            ASSERT_EQ(detail->photoViews().size(), photos);
            saveShot(window(), QStringLiteral("e2e-detail-%1-%2").arg(road.kind).arg(row));
            // Opening on the last photo starts the viewer at index photos - 1, which
            // pageThroughViewer expects.
            VornTapImageView *last = detail->photoViews().last();
            finger->tap(last);
            VornImageDisplayView *viewer = detail->imageDisplay();
            ASSERT_TRUE(spinUntil([&] { return viewer->alpha() == 1.0; }));
            EXPECT_EQ(viewer->currentIndex(), photos - 1);
            // pageThroughViewer needs at least two pages, so one photo is closed with a single tap
            // instead.
            if (photos > 1) {
                pageThroughViewer(viewer, photos);
            } else {
                // A tap on the page zooms it back and closes the viewer.
                finger->tap(viewer->page(photos - 1));
                ASSERT_TRUE(spinUntil([&] { return viewer->alpha() == 0.0; }));
            }
            tapBack(detail);
            ASSERT_EQ(waitForScreen<VornRecordHistoryViewController>(), list);
        }
        // Popped through the navigation controller because the list was pushed that way, not
        // through a tap.
        window()->nav()->popViewControllerAnimated(true);
        ASSERT_EQ(waitForScreen<VornFirstViewController>(), hub);
    }
    flushDeletes();
    EXPECT_EQ(window()->findChildren<ViewController *>().size(), 2) << "the stack and the hub, nothing left over";
}

}
