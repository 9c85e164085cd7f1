/*
 * Drives the worker's order-list screen against the fake service and checks both what it asks for
 * and what it shows. Most tests push the list controller, let the header pull start the first
 * load, and wait until tab 0 stops loading before they read rows, requests or footers. The helpers
 * build order records and list answers in the myorder JSON shape, so a test can script the
 * endpoint with its own rows or failures. The remaining tests call the handler and the row cell
 * directly, with no screen, to pin down parsing, row texts, heights and how a reused cell behaves.
 */
#include "OrdersTestSupport.h"

#include "core/ZepHttpRequest.h"
#include "device/NotificationCenter.h"
#include "repair/MyListOrderViewController.h"
#include "repair/MyListViewController.h"
#include "repair/VornListDetailViewController.h"
#include "repair/VornMyListHandler.h"
#include "repair/VornMyOrderListTableViewCell.h"
#include "ui/ChangeView.h"
#include "ui/DesignScale.h"
#include "ui/MoreDataView.h"
#include "ui/NavBarView.h"
#include "ui/VornColorHelper.h"
#include "viewkit/LoadMoreFooter.h"
#include "viewkit/PlainButton.h"
#include "viewkit/TableView.h"

#include <atomic>

using namespace orderstest;

namespace {

// Builds one order record in the myorder answer shape. The serviceadd and bxname fields end with
// the id, so id "77" gives a bxname ending in "77" and rows can be told apart by their text;
// status defaults to "0".
QJsonObject order(const QString &id, const QString &type, const QString &status = "0")
{
    return {{"id", id},         {"type", type},      {"ordertime", "1419840000"}, {"serviceadd", "地址" + id},
            {"status", status}, {"ser_status", "1"}, {"bxname", "项目" + id}};
}
// Wraps rows in a successful list answer: status 0, an empty msg, and the rows under "list".
QJsonObject listAnswer(const QJsonArray &rows)
{
    return {{"status", 0}, {"msg", ""}, {"list", rows}};
}
// Makes n records of one type, with ids made of prefix plus 0..n-1. For example, orders("a", 3)
// gives a0, a1 and a2, and n of 0 gives an empty array.
QJsonArray orders(const QString &prefix, int n, const QString &type = "1")
{
    QJsonArray rows;
    for (int i = 0; i < n; ++i)
        rows.append(order(prefix + QString::number(i), type));
    return rows;
}

// Adds screen-level helpers to OrdersScreenTest. Each waiting helper spins the event loop and also
// advances the Ticker, because view time is manual here and does not move on its own.
class OrderLists : public OrdersScreenTest
{
protected:
    // Pushes the list screen and runs the header pull that starts its first load. If tab 0 does
    // not finish, the test fails without stopping; the returned controller lives on the navigation
    // stack.
    MyListViewController *open()
    {
        auto *list = push<MyListViewController>([](MyListViewController *) {});
        runHeaderPull();
        EXPECT_TRUE(waitLoaded(list->tabs().at(0)));
        return list;
    }
    // Spins until the page stops loading, then moves view time 400 ms so the page can settle. The
    // advance happens whatever the outcome, and the return value only says whether loading ended
    // within spinUntil's wait.
    bool waitLoaded(MyListOrderViewController *page)
    {
        const bool done = spinUntil([&] { return !page->pageState().isLoading(); });
        Ticker::advance(400);
        return done;
    }
    // Collects the strId of each loaded model in list order, giving a compact picture of what a
    // tab holds.
    static QStringList ids(const MyListOrderViewController *page)
    {
        QStringList out;
        for (const VornMyListModel &m : page->myListArray())
            out << m.strId;
        return out;
    }
    // True while the load-more footer is still in its loading state. A pull-up that has ended,
    // even with a failure, must leave this false.
    static bool footerBusy(const MyListOrderViewController *page) { return page->moreView()->footer()->isLoading(); }
    // Taps the tab's button as a user would, runs the header pull, and waits for that tab. This
    // way the tab's request has been sent and answered before the caller counts requests.
    void showTab(MyListViewController *list, int index)
    {
        list->changeView()->btnClick(list->changeView()->arrBtnTitle().at(index));
        runHeaderPull();
        waitLoaded(list->tabs().at(index));
    }
};

TEST_F(OrderLists, OpeningLoadsTheFirstTabAndEachTabItsOwnTypeWhenShown)
{
    MyListViewController *list = open();
    EXPECT_EQ(list->navBar()->labelTitle()->text(), "我的订单");
    QStringList titles;
    for (PlainButton *b : list->changeView()->arrBtnTitle())
        titles << b->title();
    EXPECT_EQ(titles, QStringList({"待服务", "已完成", "已取消"}));

    // Only the first tab asked; the others wait for a type.
    ASSERT_EQ(requestCount(kMyOrder), 1u);
    // The request carries mid 101 from loginRecord, type 1 for the first tab, page 0 and phonetype
    // ios; the recorded path has a leading slash that kMyOrder lacks.
    fake::RecordedRequest r = lastRequest(kMyOrder);
    EXPECT_EQ(r.path, "/index.php/Repair/myorder");
    EXPECT_EQ(r.field("mid"), "101");
    EXPECT_EQ(r.field("type"), "1");
    EXPECT_EQ(r.field("page"), "0");
    EXPECT_EQ(r.field("phonetype"), "ios");
    // No answer was scripted, so the six rows come from the sample orders. Tab 1 is still empty
    // because it has not been shown.
    EXPECT_EQ(ids(list->tabs().at(0)).size(), 6);
    EXPECT_TRUE(list->tabs().at(1)->myListArray().isEmpty());
    saveShot(window(), "orders-tab-1");

    // Each step gives the tab to show, the type its request must carry, and the first id expected
    // in that tab. The last two steps both show tab 0, and the second of them finds tab 0 already
    // shown.
    struct Step
    {
        int tab;
        const char *type;
        const char *firstId;
    } steps[] = {{1, "2", "2001"}, {2, "3", "3001"}, {0, "1", "1001"}, {0, "1", "1001"}};
    for (const Step &s : steps) {
        SCOPED_TRACE(s.tab);
        // Counting before each step proves that each tap adds exactly one myorder request.
        const std::size_t before = requestCount(kMyOrder);
        showTab(list, s.tab);
        // A tap on the shown tab reloads it as well.
        ASSERT_EQ(requestCount(kMyOrder), before + 1);
        EXPECT_EQ(lastRequest(kMyOrder).field("type"), s.type);
        EXPECT_EQ(lastRequest(kMyOrder).field("page"), "0");
        // The controller's current type follows the shown tab; for example, tab 2 gives "3".
        EXPECT_EQ(list->strOrderType(), s.type);
        EXPECT_EQ(list->shownTab(), list->tabs().at(s.tab));
        EXPECT_EQ(ids(list->tabs().at(s.tab)).value(0), s.firstId);
        saveShot(window(), QStringLiteral("orders-tab-%1").arg(s.tab + 1));
    }
}

TEST_F(OrderLists, PagesAppendAndTheEndKeepsTheRows)
{
    MyListViewController *list = open();
    MyListOrderViewController *page = list->tabs().at(0);
    ASSERT_EQ(ids(page).size(), 6);

    pullUp(page->tableView());
    ASSERT_TRUE(waitLoaded(page));
    // Pages count from 0, so the first pull-up asks for page 1. The first three ids staying at the
    // front shows the new rows were appended, not put in front or swapped in.
    EXPECT_EQ(lastRequest(kMyOrder).field("page"), "1");
    EXPECT_EQ(ids(page).size(), 9);
    EXPECT_EQ(ids(page).mid(0, 3), QStringList({"1001", "1002", "1003"}));

    // Page 2 is refused (401): rows stay, the footer ends, no text.
    pullUp(page->tableView());
    ASSERT_TRUE(waitLoaded(page));
    EXPECT_EQ(lastRequest(kMyOrder).field("page"), "2");
    EXPECT_EQ(ids(page).size(), 9);
    EXPECT_FALSE(footerBusy(page));
    EXPECT_EQ(alerts(), "");

    // A pull-down starts over from page 0.
    pullDown(page->tableView());
    // View time is manual, so the pull-down's animation moves on only when the test advances it.
    Ticker::advance(300);
    ASSERT_TRUE(waitLoaded(page));
    EXPECT_EQ(lastRequest(kMyOrder).field("page"), "0");
    // Back to 6 rows: a page-0 answer replaces the 9 rows held instead of adding to them.
    EXPECT_EQ(ids(page).size(), 6);
}

TEST_F(OrderLists, AStalePageZeroIsDroppedAndAFailureEndsLoadingKeepingTheRows)
{
    // The first page-0 answer is slow, the next one fast: the slow one
    // arrives last and must not add its rows again.
    auto calls = std::make_shared<std::atomic<int>>(0);
    // The counter sits in a shared_ptr captured by value, so the handler owns its own reference.
    // The atomic keeps the count right if handler calls overlap.
    s_service->handle(kMyOrder, [calls](const fake::RecordedRequest &) {
        const int n = (*calls)++;
        if (n == 0)
            return jsonReply(listAnswer(orders("a", 3)));
        if (n == 1)
            return jsonReply(listAnswer(orders("slow", 4)), 500);
        return jsonReply(listAnswer(orders("fresh", 2)));
    });
    MyListViewController *list = open();
    MyListOrderViewController *page = list->tabs().at(0);
    ASSERT_EQ(ids(page), QStringList({"a0", "a1", "a2"}));

    // Captures log lines only from this point, so the message checked below can come only from the
    // reloads.
    testsupport::LogCapture log;
    // The cancelled-order notification loads page 0 as the header's pull
    // starts; a second one, once the first load has reached the service,
    // loads it again.
    NotificationCenter::defaultCenter().post(MyListOrderViewController::kNotification);
    // Two requests so far: the opening load and the first reload. The second post waits for this,
    // so the slow request is surely the older of the two reloads.
    ASSERT_TRUE(waitForRequests(kMyOrder, 2));
    runHeaderPull();
    NotificationCenter::defaultCenter().post(MyListOrderViewController::kNotification);
    ASSERT_TRUE(waitForRequests(kMyOrder, 3));
    runHeaderPull();
    // This log line is how the page reports that it dropped the slow page-0 answer because a newer
    // request had already gone out.
    ASSERT_TRUE(spinUntil([&] { return log.any("myorder: the answer for page 0 came after a newer request"); }));
    // On a loaded machine the fast answer may come after the slow one.
    ASSERT_TRUE(spinUntil([] { return ZepHttpRequest::requestsOnTheirWay() == 0; })) << "the fresh page did not come";
    Ticker::advance(400);
    // Only the two fresh rows remain, with nothing left from the slow answer or the earlier a*
    // rows.
    EXPECT_EQ(ids(page), QStringList({"fresh0", "fresh1"}));
    EXPECT_FALSE(headerBusy(page->refreshView()));

    // The service gone: header and footer end, the rows stay, nothing is said.
    s_service->handle(kMyOrder, [](const fake::RecordedRequest &) { return fake::Reply{500, "text/plain", "down"}; });
    // Both directions run against the same failing service, pull-down first. Each must end both
    // busy indicators and keep the two rows.
    for (const bool up : {false, true}) {
        SCOPED_TRACE(up ? "pull-up" : "pull-down");
        if (up)
            pullUp(page->tableView());
        else
            pullDown(page->tableView());
        Ticker::advance(300);
        ASSERT_TRUE(waitLoaded(page));
        EXPECT_EQ(ids(page), QStringList({"fresh0", "fresh1"}));
        EXPECT_FALSE(headerBusy(page->refreshView()));
        EXPECT_FALSE(footerBusy(page));
        EXPECT_EQ(alerts(), "");
    }
}

TEST_F(OrderLists, HandlerAnswersBecomeRecordsOrTheNoMoreDataError)
{
    // Each case pairs a reply with either a row count or an expected error domain. The 401 case
    // and the malformed answers expect the same domain text, while a transport failure expects a
    // different one.
    struct Case
    {
        const char *name;
        fake::Reply reply;
        int rows; // -1: the error
        const char *error;
    } cases[] = {
        {"list", jsonReply(listAnswer(orders("x", 2))), 2, ""},
        {"empty list", jsonReply(listAnswer({})), 0, ""},
        {"status 401", jsonReply({{"status", 401}, {"msg", "暂无更多数据"}, {"list", QJsonValue::Null}}), -1,
         "暂无更多数据"},
        {"no list", jsonReply({{"status", 0}}), -1, "暂无更多数据"},
        {"list not an array", jsonReply({{"status", 0}, {"list", "x"}}), -1, "暂无更多数据"},
        {"not JSON", fake::Reply{200, "application/json", "[1,2]"}, -1, "暂无更多数据"},
        {"server error", fake::Reply{500, "text/plain", "x"}, -1, "请求失败，请稍后重试"},
    };
    // The service answer is replaced before each call, so each case sees only its own reply.
    // lastRequest then shows that the handler's two arguments went out as the type and page
    // fields.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        s_service->answer(kMyOrder, c.reply);
        // got stays empty until the callback runs. Waiting on has_value makes a handler that never
        // calls back fail the assert instead of hanging.
        std::optional<HandlerResult<QList<VornMyListModel>>> got;
        VornMyListHandler::loadDataMyListForFinish("2", "3",
                                                   [&](const HandlerResult<QList<VornMyListModel>> &r) { got = r; });
        ASSERT_TRUE(spinUntil([&] { return got.has_value(); }));
        EXPECT_EQ(lastRequest(kMyOrder).field("type"), "2");
        EXPECT_EQ(lastRequest(kMyOrder).field("page"), "3");
        if (c.rows >= 0) {
            ASSERT_TRUE(std::holds_alternative<QList<VornMyListModel>>(*got));
            EXPECT_EQ(std::get<QList<VornMyListModel>>(*got).size(), c.rows);
        } else {
            ASSERT_TRUE(std::holds_alternative<HandlerError>(*got));
            EXPECT_EQ(std::get<HandlerError>(*got).domain, QString::fromUtf8(c.error));
            // Every error case carries code 401, including the transport failure.
            EXPECT_EQ(std::get<HandlerError>(*got).code, 401);
        }
    }
    // The record's fields, the id renamed.
    s_service->answer(kMyOrder, jsonReply(listAnswer({order("77", "2", "1")})));
    std::optional<HandlerResult<QList<VornMyListModel>>> got;
    VornMyListHandler::loadDataMyListForFinish("1", "0",
                                               [&](const HandlerResult<QList<VornMyListModel>> &r) { got = r; });
    ASSERT_TRUE(spinUntil([&] { return got.has_value(); }));
    const VornMyListModel m = std::get<QList<VornMyListModel>>(*got).at(0);
    EXPECT_EQ(m.strId, "77");
    EXPECT_EQ(m.type, "2");
    EXPECT_EQ(m.status, "1");
    EXPECT_EQ(m.bxname, "项目77");
    EXPECT_EQ(m.serviceadd, "地址77");
    EXPECT_EQ(m.ordertime, "1419840000");
}

