/*
 * Tests the record-history list: its requests, paging, header and footer texts, row texts, and the
 * detail screen each row opens. The RecordHistory fixture pushes the list with a point id, kind
 * and come type, then triggers the first load with a header pull and waits for it to settle.
 * answerPages installs a handler that answers by the page field: page 0 and page 1 carry rows, and
 * any later page gets the no-more refusal. The row tests pin the clock with
 * Clock::setNowForTesting and reset it at the end, so that day names do not depend on the real
 * date.
 */
#include "PatrolTestSupport.h"

#include "patrol/VornDevicePatrolViewController.h"
#include "patrol/VornPatrolCheckRecordDetailViewController.h"
#include "patrol/VornProblemDetailViewController.h"
#include "patrol/VornRecordDetailViewController.h"
#include "patrol/VornRecordHistoryTableViewCell.h"
#include "patrol/VornRecordHistoryViewController.h"
#include "patrol/VornReportProblemViewController.h"
#include "ui/MoreDataView.h"
#include "ui/NavBarView.h"
#include "ui/TarnRefreshView.h"
#include "ui/ViewPlacement.h"
#include "ui/VornColorHelper.h"
#include "viewkit/LoadMoreFooter.h"
#include "viewkit/PlainButton.h"

#include <QJsonArray>
#include <QLabel>
#include <QTimeZone>

using namespace patroltest;

namespace {

// Every list request in this file goes to this endpoint, and the fake service counts requests by
// it.
const std::string kRecordHistory = "index.php/Home/Guardtour/recordHistory";

// Converts a wall-clock time in Shanghai to epoch seconds, so that the expected day texts do not
// depend on the zone of the machine.
qint64 shanghai(int y, int m, int d, int h, int min)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), QTimeZone("Asia/Shanghai")).toSecsSinceEpoch();
}

// mid and point_id are fixed, while plan_id and name get the id appended, so row order can be read
// back from the plan ids.
QJsonObject record(const QString &id, const QString &status, qint64 ctime = 1457229600, const QString &username = "")
{
    return QJsonObject{{"mid", "101"},
                       {"point_id", "301"},
                       {"plan_id", "P" + id},
                       {"status", status},
                       {"ctime", QString::number(ctime)},
                       {"name", "张伟" + id},
                       {"username", username}};
}

// A status-0 page answer; label and name fill the header, and list fills the rows.
fake::Reply page(const QString &label, const QString &name, const QJsonArray &list)
{
    const QJsonObject answer{
        {"status", 0},
        {"recordHistory", QJsonObject{{"pointinfo", QJsonObject{{"labelID", label}, {"name", name}}}, {"list", list}}}};
    return fake::Reply{200, "application/json", QJsonDocument(answer).toJson(QJsonDocument::Compact).toStdString()};
}

// Status 401 with a null recordHistory; the tests expect it to end paging with the no-more alert.
const fake::Reply kNoMore{200, "application/json", R"({"status":401,"msg":"暂无更多数据","recordHistory":null})"};

class RecordHistory : public PatrolScreenTest
{
protected:
    // The list loads on a header pull, not on push, hence runHeaderPull. EXPECT is used because
    // the function returns a value.
    VornRecordHistoryViewController *open(const QString &pointId = "301", unsigned kind = 1, int comeType = 1)
    {
        auto *list = push<VornRecordHistoryViewController>([&](VornRecordHistoryViewController *vc) {
            vc->setPoint_id(pointId);
            vc->setRecordHistoryViewType(kind);
            vc->setComeTypeInt(comeType);
        });
        runHeaderPull();
        EXPECT_TRUE(settle(list));
        return list;
    }
    // Waits for loading to end, then advances the ticker by 400 so that anything timed after the
    // answer can run. It returns only whether loading ended.
    bool settle(VornRecordHistoryViewController *list)
    {
        const bool done = spinUntil([&] { return !list->pageState().isLoading(); });
        Ticker::advance(400);
        return done;
    }
    // The pages of point 301: page 0 two rows, page 1 one, then no more.
    void answerPages()
    {
        // Page 1 uses a different label and name from page 0, which lets a test see the header
        // follow the latest answer.
        s_service->handle(kRecordHistory, [](const fake::RecordedRequest &r) {
            if (r.field("page") == "0")
                return page("SB-001", "1号楼消防水泵", QJsonArray{record("1", "0"), record("2", "1")});
            if (r.field("page") == "1")
                return page("SB-001b", "1号楼消防水泵(新)", QJsonArray{record("3", "2")});
            return kNoMore;
        });
    }
    static QStringList planIds(const VornRecordHistoryViewController *list)
    {
        QStringList ids;
        for (const auto &r : list->historyArray())
            ids << r.plan_id;
        return ids;
    }
};

