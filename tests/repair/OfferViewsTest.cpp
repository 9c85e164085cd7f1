/*
 * Tests the order-grab views: ApnsOneListPick, a card showing one open order, and
 * ApnsPickListView, a paged list of orders. The card tests feed OpenOrderModel values built from
 * JSON through the order helper. They check each label's text, visibility, height and frame, the
 * failure look, and that closing calls the delegate once and deletes the card. The list tests use
 * the PickList fixture, which fills a list with makeList and records chosen ids through Chooser.
 * They pull past the table's end to ask the fake repair-list endpoint for the next page.
 */
#include "RepairHomeTestSupport.h"

#include "core/JsonModel.h"
#include "device/Resources.h"
#include "repair/ApnsOneListPick.h"
#include "repair/ApnsPickListView.h"
#include "repair/RepairLook.h"
#include "ui/FrameQuick.h"
#include "ui/MoreDataView.h"
#include "ui/TarnTool.h"
#include "viewkit/ImageView.h"
#include "viewkit/LoadMoreFooter.h"
#include "viewkit/PlainButton.h"

#include <QJsonArray>
#include <QLabel>

using namespace repairtest;

namespace {

OpenOrderModel order(const QJsonObject &json)
{
    return JsonModel::fromJson<OpenOrderModel>(json);
}

const QString kLongText =
    QStringLiteral("阳光花园6栋3单元1203室，进小区北门右转第二个路口，楼下有蓝色自行车棚，按门铃没人应请打电话");

// The grab card's lines for each kind of order.
TEST(GrabCard, FillsFromOneOrder)
{
    // The clock is fixed so the formatted appointment time is stable; it is reset at the end of
    // the test.
    Clock::setNowForTesting(QDateTime(QDate(2024, 3, 5), QTime(1, 0), Qt::UTC));
    const double due = QDateTime(QDate(2024, 3, 5), QTime(6, 30), Qt::UTC).toSecsSinceEpoch();
    struct Case
    {
        const char *what;
        QJsonObject json;
        QString title;
        QString time;
        QString address;
        bool addressShown;
        // Expected heights: long text grows the residence address or the public time label to 60.
        // Otherwise the time label sits at 30, a residence address at 30 and a hidden address at
        // 20.
        double timeHeight;
        double addressHeight;
    };
    // Types 1 and "1" read as a residence, titled 个人住宅- plus bxname, with an address line. Any
    // other type reads as a public area, with the content in the time label and the address
    // hidden. An ordertime of due + 0.9 still shows the text for due.
    const Case cases[] = {
        {"residence",
         {{"id", "1"}, {"type", 1}, {"bxname", "灯不亮"}, {"ordertime", due + 0.9}, {"serviceadd", "2栋101"}},
         "个人住宅-灯不亮",
         "预约时间：" + TarnTool::timeToString(due),
         "2栋101",
         true,
         30,
         30},
        {"residence, time as text",
         {{"type", "1"}, {"bxname", "x"}, {"ordertime", QString::number(due, 'f', 0)}},
         "个人住宅-x",
         "预约时间：" + TarnTool::timeToString(due),
         "",
         true,
         30,
         30},
        {"residence with nulls",
         {{"type", 1}, {"bxname", QJsonValue()}, {"ordertime", QJsonValue()}, {"serviceadd", QJsonValue()}},
         "",
         "",
         "",
         true,
         30,
         30},
        {"long address",
         {{"type", 1}, {"bxname", "x"}, {"serviceadd", kLongText}},
         "个人住宅-x",
         "",
         kLongText,
         true,
         30,
         60},
        {"public area",
         {{"type", 2}, {"bxname", "x"}, {"content", "电梯门关不上"}},
         "公共区域",
         "电梯门关不上",
         "",
         false,
         30,
         20},
        {"another type reads as public", {{"type", 5}, {"content", "路灯"}}, "公共区域", "路灯", "", false, 30, 20},
        {"long description",
         {{"type", 2}, {"content", kLongText + kLongText}},
         "公共区域",
         kLongText + kLongText,
         "",
         false,
         60,
         20},
        {"markup stays text", {{"type", 2}, {"content", "<b>x</b>"}}, "公共区域", "<b>x</b>", "", false, 30, 20},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh host and card for each case, so no text or size carries over from the previous
        // order.
        QWidget host;
        auto *card = new ApnsOneListPick(QRectF(0, 237, 375, 280), &host);
        card->refreshViewAfterGetList(order(c.json));
        card->showFailure(false);
        host.show();
        EXPECT_EQ(card->labelProj()->text(), c.title);
        EXPECT_EQ(card->labelTime()->text(), c.time);
        EXPECT_EQ(card->labelAdress()->text(), c.address);
        EXPECT_EQ(card->labelAdress()->isVisible(), c.addressShown);
        EXPECT_EQ(card->labelAddressCaption()->isVisible(), c.addressShown);
        EXPECT_DOUBLE_EQ(FrameQuick::height(card->labelTime()), c.timeHeight);
        EXPECT_DOUBLE_EQ(FrameQuick::height(card->labelAdress()), c.addressHeight);
        // Plain text format keeps markup from the order, such as <b>x</b>, shown literally.
        EXPECT_EQ(card->labelTime()->textFormat(), Qt::PlainText);
        EXPECT_FALSE(card->labelFail()->isVisible());
    }
    Clock::setNowForTesting(QDateTime());
}

TEST(GrabCard, LayoutFailureLookAndClose)
{
    struct Watcher : ApnsOneListPickDelegate
    {
        int removed = 0;
        void refreshViewAfterRemove() override { ++removed; }
    } watcher;
    QWidget host;
    auto *card = new ApnsOneListPick(QRectF(0, 237, 375, 280), &host);
    card->setDelegate(&watcher);
    host.show();
    EXPECT_EQ(FrameQuick::frame(card->listView()), QRectF(10, 26, 355, 250));
    EXPECT_EQ(FrameQuick::frame(card->labelTime()), QRectF(15, 115, 325, 30));
    EXPECT_EQ(FrameQuick::frame(card->labelAddressCaption()), QRectF(15, 160, 90, 30));
    EXPECT_EQ(FrameQuick::frame(card->labelAdress()), QRectF(105, 155, 235, 20));
    EXPECT_EQ(FrameQuick::frame(card->closeButton()), QRectF(340, 6, 45, 45));
    EXPECT_EQ(card->labelFail()->text(), QStringLiteral("抢单失败"));
    EXPECT_EQ(card->labelFailTips()->text(), QStringLiteral("订单已被别人抢走"));
    EXPECT_FALSE(card->backImage()->image().isNull());

    // The failure look hides the order lines, shows the failure labels and swaps the background
    // for the PickList_Fail@2x image, compared by cache key.
    card->showFailure(true);
    EXPECT_FALSE(card->labelProj()->isVisible());
    EXPECT_TRUE(card->labelFail()->isVisible());
    EXPECT_EQ(card->backImage()->image().cacheKey(), Resources::image(QStringLiteral("PickList_Fail@2x")).cacheKey());

    QPointer<ApnsOneListPick> guard(card);
    // Closing calls refreshViewAfterRemove exactly once and deletes the card later, so the
    // QPointer turns null after flushDeletes.
    QTest::mouseClick(card->closeButton(), Qt::LeftButton);
    EXPECT_EQ(watcher.removed, 1);
    flushDeletes();
    EXPECT_TRUE(guard.isNull());
}

// A delegate that is gone is never called.
TEST(GrabCard, GoneDelegateIsNotCalled)
{
    QWidget host;
    auto *card = new ApnsOneListPick(QRectF(0, 0, 375, 280), &host);
    auto *screen = new OwnersRepairViewController;
    card->setDelegate(screen);
    // Deleting the delegate clears the card's delegate pointer, so the btnClick that follows runs
    // without one.
    delete screen;
    EXPECT_EQ(card->delegate(), nullptr);
    card->btnClick();
    flushDeletes();
}

class PickList : public RepairScreenTest
{
protected:
    struct Chooser : ApnsPickListViewDelegate
    {
        QStringList chosen;
        void chooseWhichList(const OpenOrderModel &o) override { chosen.append(o.id); }
    };