TEST_F(OrderLists, RowTextsByKindAndReplyState)
{
    // Expected sizes are design units times this scale, so the cases hold on any screen width.
    const double s = designScale();
    // Type 1 has detail lines and is 130 units high, and type 2 hides them and is 56 units high.
    // Unknown type 9 gets an empty kind and zero height, yet keeps its detail lines. Status "0"
    // and an empty status give the same reply text, "1" gives another, and "2" gives the dash.
    struct Case
    {
        const char *type;
        const char *status;
        const char *kind;
        const char *reply;
        bool detail;
        double height;
    } cases[] = {
        {"1", "0", "个人住宅", "未回复", true, 130 * s},
        {"1", "1", "个人住宅", "已回复", true, 130 * s},
        {"2", "2", "公共区域", "--", false, 56 * s},
        {"2", "", "公共区域", "未回复", false, 56 * s},
        {"9", "1", "", "已回复", true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.type) + "/" + c.status);
        VornMyListModel m;
        m.strId = "5";
        m.type = c.type;
        m.status = c.status;
        m.bxname = "水管";
        m.serviceadd = "3栋";
        // 29 December 2014, 16:00 in Shanghai: the calendar year, not the week's.
        m.ordertime = "1419840000";
        const VornMyOrderListTableViewCell::Row row = VornMyOrderListTableViewCell::rowFor(m);
        // Joins a line's runs. Each line is a label run followed by a value run in a different
        // colour, and the text check ignores that split.
        auto text = [](const QList<TextRunsLabel::Run> &runs) {
            QString t;
            for (const auto &r : runs)
                t += r.text;
            return t;
        };
        EXPECT_EQ(text(row.lines[0]), "订单编号：5");
        EXPECT_EQ(text(row.lines[1]), "维修类型：" + QString::fromUtf8(c.kind));
        EXPECT_EQ(text(row.lines[2]), "维修项目：水管");
        EXPECT_EQ(text(row.lines[3]), "预约时间：2014-12-29 16:00");
        EXPECT_EQ(text(row.lines[4]), "服务地址：3栋");
        EXPECT_EQ(row.lines[0].at(0).color, VornColorHelper::colorForNormal());
        EXPECT_EQ(row.lines[0].at(1).color, VornColorHelper::colorForBlack());
        EXPECT_EQ(row.reply, QString::fromUtf8(c.reply));
        EXPECT_EQ(row.detailLines, c.detail);
        EXPECT_DOUBLE_EQ(VornMyOrderListTableViewCell::heightFor(m), c.height);
        // A row without detail lines is 56 units high and holds a 55-unit card.
        if (!c.detail) {
            // The type line whole, and below it the margin above the first line.
            EXPECT_DOUBLE_EQ(row.cardHeight, 55 * s);
        }
    }
}