// The first request carries only point_id, page 0, phonetype and appversion; unlike the detail
// request, it has no mid. A pull-up asks for page 1 and appends its rows. A pull-down asks for
// page 0 again and replaces all rows, which drops P3 and restores the page-0 header.
TEST_F(RecordHistory, RequestFieldsPagingAndPullDown)
{
    answerPages();
    VornRecordHistoryViewController *list = open();
    EXPECT_EQ(list->navBar()->labelTitle()->text(), "历史记录");
    ASSERT_EQ(requestCount(kRecordHistory), 1u);
    const fake::RecordedRequest first = lastRequest(kRecordHistory);
    EXPECT_EQ(
        first.fields,
        (std::map<std::string, std::string>{
            {"point_id", "301"}, {"page", "0"}, {"phonetype", "ios"}, {"appversion", first.field("appversion")}}));
    EXPECT_FALSE(first.hasField("mid"));
    EXPECT_EQ(planIds(list), (QStringList{"P1", "P2"}));
    EXPECT_EQ(list->page(), 0);
    EXPECT_EQ(list->historyTableView()->numberOfRows(0), 2);
    saveShot(m_window, "record-history");

    pullUp(list->historyTableView());
    ASSERT_TRUE(waitForRequests(kRecordHistory, 2));
    ASSERT_TRUE(settle(list));
    EXPECT_EQ(lastRequest(kRecordHistory).field("page"), "1");
    EXPECT_EQ(list->page(), 1);
    EXPECT_EQ(planIds(list), (QStringList{"P1", "P2", "P3"}));
    EXPECT_FALSE(list->moreView()->footer()->isLoading());
    // The header follows the latest answer.
    EXPECT_EQ(list->headerIdLabel()->text(), "当前设备ID：SB-001b");
    EXPECT_EQ(list->headerNameLabel()->text(), "当前设备名：1号楼消防水泵(新)");

    pullDown(list->historyTableView());
    Ticker::advance(300);
    ASSERT_TRUE(waitForRequests(kRecordHistory, 3));
    ASSERT_TRUE(settle(list));
    EXPECT_EQ(lastRequest(kRecordHistory).field("page"), "0");
    EXPECT_EQ(planIds(list), (QStringList{"P1", "P2"}));
    EXPECT_EQ(list->headerIdLabel()->text(), "当前设备ID：SB-001");
    EXPECT_EQ(list->refreshView()->state(), TarnRefreshView::Idle);
}

