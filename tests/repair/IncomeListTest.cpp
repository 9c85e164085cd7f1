/*
 * Drives CheckMoreViewController, the income list, against a fake service that answers the seeMore
 * endpoint. It checks the request fields, the exact-decimal total label, row order, paging, and
 * how refusals and transport failures are shown. The row and page helpers build answer JSON in the
 * service's shape. open pushes the screen, runs its header pull and waits for the first page, and
 * waitLoaded follows every later pull. Answers are queued with answerSequence or answer before the
 * pull that uses them, so the order of queueing and pulling decides which reply each request gets.
 */
#include "OrdersTestSupport.h"

#include "repair/CheckMoreTableViewCell.h"
#include "repair/CheckMoreViewController.h"
#include "ui/MoreDataView.h"
#include "ui/NavBarView.h"
#include "ui/VornNotDataView.h"
#include "ui/VornNotNetwork.h"
#include "viewkit/LoadMoreFooter.h"
#include "viewkit/PlainButton.h"
#include "viewkit/TableView.h"

using namespace orderstest;

namespace {

QJsonObject row(const char *name, qint64 endtime, const QJsonValue &price)
{
    return {{"typename", name}, {"endtime", endtime}, {"price", price}};
}
QJsonObject page(const QJsonValue &money, const QJsonArray &rows)
{
    return {{"status", 0}, {"msg", ""}, {"money", money}, {"list", rows}};
}

class IncomeList : public OrdersScreenTest
{
protected:
    CheckMoreViewController *open()
    {
        auto *income = push<CheckMoreViewController>([](CheckMoreViewController *) {});
        runHeaderPull();
        EXPECT_TRUE(waitLoaded(income));
        return income;
    }
    bool waitLoaded(CheckMoreViewController *income)
    {
        // Spins until the page state stops loading, then advances the Ticker by 400 ms whatever
        // the outcome. The returned flag only reports whether loading ended.
        const bool done = spinUntil([&] { return !income->pageState().isLoading(); });
        Ticker::advance(400);
        return done;
    }
    static QStringList names(const CheckMoreViewController *income)
    {
        QStringList out;
        for (const VornIncomeModel &m : income->rows())
            out << m.typeName.value;
        return out;
    }
    static bool noNetworkShown(const CheckMoreViewController *income)
    {
        // Searches only direct children, and an overlay counts only while it is visible, so a
        // hidden leftover overlay does not count as shown.
        for (VornNotNetwork *o : income->findChildren<VornNotNetwork *>(QString(), Qt::FindDirectChildrenOnly))
            if (o->isVisible())
                return true;
        return false;
    }
};

TEST_F(IncomeList, TheSampleIncomeNewestFirstAcrossPages)
{
    CheckMoreViewController *income = open();
    fake::RecordedRequest r = lastRequest(kSeeMore);
    EXPECT_EQ(r.path, "/index.php/Repair/seeMore");
    EXPECT_EQ(r.field("mid"), "101");
    EXPECT_EQ(r.field("page"), "0");
    // The sample's total, exactly: a float would show ...2.53.
    EXPECT_EQ(income->labelIncome()->text(), "152033.79");
    EXPECT_EQ(income->rows().size(), 6);
    // Reads each row's endtime as an integer, so the list can be compared with a copy sorted
    // newest first.
    auto endtimes = [&] {
        QList<qint64> out;
        for (const VornIncomeModel &m : income->rows())
            out << m.endtime.value.toLongLong();
        return out;
    };
    QList<qint64> sorted = endtimes();
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    EXPECT_EQ(endtimes(), sorted);
    saveShot(window(), "income-list");

    // A pull-up asks for page 1. The merged twelve rows must still be newest first, not the first
    // page followed by the second.
    pullUp(income->tableView());
    ASSERT_TRUE(waitLoaded(income));
    EXPECT_EQ(lastRequest(kSeeMore).field("page"), "1");
    EXPECT_EQ(income->rows().size(), 12);
    sorted = endtimes();
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    EXPECT_EQ(endtimes(), sorted) << "a second page's newer rows go above the first page's";
}

TEST_F(IncomeList, TotalsAndRowsAsExactDecimals)
{
    struct Case
    {
        const char *name;
        QJsonValue money; // Undefined: the key is missing
        const char *total;
    } cases[] = {
        {"1234.5", 1234.5, "1234.50"},
        {"text", "131072.35", "131072.35"},
        {"large number", 16777217.13, "16777217.13"},
        {"null keeps", QJsonValue::Null, "16777217.13"},
        {"missing", QJsonValue::Undefined, "0.00"},
        {"junk", "abc", "0.00"},
    };
    // One reply per case, served in order: the first goes to open and each later one to a
    // pull-down. Every answer carries the same three rows with endtimes 100, 300 and 200, so the
    // list reads 门窗, 管道, 水电.
    std::vector<fake::Reply> replies;
    for (const Case &c : cases) {
        QJsonObject answer =
            page(c.money, {row("水电", 100, "35"), row("门窗", 300, 12.345), row("管道", 200, QJsonValue::Null)});
        // The missing case drops the money key outright.
        if (c.money.isUndefined())
            answer.remove("money");
        replies.push_back(jsonReply(answer));
    }
    s_service->answerSequence(kSeeMore, replies);
    CheckMoreViewController *income = open();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        if (i > 0) {
            pullDown(income->tableView());
            Ticker::advance(300);
            ASSERT_TRUE(waitLoaded(income));
        }
        // A null money keeps the previous case's total (16777217.13), while a missing key or text
        // that is no number shows 0.00.
        EXPECT_EQ(income->labelIncome()->text(), QString::fromUtf8(cases[i].total));
        EXPECT_EQ(names(income), QStringList({"门窗", "管道", "水电"}));
    }
    // Rows: "+" and two decimals; a null price keeps the initial text.
    TableView *table = income->tableView();
    QStringList prices;
    // Prices per displayed row: 12.345 rounds to +12.35, the null price keeps the placeholder
    // text, and the text "35" shows as +35.00.
    for (int s = 0; s < 3; ++s)
        prices << static_cast<CheckMoreTableViewCell *>(table->cellForRow({s, 0}))->priceLabel()->text();
    EXPECT_EQ(prices, QStringList({"+12.35", "+ --.--", "+35.00"}));
    const CheckMoreTableViewCell::Row empty = CheckMoreTableViewCell::rowFor(VornIncomeModel{});
    EXPECT_EQ(empty.typeName, "--");
    EXPECT_EQ(empty.time, "--");
    EXPECT_EQ(empty.price, "+ --.--");
}

