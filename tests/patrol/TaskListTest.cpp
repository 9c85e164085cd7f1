/*
 * Tests for the patrol and inspection task list screen, driven by a fake service that answers
 * "missionList" requests and by a Ticker that the tests advance to end animations. The TaskList
 * fixture pushes the list controller with its setup, runs the header's pull and waits until the
 * page state stops loading. Its helpers read the shown route names, fetch or tap a row's cell
 * after scrolling it into view. The tests check the first request's fields for each opener, paging
 * and restarting, dropping a stale answer, silent failures and the empty overlay, per-state texts
 * and colours, drawn pixels at three widths, row height from name width, and where a row tap and
 * the history button lead.
 */
#include "PatrolTestSupport.h"

#include "device/Resources.h"
#include "patrol/PatrolLook.h"
#include "patrol/VornALLLineViewController.h"
#include "patrol/VornDevicePatrolLineTableViewCell.h"
#include "patrol/VornDevicePatrolViewController.h"
#include "patrol/VornHistoryCalendarViewController.h"
#include "ui/DesignScale.h"
#include "ui/MoreDataView.h"
#include "ui/NavBarView.h"
#include "ui/TarnRefreshView.h"
#include "ui/TarnTool.h"
#include "ui/VornColorHelper.h"
#include "ui/VornFontHelper.h"
#include "ui/VornNotDataView.h"
#include "viewkit/ImageView.h"
#include "viewkit/LoadMoreFooter.h"
#include "viewkit/PlainButton.h"

#include <QLabel>

#include <atomic>

using namespace patroltest;

namespace {

// A "missionList" answer with one task per name, in state `status`.
std::string tasksJson(const QStringList &names, const QString &status = "2", int firstId = 1)
{
    // Ids count up from firstId and each line id is "L" plus the same number, so names of size 3
    // with firstId 40 give ids "40", "41", "42" and lines "L40" to "L42"; every task shares the
    // same times and counts.
    QJsonArray list;
    for (int i = 0; i < names.size(); ++i)
        list.append(QJsonObject{{"id", QString::number(firstId + i)},
                                {"line_id", "L" + QString::number(firstId + i)},
                                {"line_name", names[i]},
                                {"start", "08:00"},
                                {"end", "09:00"},
                                {"point_count", 6},
                                {"checked_count", "2"},
                                {"act_start", "0"},
                                {"act_end", "0"},
                                {"status", status}});
    // A top-level "status" of 0 with the list under "missionList" is the shape these tests use for
    // a successful answer.
    return QJsonDocument(QJsonObject{{"status", 0}, {"missionList", list}})
        .toJson(QJsonDocument::Compact)
        .toStdString();
}

// For example names("task", 3) gives task0, task1, task2, which is also the order the list is
// expected to show them in.
QStringList names(const QString &prefix, int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << prefix + QString::number(i);
    return out;
}

class TaskList : public PatrolScreenTest
{
protected:
    // The setup runs inside push, so kind, day and opener are set before the screen is shown; an
    // empty day or a comeType of 0 leaves that setter uncalled. The list is returned even when
    // loading times out, with the failure recorded by EXPECT.
    VornALLLineViewController *open(unsigned kind, const QString &day = QString(), int comeType = 0)
    {
        auto *list = push<VornALLLineViewController>([&](VornALLLineViewController *vc) {
            vc->setTheAllLineType(kind);
            if (!day.isEmpty())
                vc->setCurrentTime(day);
            if (comeType)
                vc->setComeTypeInt(comeType);
        });
        // The first load's rows wait for the header's pull to run (see TheFirstRequestByOpener),
        // so without this the list would stay empty.
        runHeaderPull();
        EXPECT_TRUE(waitLoaded(list));
        return list;
    }

    bool waitLoaded(VornALLLineViewController *list)
    {
        // Answers arrive over the loopback; the busy states end with Ticker.
        const bool done = spinUntil([&] { return !list->pageState().isLoading(); });
        // The 400 ms advance lets the header and footer busy animations finish after loading ends;
        // the result reports only whether loading ended.
        Ticker::advance(400);
        return done;
    }