TEST_F(RecordHistory, AFailedPullUpKeepsTheRowsAndAsksForThatPageAgain)
{
    // The post-increment means only the first page-1 request sees zero and fails with a 500; every
    // later page-1 request succeeds.
    std::atomic<int> pageOneCalls{0};
    s_service->handle(kRecordHistory, [&pageOneCalls](const fake::RecordedRequest &r) {
        if (r.field("page") == "0")
            return page("SB-001", "水泵", QJsonArray{record("1", "0"), record("2", "0")});
        if (r.field("page") == "1" && pageOneCalls++ == 0)
            return fake::Reply{500, "text/plain", "down"};
        if (r.field("page") == "1")
            return page("SB-001", "水泵", QJsonArray{record("3", "0")});
        return kNoMore;
    });
    VornRecordHistoryViewController *list = open();

    struct Step
    {
        const char *page; // asked for, or nullptr when nothing is sent
        const char *alert;
        int rows;
    };
    // After a failure the page stays at 0, so the retry asks for page 1 again. Page 2 gets the
    // no-more refusal, and from then on a pull-up sends nothing but shows the alert again.
    const Step steps[] = {
        {"1", "提示/请求失败，请稍后重试/确定", 2}, // failed: rows kept
        {"1", "", 3},                               // the same page again
        {"2", "提示/暂无更多数据/确定", 3},         // the server has no more
        {nullptr, "提示/暂无更多数据/确定", 3},     // past the end: told again, nothing sent
    };
    for (const Step &st : steps) {
        SCOPED_TRACE(st.page ? st.page : "none");
        // Alerts are cleared before each step, so lastAlert reflects only that step.
        AlertService::instance().closeAllForTesting();
        const std::size_t before = requestCount(kRecordHistory);
        pullUp(list->historyTableView());
        if (st.page) {
            ASSERT_TRUE(waitForRequests(kRecordHistory, before + 1));
            ASSERT_TRUE(settle(list));
            EXPECT_EQ(lastRequest(kRecordHistory).field("page"), st.page);
        } else {
            QCoreApplication::processEvents();
            Ticker::advance(400);
            EXPECT_EQ(requestCount(kRecordHistory), before);
        }
        EXPECT_EQ(lastAlert(), st.alert);
        EXPECT_EQ(list->historyArray().size(), st.rows);
        EXPECT_FALSE(list->moreView()->footer()->isLoading()) << "the footer stops loading after every answer";
    }
}