TEST_F(IncomeList, NoMoreOrdersRefusalsAndTransportFailures)
{
    // A 401 on page 0 that carries money 50 leaves the total at 0.00, shows its msg as a toast and
    // shows the empty-data view.
    s_service->answerSequence(kSeeMore, {jsonReply({{"status", 401}, {"msg", "没有更多订单了"}, {"money", 50}})});
    CheckMoreViewController *income = open();
    EXPECT_EQ(income->labelIncome()->text(), "0.00") << "nothing kept yet";
    EXPECT_EQ(toasts(nav()), QStringList{"没有更多订单了"});
    EXPECT_TRUE(VornNotDataView::isShown(income));
    saveShot(window(), "income-empty");

    // Rows, then a pull-up answered 401: rows stay, the total is shown again.
    s_service->answerSequence(
        kSeeMore, {jsonReply(page("80.00", {row("水电", 100, "35")})), jsonReply({{"status", 401}, {"msg", ""}})});
    pullDown(income->tableView());
    Ticker::advance(300);
    ASSERT_TRUE(waitLoaded(income));
    EXPECT_FALSE(VornNotDataView::isShown(income));
    // The clock moves 2100 ms and deletions are flushed before the pull-up, so toasts() afterwards
    // holds a single entry. The 401 with an empty msg still shows the fixed no-more text.
    Ticker::advance(2100);
    flushDeletes();
    pullUp(income->tableView());
    ASSERT_TRUE(waitLoaded(income));
    EXPECT_EQ(names(income), QStringList({"水电"}));
    EXPECT_EQ(income->labelIncome()->text(), "80.00");
    EXPECT_EQ(toasts(nav()), QStringList{"没有更多订单了"});
    EXPECT_FALSE(income->moreView()->footer()->isLoading());

    // Another status: the alert with its "msg".
    s_service->answer(kSeeMore, jsonReply({{"status", 3}, {"msg", "参数错误"}}));
    pullDown(income->tableView());
    Ticker::advance(300);
    ASSERT_TRUE(waitLoaded(income));
    EXPECT_EQ(alerts(), "提示/参数错误/确定");
    EXPECT_TRUE(income->rows().isEmpty()) << "a refused page 0 empties the list";
    AlertService::instance().closeAllForTesting();

    // The service gone: the no-network overlay over the rows, which stay.
    s_service->answer(kSeeMore, jsonReply(page("80.00", {row("水电", 100, "35")})));
    pullDown(income->tableView());
    Ticker::advance(300);
    ASSERT_TRUE(waitLoaded(income));
    // A 500 with a plain-text body brings up the no-network overlay. The rows from the previous
    // answer stay under it and the header spinner stops.
    s_service->answer(kSeeMore, fake::Reply{500, "text/plain", ""});
    pullDown(income->tableView());
    Ticker::advance(300);
    ASSERT_TRUE(waitLoaded(income));
    EXPECT_TRUE(noNetworkShown(income));
    EXPECT_EQ(names(income), QStringList({"水电"}));
    EXPECT_FALSE(headerBusy(income->refreshView()));
    saveShot(window(), "income-no-network");

    // Its button reloads page 0 and goes.
    s_service->answer(kSeeMore, jsonReply(page("90.00", {row("门窗", 100, "45")})));
    const std::size_t before = requestCount(kSeeMore);
    VornNotNetwork *overlay = income->findChild<VornNotNetwork *>();
    ASSERT_NE(overlay, nullptr);
    // Clicking the overlay button starts a header pull, which runHeaderPull completes. The test
    // then waits for one more seeMore request before checking that page 0 was asked and the
    // overlay is gone.
    overlay->button()->click();
    runHeaderPull();
    ASSERT_TRUE(waitForRequests(kSeeMore, before + 1));
    ASSERT_TRUE(waitLoaded(income));
    flushDeletes();
    EXPECT_FALSE(noNetworkShown(income));
    EXPECT_EQ(lastRequest(kSeeMore).field("page"), "0");
    EXPECT_EQ(names(income), QStringList({"门窗"}));
    EXPECT_EQ(income->labelIncome()->text(), "90.00");
}