TEST_F(OrderLists, AReusedRowShowsNothingOfTheOrderBefore)
{
    VornMyOrderListTableViewCell cell;
    // A fresh cell shows placeholder texts before any refresh. The dash in the reply line is also
    // what a status without a known text gets, as status 7 shows below.
    EXPECT_EQ(cell.lineText(VornMyOrderListTableViewCell::kTagAppointment), "预约时间：明天 14:00-17:00");
    EXPECT_EQ(cell.lineText(VornMyOrderListTableViewCell::kTagReply), "--");

    // full has an item, an address and a time, while bare has none of these and has unknown type 9
    // and status 7. publicArea is type 2 with no item name.
    VornMyListModel full = JsonModel::fromJson<VornMyListModel>(order("1", "1", "1"));
    VornMyListModel bare;
    bare.strId = "2";
    bare.type = "9";
    bare.status = "7";
    VornMyListModel publicArea = JsonModel::fromJson<VornMyListModel>(order("3", "2", "0"));
    publicArea.bxname.clear();

    cell.refreshView(full);
    EXPECT_EQ(cell.lineText(VornMyOrderListTableViewCell::kTagItem), "维修项目：项目1");
    cell.refreshView(bare);
    // full's item, address and appointment texts each contain a 1, so any of these lines that
    // still contains a 1 after bare's refresh would be text left over from full.
    for (int tag :
         {int(VornMyOrderListTableViewCell::kTagType), int(VornMyOrderListTableViewCell::kTagItem),
          int(VornMyOrderListTableViewCell::kTagAppointment), int(VornMyOrderListTableViewCell::kTagAddress)}) {
        SCOPED_TRACE(tag);
        EXPECT_FALSE(cell.lineText(tag).contains("1")) << cell.lineText(tag).toStdString();
    }
    EXPECT_EQ(cell.lineText(VornMyOrderListTableViewCell::kTagReply), "--");

    cell.refreshView(publicArea);
    // The item line is hidden for a public-area order without an item, yet the card must stay tall
    // enough for the type line.
    EXPECT_FALSE(cell.viewWithTag(VornMyOrderListTableViewCell::kTagItem)->isVisibleTo(&cell));
    const QWidget *typeLine = cell.viewWithTag(VornMyOrderListTableViewCell::kTagType);
    EXPECT_GE(cell.card()->height(), typeLine->y() + typeLine->height()) << "the type line is not cut";
    // Refreshing with full afterwards must show the hidden lines again and give the reply text for
    // status 1.
    cell.refreshView(full);
    EXPECT_TRUE(cell.viewWithTag(VornMyOrderListTableViewCell::kTagItem)->isVisibleTo(&cell));
    EXPECT_TRUE(cell.viewWithTag(VornMyOrderListTableViewCell::kTagAddress)->isVisibleTo(&cell));
    EXPECT_EQ(cell.lineText(VornMyOrderListTableViewCell::kTagReply), "已回复");
}