    // All rows are residence orders with ids from 100 upward and titles 项目0, 项目1 and so on. The
    // list is parented to m_root.
    ApnsPickListView *makeList(int firstPageRows)
    {
        QList<OpenOrderModel> rows;
        for (int i = 0; i < firstPageRows; ++i)
            rows.append(
                order({{"id", QString::number(100 + i)}, {"type", 1}, {"bxname", "项目" + QString::number(i)}}));
        auto *list = new ApnsPickListView(QRectF(0, 213, 375, 324), m_root);
        list->setDelegate(&m_chooser);
        list->setListDic(rows);
        list->show();
        return list;
    }
    // Scrolled to the end and pulled up past it, then let go.
    static void pullUp(ScrollView *table)
    {
        // Drags 200 pixels upward from the bottom of the content, which makes the footer ask for
        // the next page.
        table->setContentOffset({0, table->maxOffset().y()});
        table->beginDrag({100, 200});
        table->dragTo({100, 0});
        table->endDrag();
    }
    bool pageAnswered(ApnsPickListView *list)
    {
        return spinUntil([&] { return !list->pageState().isLoading(); });
    }
    Chooser m_chooser;
};

TEST_F(PickList, PagesAppendAndAFailedPageIsAskedForAgain)
{
    ApnsPickListView *list = makeList(5);
    EXPECT_EQ(list->listFrame(), QRectF(0, 213, 375, 324));
    EXPECT_EQ(FrameQuick::frame(list->closeButton()), QRectF(345, 0, 25, 25));
    EXPECT_EQ(FrameQuick::frame(list->tableViewTemp()), QRectF(2, 50, 350, 264));
    EXPECT_EQ(list->labelTitle()->text(), QStringLiteral("维修单"));
    EXPECT_EQ(list->tableViewTemp()->numberOfRows(0), 5);
    EXPECT_DOUBLE_EQ(list->tableViewTemp()->rectForRow({0, 1}).height(), 88);

    struct Step
    {
        const char *what;
        fake::Reply reply;
        std::string pageAsked;
        int rowsAfter;
    };
    // A failed page (500) adds no rows and leaves the page number where it was, so the next pull
    // asks for page 2 again. A 401 with a null list marks the end.
    const Step steps[] = {
        {"page 1 brings two", {200, "application/json", listOf(residence("201") + "," + residence("202"))}, "1", 7},
        {"page 2 fails on the way", {500, "text/plain", ""}, "2", 7},
        {"page 2 again", {200, "application/json", listOf(residence("203"))}, "2", 8},
        {"page 3 is the end", {200, "application/json", R"({"status":401,"list":null})"}, "3", 8},
    };
    std::size_t sent = 0;
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        s_service->answer(kRepairList, s.reply);
        pullUp(list->tableViewTemp());
        ASSERT_TRUE(waitFor(kRepairList, ++sent));
        ASSERT_TRUE(pageAnswered(list));
        const auto request = s_service->requestsTo(kRepairList).back();
        EXPECT_EQ(request.field("page"), s.pageAsked);
        EXPECT_EQ(request.field("mid"), "101");
        EXPECT_EQ(request.field("eid"), "8");
        EXPECT_EQ(list->mutableArray().size(), s.rowsAfter);
        EXPECT_EQ(list->tableViewTemp()->numberOfRows(0), s.rowsAfter);
        EXPECT_FALSE(list->moreView()->footer()->isLoading());
    }
    // The first five rows are ids 100 to 104, so page 1's rows start at index 5 and page 2's 203
    // lands at index 7.
    EXPECT_EQ(list->mutableArray().at(5).id, QStringLiteral("201"));
    EXPECT_EQ(list->mutableArray().at(7).id, QStringLiteral("203"));
    // After the end the footer asks for nothing more.
    pullUp(list->tableViewTemp());
    QCoreApplication::processEvents();
    EXPECT_EQ(requestCount(kRepairList), sent);
    EXPECT_FALSE(list->moreView()->footer()->isLoading());
}