// An empty, null or failed answer leaves "--" in both header labels, no footer note, and an alert.
// Any answer with rows shows the footer note, and an empty label or name is shown as "--".
TEST_F(RecordHistory, HeaderAndFooterNoteRules)
{
    struct Case
    {
        const char *name;
        fake::Reply reply;
        const char *id, *title, *footer, *alert;
    };
    const Case cases[] = {
        {"no records", kNoMore, "当前设备ID：--", "当前设备名：--", "", "提示/暂无更多数据/确定"},
        {"one row", page("XG-001", "1号楼大堂", QJsonArray{record("1", "0")}), "当前设备ID：XG-001",
         "当前设备名：1号楼大堂", "超过30条记录，暂时无法显示", ""},
        {"empty names", page("", "", QJsonArray{record("1", "0")}), "当前设备ID：--", "当前设备名：--",
         "超过30条记录，暂时无法显示", ""},
        {"null recordHistory", fake::Reply{200, "application/json", R"({"status":0,"recordHistory":null})"},
         "当前设备ID：--", "当前设备名：--", "", "提示/暂无更多数据/确定"},
        {"failed", fake::Reply{500, "text/plain", ""}, "当前设备ID：--", "当前设备名：--", "",
         "提示/请求失败，请稍后重试/确定"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AlertService::instance().closeAllForTesting();
        s_service->answer(kRecordHistory, c.reply);
        VornRecordHistoryViewController *list = open();
        EXPECT_EQ(list->headerIdLabel()->text(), c.id);
        EXPECT_EQ(list->headerNameLabel()->text(), c.title);
        EXPECT_EQ(list->footerNoteLabel()->text(), c.footer);
        EXPECT_EQ(lastAlert(), c.alert);
        nav()->popToRootViewControllerAnimated(false);
        flushDeletes();
    }
}

// Only a record from yesterday shows its clock time; every other day shows its weekday and
// month-day, including today and one week back. Status "0" uses the title colour, "1" and "2" the
// select colour, and anything else "--" in the normal colour. A non-empty username is added in
// parentheses after the name. The last two cases put the day boundary at Shanghai midnight.
TEST(RecordHistoryRow, DayTimeResultAndPersonTexts)
{
    struct Case
    {
        const char *name;
        QDateTime now;
        qint64 ctime;
        const char *status, *username;
        const char *day, *time, *result;
        QColor color;
        const char *person;
    };
    const QTimeZone sh("Asia/Shanghai");
    const QDateTime wednesday(QDate(2024, 3, 6), QTime(10, 0), sh);
    const QDateTime justAfterMidnight(QDate(2024, 3, 7), QTime(0, 10), sh);
    const Case cases[] = {
        {"yesterday evening", wednesday, shanghai(2024, 3, 5, 21, 5), "0", "", "昨天", "21:05", "检查完毕，一切正常",
         VornColorHelper::colorForTitle(), "巡检员：张伟1"},
        {"today", wednesday, shanghai(2024, 3, 6, 8, 0), "1", "老张", "周三", "03-06", "发现问题，需要上报",
         VornColorHelper::colorForSelect(), "巡检员：张伟1 (老张)"},
        {"two days back", wednesday, shanghai(2024, 3, 4, 9, 30), "2", "", "周一", "03-04", "无法检查，上报问题",
         VornColorHelper::colorForSelect(), "巡检员：张伟1"},
        {"a week back", wednesday, shanghai(2024, 2, 28, 9, 30), "7", "", "周三", "02-28", "--",
         VornColorHelper::colorForNormal(), "巡检员：张伟1"},
        // Across the day boundary: ten minutes after midnight, 23:50 is yesterday.
        {"23:50 seen at 00:10", justAfterMidnight, shanghai(2024, 3, 6, 23, 50), "0", "", "昨天", "23:50",
         "检查完毕，一切正常", VornColorHelper::colorForTitle(), "巡检员：张伟1"},
        {"00:05 seen at 00:10", justAfterMidnight, shanghai(2024, 3, 7, 0, 5), "0", "", "周四", "03-07",
         "检查完毕，一切正常", VornColorHelper::colorForTitle(), "巡检员：张伟1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Clock::setNowForTesting(c.now);
        const QJsonObject json = record("1", c.status, c.ctime, c.username);
        const auto model = JsonModel::fromJson<VornRecordHistoryListModel>(json);
        const VornRecordHistoryTableViewCell::Texts t = VornRecordHistoryTableViewCell::textsFor(model);
        EXPECT_EQ(t.day, c.day);
        EXPECT_EQ(t.time, c.time);
        EXPECT_EQ(t.result, c.result);
        EXPECT_EQ(t.resultColor, c.color);
        EXPECT_EQ(t.person, c.person);

        // A fresh cell shows "--" until refreshView fills tags 11 to 14 with the same texts that
        // textsFor returned.
        VornRecordHistoryTableViewCell cell;
        cell.resize(375, 76);
        EXPECT_EQ(cell.labelWithTag(11)->text(), "--");
        cell.refreshView(model, {0, 0});
        EXPECT_EQ(cell.labelWithTag(11)->text(), c.day);
        EXPECT_EQ(cell.labelWithTag(12)->text(), c.time);
        EXPECT_EQ(cell.labelWithTag(13)->text(), c.result);
        EXPECT_EQ(ViewPlacement::labelColor(cell.labelWithTag(13)), c.color);
        EXPECT_EQ(cell.labelWithTag(14)->text(), c.person);
    }
    // Resetting to an invalid QDateTime returns the clock to real time for later tests.
    Clock::setNowForTesting(QDateTime());
}

// Status "2" always opens the problem detail: its type is 1 for kind 1 and 2 for kinds 2 and 5.
// Other statuses open the inspection screen for kind 1 and the patrol screen for kind 2. The date
// comes from ctime, taken in Shanghai.
TEST(RecordHistoryRow, EachRowOpensItsDetail)
{
    struct Case
    {
        unsigned kind;
        const char *status;
        const char *screen;
        unsigned problemType;
    };
    const Case cases[] = {
        {1, "0", "VornRecordDetailViewController", 0},
        {1, "1", "VornRecordDetailViewController", 0},
        {1, "2", "VornProblemDetailViewController", 1},
        {2, "0", "VornPatrolCheckRecordDetailViewController", 0},
        {2, "1", "VornPatrolCheckRecordDetailViewController", 0},
        {2, "2", "VornProblemDetailViewController", 2},
        {5, "2", "VornProblemDetailViewController", 2},
    };
    // 2024-03-05 23:30 in Shanghai is still the 5th there, whatever the device's zone.
    const qint64 ctime = shanghai(2024, 3, 5, 23, 30);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.screen) + " " + c.status);
        const auto model = JsonModel::fromJson<VornRecordHistoryListModel>(record("9", c.status, ctime));
        // The detail is never pushed here, so the unique_ptr owns it and deletes it at the end of
        // each case.
        std::unique_ptr<ViewController> detail(VornRecordHistoryViewController::detailFor(model, c.kind));
        ASSERT_NE(detail, nullptr);
        EXPECT_STREQ(detail->metaObject()->className(), c.screen);
        auto *screen = qobject_cast<RecordDetailScreen *>(detail.get());
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->point_id(), "301");
        EXPECT_EQ(screen->plan_id(), "P9");
        EXPECT_EQ(screen->mid(), "101");
        EXPECT_EQ(screen->currentTime(), "2024-03-05");
        if (auto *problem = qobject_cast<VornProblemDetailViewController *>(detail.get())) {
            // A problem detail opened from the list always gets comeType 1.
            EXPECT_EQ(problem->comeTypeInt(), 1);
            EXPECT_EQ(problem->problemDetailViewType(), c.problemType);
        }
    }
}