TEST_F(OrderLists, AnOrderOfAnotherKindTakesNoRoomAndNoRowIsDrawnForIt)
{
    s_service->answer(kMyOrder, jsonReply(listAnswer({order("a", "1"), order("odd", "7"), order("b", "2"),
                                                      order("c", "1"), order("d", "2")})));
    MyListViewController *list = open();
    MyListOrderViewController *page = list->tabs().at(0);
    TableView *table = page->tableView();
    ASSERT_EQ(ids(page).size(), 5);
    // The order at index 1 is the type-7 order, and it takes zero height.
    EXPECT_EQ(table->rectForRow({1, 0}).height(), 0);
    // The row after it starts right below the header that follows.
    EXPECT_DOUBLE_EQ(table->rectForRow({2, 0}).top(), table->rectForRow({1, 0}).bottom() + 1);
    // No cell is made for the zero-height row, so no visible cell can show that order.
    EXPECT_EQ(table->cellForRow({1, 0}), nullptr);
    QStringList shown;
    for (TableViewCell *c : table->visibleCells())
        shown << static_cast<VornMyOrderListTableViewCell *>(c)->model().strId;
    EXPECT_FALSE(shown.contains("odd"));
    EXPECT_TRUE(shown.contains("b"));
    saveShot(window(), "orders-odd-kind");
}