TEST_F(PickList, RowsChoosingAndClosing)
{
    ApnsPickListView *list = makeList(0);
    Clock::setNowForTesting(QDateTime(QDate(2024, 3, 5), QTime(1, 0), Qt::UTC));
    const QList<OpenOrderModel> rows{
        order({{"id", "1"}, {"type", 1}, {"bxname", "灯不亮"}, {"ordertime", 1709620200}, {"serviceadd", "2栋101"}}),
        order({{"id", "2"}, {"type", 2}, {"content", kLongText}}),
        order({{"id", "3"}, {"type", 1}, {"bxname", QJsonValue()}, {"serviceadd", QJsonValue()}}),
    };
    list->setListDic(rows);
    TableView *table = list->tableViewTemp();
    // Collects the texts of the labels tagged 200 to 202 in tag order, writing (hidden) for any
    // label not visible within its cell.
    auto labels = [&](int row) {
        TableViewCell *cell = table->cellForRow({0, row});
        QStringList texts;
        for (int tag = 200; tag <= 202; ++tag)
            for (QLabel *l : cell->findChildren<QLabel *>())
                if (l->property("tag").toInt() == tag)
                    texts.append(l->isVisibleTo(cell) ? l->text() : QStringLiteral("(hidden)"));
        return texts;
    };
    EXPECT_EQ(labels(0),
              (QStringList{"个人住宅-灯不亮", "预约时间：" + TarnTool::timeToString(1709620200), "服务地址：2栋101"}));
    // A public order shows 公区报修 as its title, its content on the second line and no address.
    EXPECT_EQ(labels(1), (QStringList{"公区报修", kLongText, "(hidden)"}));
    EXPECT_EQ(labels(2), (QStringList{"", "", ""}));

    // Rows reused for other orders show only their own texts.
    list->setListDic({rows[2], rows[1], rows[0]});
    // Row 0 now holds the order with null fields and must show empty labels, not texts left from
    // the order it showed before.
    EXPECT_EQ(labels(0), (QStringList{"", "", ""}));
    EXPECT_EQ(labels(2).at(2), QStringLiteral("服务地址：2栋101"));

    // After the reorder, row 1 holds the order with id 2, which the delegate records.
    list->didSelectRow(table, {0, 1});
    EXPECT_EQ(m_chooser.chosen, QStringList{"2"});
    QPointer<ApnsPickListView> guard(list);
    QTest::mouseClick(list->closeButton(), Qt::LeftButton);
    flushDeletes();
    EXPECT_TRUE(guard.isNull());
    Clock::setNowForTesting(QDateTime());
}

// A page that comes after the list was closed touches nothing.
TEST_F(PickList, PageAfterCloseIsDropped)
{
    ApnsPickListView *list = makeList(5);
    // The reply is queued before the pull-up so the page 1 request gets it. The list is closed as
    // soon as that request is seen.
    s_service->answer(kRepairList, fake::Reply{200, "application/json", listOf(residence("301")), 150});
    pullUp(list->tableViewTemp());
    ASSERT_TRUE(waitFor(kRepairList, 1));
    list->btnClick();
    flushDeletes();
    // Waits up to 60000 ms for every request in flight to finish, so the answer arrives after the
    // list is gone.
    ASSERT_TRUE(spinUntil([] { return ZepHttpRequest::requestsOnTheirWay() == 0; }, 60000))
        << "the late page did not come";
}

}