// The end of the income can move: each pull-up asks again and says so again;
// an empty later page adds no rows but its total counts.
TEST_F(IncomeList, EveryPullUpAsksAgainAndAnEmptyPageKeepsItsTotal)
{
    // Three answers in order: one row with 80.00, an empty page with 95.00, then a 401 that
    // carries money 99.
    s_service->answerSequence(kSeeMore,
                              {jsonReply(page("80.00", {row("水电", 100, "35")})), jsonReply(page("95.00", {})),
                               jsonReply({{"status", 401}, {"msg", ""}, {"money", 99}})});
    CheckMoreViewController *income = open();
    EXPECT_EQ(income->labelIncome()->text(), "80.00");

    pullUp(income->tableView());
    ASSERT_TRUE(waitLoaded(income));
    EXPECT_EQ(lastRequest(kSeeMore).field("page"), "1");
    EXPECT_EQ(income->labelIncome()->text(), "95.00");
    EXPECT_EQ(names(income), QStringList({"水电"}));

    // The empty page added no rows, so each pull-up asks for page 1 again, and the 401's money
    // never replaces the 95.00 of the last status-0 page.
    for (int pull = 0; pull < 2; ++pull) {
        SCOPED_TRACE(pull);
        Ticker::advance(2100);
        flushDeletes();
        const std::size_t before = requestCount(kSeeMore);
        pullUp(income->tableView());
        ASSERT_TRUE(waitForRequests(kSeeMore, before + 1)) << "the pull-up asks again";
        ASSERT_TRUE(waitLoaded(income));
        EXPECT_EQ(lastRequest(kSeeMore).field("page"), "1") << "the page after the last rows";
        EXPECT_EQ(toasts(nav()), QStringList{"没有更多订单了"});
        EXPECT_EQ(income->labelIncome()->text(), "95.00") << "the total of the last page with status 0";
        EXPECT_FALSE(income->moreView()->footer()->isLoading());
    }
}

}