TEST_F(RecordHistory, ATappedRowOpensItsDetail)
{
    answerPages();
    VornRecordHistoryViewController *list = open("301", 2);
    TableView *table = list->historyTableView();
    const QRectF row = table->rectForRow({0, 1});
    // The row rect is in content coordinates; subtracting the content offset turns it into the
    // viewport point the mouse events need.
    const QPointF at = row.center() - table->contentOffset();
    testsupport::mouse(table, QEvent::MouseButtonPress, at);
    testsupport::mouse(table, QEvent::MouseButtonRelease, at);
    auto *detail = qobject_cast<VornPatrolCheckRecordDetailViewController *>(nav()->topViewController());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->plan_id(), "P2");
    // Coming back does not reload the list.
    const std::size_t loads = requestCount(kRecordHistory);
    nav()->popViewControllerAnimated(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(nav()->topViewController(), list);
    EXPECT_EQ(requestCount(kRecordHistory), loads);
}

// comeType 1 goes back one step to the report screen, and comeType 2 skips to device patrol. With
// neither screen in the stack, back leaves the list on top.
TEST_F(RecordHistory, BackRoadsByComeType)
{
    answerPages();
    struct Case
    {
        int comeType;
        bool withReport;
        const char *lands;
    };
    const Case cases[] = {
        {1, true, "VornReportProblemViewController"},
        {2, true, "VornDevicePatrolViewController"},
        {1, false, "VornRecordHistoryViewController"}, // no listed screen: nothing happens
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lands);
        auto *points = new VornDevicePatrolViewController;
        auto *report = c.withReport ? new VornReportProblemViewController : nullptr;
        auto *list = new VornRecordHistoryViewController;
        list->setPoint_id("301");
        list->setComeTypeInt(c.comeType);
        list->setRecordHistoryViewType(1);
        QList<ViewController *> stack{m_root};
        if (c.withReport)
            stack << points << report;
        else
            delete points;
        stack << list;
        nav()->setViewControllers(stack);
        QCoreApplication::processEvents();
        runHeaderPull();
        settle(list);
        // Another tag is not the back button.
        PlainButton other;
        // A tag other than the back button's must not navigate.
        other.setTag(3);
        list->btnClick(&other);
        EXPECT_EQ(nav()->topViewController(), list);
        list->navBar()->btnLeft()->click();
        QCoreApplication::processEvents();
        EXPECT_STREQ(nav()->topViewController()->metaObject()->className(), c.lands);
        nav()->popToRootViewControllerAnimated(false);
        flushDeletes();
        AlertService::instance().closeAllForTesting();
    }
}

}