TEST_F(OrderLists, TheNotificationReloadsEveryPageUntilTheBackButton)
{
    MyListViewController *list = open();
    showTab(list, 1);
    showTab(list, 2);
    // Requests made before the notification are skipped, so only the reloads are counted.
    const std::size_t before = requestCount(kMyOrder);
    NotificationCenter::defaultCenter().post(MyListOrderViewController::kNotification);
    runHeaderPull();
    for (MyListOrderViewController *page : list->tabs())
        ASSERT_TRUE(waitLoaded(page));
    QStringList types;
    for (const auto &r : s_service->requestsTo(kMyOrder))
        types << QString::fromStdString(r.field("type") + ":" + r.field("page"));
    // Duplicates are removed so the check covers which type:page pairs were asked for, not how
    // often. Sorting makes it independent of which tab loads first.
    types = types.mid(int(before));
    types.removeDuplicates();
    types.sort();
    EXPECT_EQ(types, QStringList({"1:0", "2:0", "3:0"}));

    // The back button must remove every observer the list registered, so a later post reaches
    // none; processEvents first lets queued work from the click run.
    list->navBar()->btnLeft()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(NotificationCenter::defaultCenter().observerCount(MyListOrderViewController::kNotification), 0);
}

TEST_F(OrderLists, ARowOpensItsOrderDetail)
{
    MyListViewController *list = open();
    TableView *table = list->tabs().at(0)->tableView();
    // rectForRow is taken in content coordinates, and the scroll offset is subtracted to get the
    // point in the table's own coordinates for the mouse events.
    const QPointF at = table->rectForRow({1, 0}).center() - table->contentOffset();
    testsupport::mouse(table, QEvent::MouseButtonPress, at);
    testsupport::mouse(table, QEvent::MouseButtonRelease, at);
    QCoreApplication::processEvents();
    auto *detail = qobject_cast<VornListDetailViewController *>(nav()->topViewController());
    ASSERT_NE(detail, nullptr);
    // Row 1 is the second type-1 sample order, so the detail opens with its id and its status "0".
    EXPECT_EQ(detail->listID(), "1002");
    EXPECT_EQ(detail->listStatus(), "0");
}

}