    // Opening and Loading count as busy; Pulling and any other state do not.
    static bool headerBusy(VornALLLineViewController *list)
    {
        const int state = list->refreshView()->state();
        return state == TarnRefreshView::Opening || state == TarnRefreshView::Loading;
    }

    QStringList shownNames(VornALLLineViewController *list) const
    {
        QStringList out;
        for (const VornDevicePatrolALLLineModel &task : list->lineArray())
            out << task.line_name;
        return out;
    }

    // Scrolls the row into view before asking for its cell; callers check the result for null.
    VornDevicePatrolLineTableViewCell *cell(VornALLLineViewController *list, int row)
    {
        list->patrolTableView()->scrollToRow({0, row});
        return qobject_cast<VornDevicePatrolLineTableViewCell *>(list->patrolTableView()->cellForRow({0, row}));
    }

    void tapRow(VornALLLineViewController *list, int row)
    {
        TableView *table = list->patrolTableView();
        table->scrollToRow({0, row});
        // The row's rectangle is in content coordinates, so the content offset is subtracted to
        // get the point inside the table widget; press and release land on the same point.
        const QPointF at = table->rectForRow({0, row}).center() - table->contentOffset();
        testsupport::mouse(table, QEvent::MouseButtonPress, at);
        testsupport::mouse(table, QEvent::MouseButtonRelease, at);
        // Processes events so the push a tap triggers has happened before the caller inspects the
        // navigation stack.
        QCoreApplication::processEvents();
    }
};

TEST_F(TaskList, TheFirstRequestByOpener)
{
    // Hub openers give no day, so the expected date is today in the Asia/Shanghai zone, formatted
    // as the request sends it.
    const QString today = QDateTime::currentDateTime().toTimeZone(QTimeZone("Asia/Shanghai")).toString("yyyy-MM-dd");
    struct Case
    {
        const char *name;
        unsigned kind;
        QString day;
        int comeType;
        const char *title, *type;
        QString date;
        bool historyButton;
    };
    // Hub openers (comeType 0, no day) get the history button and today's date; calendar openers
    // (comeType 2) keep the given day and have no button.
    const Case cases[] = {
        {"hub, 巡更签到", 2, "", 0, "当日巡更任务", "2", today, true},
        {"hub, 设备巡检", 1, "", 0, "当日巡检任务", "1", today, true},
        {"calendar, inspection", 1, "2024-03-05", 2, "当日巡检任务", "1", "2024-03-05", false},
        {"calendar, patrol", 2, "2023-12-31", 2, "当日巡更任务", "2", "2023-12-31", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared per case so the request counts below see only this case's requests.
        s_service->clearRequests();
        // Unlike open(), the header's pull is not run yet, so the request can be checked before
        // any rows arrive.
        auto *list = push<VornALLLineViewController>([&](VornALLLineViewController *vc) {
            vc->setTheAllLineType(c.kind);
            if (!c.day.isEmpty())
                vc->setCurrentTime(c.day);
            vc->setComeTypeInt(c.comeType);
        });
        EXPECT_EQ(list->navBar()->labelTitle()->text(), c.title);
        EXPECT_EQ(list->currentTime(), c.date);
        ASSERT_EQ(list->historyBtn() != nullptr, c.historyButton);
        if (list->historyBtn()) {
            EXPECT_EQ(list->historyBtn()->title(), "历史记录");
            EXPECT_EQ(list->historyBtn()->parentWidget(), list->navBar());
            EXPECT_EQ(list->historyBtn()->tag(), 2);
        }
        // The first load goes out as the header's pull from code starts,
        // before the header has moved; its rows wait for the header to open.
        ASSERT_TRUE(waitForRequests(kMissionList, 1));
        EXPECT_EQ(list->refreshView()->state(), TarnRefreshView::Pulling);
        const fake::RecordedRequest r = lastRequest(kMissionList);
        // The "mid" field is expected to be "101" for both kinds and both openers.
        EXPECT_EQ(r.field("mid"), "101");
        EXPECT_EQ(r.field("type"), c.type);
        EXPECT_EQ(r.field("date"), c.date.toStdString());
        EXPECT_EQ(r.field("page"), "0");
        // Advancing time alone is not enough: the rows stay out until the header's pull runs.
        Ticker::advance(200);
        EXPECT_TRUE(list->lineArray().isEmpty());
        runHeaderPull();
        EXPECT_TRUE(waitLoaded(list));
        // Exactly one request: running the header's pull after the load has gone out sends no
        // second one.
        EXPECT_EQ(requestCount(kMissionList), 1u);
        EXPECT_EQ(lastAlert(), "");
        // Popping and flushing deletes gives the next case a fresh controller and an empty stack.
        nav()->popToRootViewControllerAnimated(false);
        flushDeletes();
    }
}

// With 14 tasks at 6 a page, pages 0, 1 and 2 hold 6, 6 and 2, so the row count goes 6, 12, 14.
TEST_F(TaskList, PagesAppendInOrderAndAPullDownStartsAgain)
{
    // The sample day: 14 patrol tasks, 6 to a page.
    VornALLLineViewController *list = open(2);
    ASSERT_EQ(list->lineArray().size(), 6);
    const QString firstPlan = list->lineArray().first().plan_id;
    // Saves a screenshot of the first page for visual checks.
    saveShot(m_window, "patrol-task-list");

    struct Step
    {
        bool up;           // pull-up, else pull-down
        const char *asked; // page asked for; nullptr: no request
        int rows;
    };
    const Step steps[] = {
        {true, "1", 12},     {true, "2", 14}, {true, "3", 14}, // past the last page: refused, nothing added
        {true, nullptr, 14},                                   // the list has ended: nothing asked
        {false, "0", 6},                                       // a pull-down starts again from page 0
        {true, "1", 12},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(std::string(s.up ? "up " : "down ") + (s.asked ? s.asked : "-"));
        // Counts taken before the gesture so each step can tell whether it sent a request.
        const std::size_t before = requestCount(kMissionList);
        const QStringList shownBefore = shownNames(list);
        if (s.up)
            pullUp(list->patrolTableView());
        else
            pullDown(list->patrolTableView());
        // 300 ms lets the pull gesture settle and trigger its load.
        Ticker::advance(300);
        if (s.asked) {
            ASSERT_TRUE(waitForRequests(kMissionList, before + 1));
            EXPECT_EQ(lastRequest(kMissionList).field("page"), s.asked);
        }
        ASSERT_TRUE(waitLoaded(list));
        // The exact count catches both a missing and an extra request, including the step that
        // must ask for nothing.
        EXPECT_EQ(requestCount(kMissionList), before + (s.asked ? 1 : 0));
        EXPECT_EQ(list->lineArray().size(), s.rows);
        // The prefix check is made only for pull-ups, where earlier rows must keep their places.
        if (s.up && s.rows >= shownBefore.size()) {
            EXPECT_EQ(shownNames(list).mid(0, shownBefore.size()), shownBefore) << "earlier pages stay in place";
        }
        // Still holds after the pull-down, since page 0 comes back with the same first task.
        EXPECT_EQ(list->lineArray().first().plan_id, firstPlan);
        EXPECT_FALSE(list->moreView()->footer()->isLoading());
        EXPECT_FALSE(headerBusy(list));
        EXPECT_FALSE(list->isShowingEmptyState());
        EXPECT_EQ(lastAlert(), "");
    }
    // The sample's plan ids are distinct: no page came twice.
    QSet<QString> plans;
    for (const auto &task : list->lineArray())
        plans.insert(task.plan_id);
    // Equal sizes mean no plan id repeats, so no page was appended twice.
    EXPECT_EQ(plans.size(), list->lineArray().size());
}

TEST_F(TaskList, ALateAnswerToAnOlderRequestNeverReachesTheList)
{
    // Page 0 answers at once, differently each time; page 1 answers late.
    auto calls = std::make_shared<std::atomic<int>>(0);
    s_service->handle(kMissionList, [calls](const fake::RecordedRequest &r) {
        if (r.field("page") == "1")
            return fake::Reply{200, "application/json", tasksJson(names("late", 6), "2", 100), 500};
        const int n = (*calls)++;
        return fake::Reply{200, "application/json", tasksJson(names(n == 0 ? "first" : "again", 6), "2", 10 * n), 0};
    });
    VornALLLineViewController *list = open(2);
    ASSERT_EQ(shownNames(list), names("first", 6));

    // Captured before the pull-up so the log line about the stale page-1 answer is caught.
    testsupport::LogCapture log;
    pullUp(list->patrolTableView());
    ASSERT_TRUE(waitForRequests(kMissionList, 2));
    // The footer shows loading while page 1 is outstanding.
    EXPECT_TRUE(list->moreView()->footer()->isLoading());
    // A pull-down while the page is on its way.
    pullDown(list->patrolTableView());
    Ticker::advance(300);
    ASSERT_TRUE(waitForRequests(kMissionList, 3));
    EXPECT_EQ(lastRequest(kMissionList).field("page"), "0");
    ASSERT_TRUE(spinUntil([&] { return log.any("missionList: the answer for page 1 came after a newer request"); }));
    Ticker::advance(400);
    // Only the second page-0 answer shows; none of the "late" rows were appended.
    EXPECT_EQ(shownNames(list), names("again", 6));
    EXPECT_FALSE(list->moreView()->footer()->isLoading());
    EXPECT_FALSE(headerBusy(list));

    // The reverse: a pull-up while a pull-down is loading asks for nothing.
    s_service->handle(kMissionList, [](const fake::RecordedRequest &r) {
        const bool first = r.field("page") == "0";
        return fake::Reply{200, "application/json", tasksJson(names(first ? "slow" : "more", 6)), first ? 400 : 0};
    });
    const std::size_t before = requestCount(kMissionList);
    pullDown(list->patrolTableView());
    Ticker::advance(300);
    ASSERT_TRUE(waitForRequests(kMissionList, before + 1));
    // A pull-up while the pull-down loads must neither start the footer nor send a request.
    pullUp(list->patrolTableView());
    Ticker::advance(300);
    EXPECT_FALSE(list->moreView()->footer()->isLoading());
    ASSERT_TRUE(waitLoaded(list));
    EXPECT_EQ(requestCount(kMissionList), before + 1);
    // The rows are the slow page 0 answer only, six of them.
    EXPECT_EQ(shownNames(list), names("slow", 6));
}

TEST_F(TaskList, FailuresKeepTheRowsAndAnEmptyDayShowsItsOverlay)
{
    struct Case
    {
        unsigned kind;
        const char *emptyText;
    };
    // Each kind gets its own empty text; the overlay is otherwise the same.
    for (const Case c : {Case{2, "暂无巡更任务"}, Case{1, "暂无巡检任务"}}) {
        SCOPED_TRACE(c.kind);
        s_service->handle(kMissionList, [](const fake::RecordedRequest &) {
            return fake::Reply{200, "application/json", R"({"status":0,"missionList":[]})"};
        });
        VornALLLineViewController *list = open(c.kind);
        EXPECT_TRUE(list->lineArray().isEmpty());
        ASSERT_TRUE(list->isShowingEmptyState());
        // Looked up among direct children only, so the overlay must sit directly on the list
        // controller.
        auto *overlay = list->findChild<VornNotDataView *>(QString(), Qt::FindDirectChildrenOnly);
        EXPECT_EQ(overlay->titleLabel()->text(), c.emptyText);
        EXPECT_FALSE(overlay->picture()->isHidden());
        // Comparing cache keys checks it is the very image from the resources, not only one of the
        // same size.
        EXPECT_EQ(overlay->picture()->image().cacheKey(), Resources::image("Vorn_DevicePatrol_NOData").cacheKey());
        EXPECT_TRUE(overlay->button()->isHidden());
        // The overlay covers exactly the table's area.
        EXPECT_EQ(overlay->geometry(), list->patrolTableView()->geometry());
        saveShot(m_window, QStringLiteral("patrol-task-list-empty-%1").arg(c.kind));
        nav()->popToRootViewControllerAnimated(false);
        flushDeletes();
    }

    // Rows shown, then every kind of failed refresh: the rows stay, no overlay, no text.
    s_service->handle(kMissionList, [](const fake::RecordedRequest &) {
        return fake::Reply{200, "application/json", tasksJson(names("task", 3))};
    });
    VornALLLineViewController *list = open(2);
    ASSERT_EQ(list->lineArray().size(), 3);
    EXPECT_FALSE(list->isShowingEmptyState());
    // The failures: a non-zero status with a message, a null list, no list, an HTTP 500 with HTML,
    // and a JSON array body.
    const fake::Reply failures[] = {
        {200, "application/json", R"({"status":1,"msg":"服务器维护"})"},
        {200, "application/json", R"({"status":0,"missionList":null})"},
        {200, "application/json", R"({"status":0})"},
        {500, "text/html", "oops"},
        {200, "application/json", "[1,2]"},
    };
    for (const fake::Reply &failure : failures) {
        SCOPED_TRACE(failure.body);
        // Captured by value so the reply outlives this loop iteration.
        s_service->handle(kMissionList, [failure](const fake::RecordedRequest &) { return failure; });
        const std::size_t before = requestCount(kMissionList);
        pullDown(list->patrolTableView());
        Ticker::advance(300);
        ASSERT_TRUE(waitForRequests(kMissionList, before + 1));
        ASSERT_TRUE(waitLoaded(list));
        EXPECT_EQ(shownNames(list), names("task", 3));
        EXPECT_FALSE(list->isShowingEmptyState());
        // Failures are silent: no alert, even for the one that carries a message.
        EXPECT_EQ(lastAlert(), "");
        EXPECT_FALSE(headerBusy(list));
    }
    // An empty day on a refresh empties the list and shows the overlay.
    s_service->handle(kMissionList, [](const fake::RecordedRequest &) {
        return fake::Reply{200, "application/json", R"({"status":0,"missionList":[]})"};
    });
    pullDown(list->patrolTableView());
    Ticker::advance(300);
    // Polls for the empty list, since an empty answer is what empties the rows and shows the
    // overlay.
    ASSERT_TRUE(spinUntil([&] { return list->lineArray().isEmpty(); }));
    EXPECT_TRUE(list->isShowingEmptyState());
}

TEST_F(TaskList, StateTextsAndColoursAreTheSameForBothKinds)
{
    const char *const states[] = {"0", "1", "2", "3", "4"};
    const char *const texts[] = {"未开始", "进行中", "正常", "异常", "漏检"};
    // States 3 and 4 share one colour; only their texts differ.
    const QColor colours[] = {VornColorHelper::colorForNormal(), VornColorHelper::colorForParkGreen(),
                              VornColorHelper::colorForBlack(), VornColorHelper::colorForSelect(),
                              VornColorHelper::colorForSelect()};
    for (unsigned kind : {2u, 1u}) {
        SCOPED_TRACE(kind);
        // Unlike tasksJson, act_start is a number, checked_count an int and point_count a string,
        // and no line_id is given.
        s_service->handle(kMissionList, [](const fake::RecordedRequest &) {
            QJsonArray list;
            for (int i = 0; i < 5; ++i)
                list.append(QJsonObject{{"id", QString::number(i)},
                                        {"line_name", "路线"},
                                        {"status", QString::number(i)},
                                        {"act_start", 0},
                                        {"act_end", 0},
                                        {"checked_count", i},
                                        {"point_count", "6"},
                                        {"start", "08:00"},
                                        {"end", "09:30"}});
            return fake::Reply{200, "application/json",
                               QJsonDocument(QJsonObject{{"status", 0}, {"missionList", list}}).toJson().toStdString()};
        });
        VornALLLineViewController *list = open(kind);
        ASSERT_EQ(list->lineArray().size(), 5);
        for (int row = 0; row < 5; ++row) {
            SCOPED_TRACE(states[row]);
            VornDevicePatrolLineTableViewCell *c = cell(list, row);
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(c->stateLook().text, texts[row]);
            EXPECT_EQ(c->stateLook().color, colours[row]);
            // The number counts from 1 by row position, so row 0 shows 任务1.
            EXPECT_EQ(c->numberText(), QStringLiteral("任务%1").arg(row + 1));
            // The counter is checked_count over point_count, e.g. row 2 shows 巡检数:2/6.
            EXPECT_EQ(c->counterText(), QStringLiteral("巡检数:%1/6").arg(row));
            EXPECT_EQ(c->plannedText(), "计划时间：08:00-09:30");
            EXPECT_TRUE(c->timeline().shown);
        }
        // Row 1 is in progress with an act_start of 0, so its actual time reads 未检测.
        EXPECT_EQ(cell(list, 1)->stateLook().actualTime, "实际时间：未检测");
        saveShot(m_window, QStringLiteral("patrol-task-states-%1").arg(kind));
        nav()->popToRootViewControllerAnimated(false);
        flushDeletes();
    }
}

// The card's hairline divider and the timeline between the rows are drawn at every width.
TEST_F(TaskList, TheDividerAndTheTimelineShowAtEveryWidth)
{
    s_service->handle(kMissionList, [](const fake::RecordedRequest &) {
        return fake::Reply{200, "application/json", tasksJson({"东区", "西区", "南区", "北区"})};
    });
    for (const QSizeF size : {QSizeF(320, 568), QSizeF(375, 667), QSizeF(414, 736)}) {
        SCOPED_TRACE(size.width());
        // ScreenSize holds the size for this loop body; the design scale is read after it takes
        // effect.
        ScreenSize screen(size);
        const double s = designScale();
        VornALLLineViewController *list = open(2);
        TableView *table = list->patrolTableView();
        ASSERT_EQ(table->numberOfRows(0), 4);
        table->setContentOffset({0, 0});
        // The table is grabbed once at offset 0; cell() scrolls, so the offset is reset before
        // each cell's geometry is read.
        const QImage drawn = table->grab().toImage();
        // A pixel ratio of 1 lets widget coordinates index the image's pixels directly.
        ASSERT_EQ(drawn.devicePixelRatio(), 1);
        const QColor line = VornColorHelper::colorForLine();
        const QColor grey(152, 152, 152);
        for (int row = 0; row < 3; ++row) {
            SCOPED_TRACE(row);
            VornDevicePatrolLineTableViewCell *c = cell(list, row);
            ASSERT_NE(c, nullptr);
            table->setContentOffset({0, 0});
            const QRect at = c->geometry();
            // The divider: one pixel column of the line colour down the card.
            const int dividerX = int(std::floor(c->cardFrame().left() + 75 * s));
            // The card frame is in cell coordinates, so the cell's top is added to reach table
            // coordinates.
            const int midY = at.top() + int(c->cardFrame().center().y());
            EXPECT_EQ(drawn.pixelColor(dividerX, midY), line) << "divider at x " << dividerX;
            // The timeline runs on through the pixel rows where one row meets the next.
            // The line's pixel column, found a little above the row's end.
            int timelineX = -1;
            // Looks within 2 pixels either side of 19.5 design points, 3 rows above the cell's
            // bottom, and stops at the first grey pixel.
            for (int x = int(19.5 * s) - 2; x <= int(19.5 * s) + 2 && timelineX < 0; ++x)
                if (drawn.pixelColor(x, at.bottom() - 3) == grey)
                    timelineX = x;
            ASSERT_GE(timelineX, 0) << "no timeline near x " << 19.5 * s;
            // Grey on both the row's last pixel row and the next row's first means the timeline
            // has no gap between rows.
            EXPECT_EQ(drawn.pixelColor(timelineX, at.bottom()), grey) << "last pixel row of row " << row;
            EXPECT_EQ(drawn.pixelColor(timelineX, at.bottom() + 1), grey) << "first pixel row of the next";
        }
        saveShot(m_window, QStringLiteral("patrol-task-lines-%1").arg(size.width()));
        nav()->popToRootViewControllerAnimated(false);
        flushDeletes();
    }
}

TEST_F(TaskList, RowHeightFollowsTheRouteNameWidth)
{
    const double s = designScale();
    QString over;
    // Grows a run of 区 until its measured width first exceeds 74 design points, so over is the
    // shortest such name and within, one character shorter, still fits on one line.
    while (TarnTool::widthForString(over, VornFontHelper::fontForSubTitle(), 20 * s) <= 74 * s)
        over += QStringLiteral("区");
    const QString within = over.left(over.size() - 1);
    s_service->handle(kMissionList, [within, over](const fake::RecordedRequest &) {
        return fake::Reply{200, "application/json", tasksJson({within, over, within})};
    });
    VornALLLineViewController *list = open(2);
    TableView *table = list->patrolTableView();
    ASSERT_EQ(table->numberOfRows(0), 3);
    // A name that wraps to two lines adds 20 design points to the row, the card and the icon's top
    // alike: 90 to 110, 75 to 95, 25 to 35.
    const double heights[] = {90 * s, 110 * s, 90 * s};
    const int lines[] = {1, 2, 1};
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        EXPECT_DOUBLE_EQ(table->rectForRow({0, row}).height(), heights[row]);
        VornDevicePatrolLineTableViewCell *c = cell(list, row);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->nameLines().size(), lines[row]);
        // Joining the lines gives back the whole name, so wrapping drops no characters.
        EXPECT_EQ(c->nameLines().join(""), row == 1 ? over : within);
        EXPECT_DOUBLE_EQ(c->cardFrame().height(), (row == 1 ? 95 : 75) * s);
        EXPECT_DOUBLE_EQ(c->iconFrame().top(), (row == 1 ? 35 : 25) * s);
    }
    // The section header's 20 x designScale above the first row.
    EXPECT_DOUBLE_EQ(table->rectForRow({0, 0}).top(), 20 * s);
    saveShot(m_window, "patrol-task-two-line-name");
}

TEST_F(TaskList, ARowOpensItsPointsAndTheHistoryButtonTheCalendar)
{
    for (unsigned kind : {2u, 1u}) {
        SCOPED_TRACE(kind);
        // Opened for a given day so the points screen can be checked to receive it.
        VornALLLineViewController *list = open(kind, "2024-03-05");
        // The new handler gives 4 tasks in state "1" with ids 40 to 43, loaded by the pull-down
        // below.
        s_service->handle(kMissionList, [](const fake::RecordedRequest &) {
            return fake::Reply{200, "application/json", tasksJson(names("task", 4), "1", 40)};
        });
        const std::size_t before = requestCount(kMissionList);
        pullDown(list->patrolTableView());
        Ticker::advance(300);
        ASSERT_TRUE(waitForRequests(kMissionList, before + 1));
        ASSERT_TRUE(waitLoaded(list));
        ASSERT_EQ(list->lineArray().size(), 4);

        tapRow(list, 2);
        auto *points = qobject_cast<VornDevicePatrolViewController *>(nav()->topViewController());
        ASSERT_NE(points, nullptr);
        // Row 2 holds the task with id "42" (40 plus 2), which arrives as plan_id.
        EXPECT_EQ(points->aLLLineModel().plan_id, "42");
        EXPECT_EQ(points->aLLLineModel().line_name, "task2");
        EXPECT_EQ(points->lineDetailType(), kind);
        EXPECT_EQ(points->index(), 2);
        EXPECT_EQ(points->currentTime(), "2024-03-05");
        nav()->popViewControllerAnimated(false);
        QCoreApplication::processEvents();
        // Coming back does not reload.
        const std::size_t loads = requestCount(kMissionList);
        Ticker::advance(1000);
        EXPECT_FALSE(list->pageState().isLoading());

        EXPECT_EQ(requestCount(kMissionList), loads);

        // A row that no longer exists opens nothing.
        list->didSelectRow(list->patrolTableView(), {0, 4});
        EXPECT_EQ(nav()->topViewController(), list);

        testsupport::LogCapture log;
        // The click pushes a calendar of the same kind and writes the button's title to the log.
        list->historyBtn()->click();
        auto *calendar = qobject_cast<VornHistoryCalendarViewController *>(nav()->topViewController());
        ASSERT_NE(calendar, nullptr);
        EXPECT_EQ(calendar->historyCalendarViewType(), kind);
        EXPECT_TRUE(log.has("历史记录"));
        nav()->popToRootViewControllerAnimated(false);
        flushDeletes();
    }
}

}
