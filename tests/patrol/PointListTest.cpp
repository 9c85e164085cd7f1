/*
 * UI tests of the patrol point list screen, run over the fake service. A test installs a
 * missionDetail answer with answer(), then opens VornDevicePatrolViewController with open(), which
 * drives the header pull and waits for one new request and for the progress overlay to close. It
 * then inspects the header view, the cells, or the screen that a tap or a check button pushes.
 * Between cases, tests pop to the root and call flushDeletes so views from an earlier case are
 * gone before the next lookup. Camera checks feed a still QR picture through CameraFeed, and
 * TearDown clears that feed.
 */
#include "PatrolTestSupport.h"

#include "CodePictures.h"
#include "device/CameraFeed.h"
#include "patrol/PatrolLook.h"
#include "patrol/VornDevicePatrolInfoView.h"
#include "patrol/VornDevicePatrolTableViewCell.h"
#include "patrol/VornDevicePatrolViewController.h"
#include "patrol/VornPatrolCheckRecordDetailViewController.h"
#include "patrol/VornProblemDetailViewController.h"
#include "patrol/VornRecordDetailViewController.h"
#include "patrol/VornScanTwoDimensionCodeViewController.h"
#include "ui/DesignScale.h"
#include "ui/ElidedLabel.h"
#include "ui/NavBarView.h"
#include "ui/TarnRefreshView.h"
#include "ui/TextRunsLabel.h"
#include "ui/UserInfoButton.h"
#include "ui/VornColorHelper.h"
#include "ui/VornNotDataView.h"
#include "viewkit/PlainButton.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimeZone>

using namespace patroltest;

namespace {

QString at1405()
{
    // The same fixed Shanghai moment as in the PatrolLook tests, so every checked point shows
    // 14:05.
    return QString::number(QDateTime(QDate(2024, 3, 5), QTime(14, 5), QTimeZone("Asia/Shanghai")).toSecsSinceEpoch());
}

// A "missionDetail" answer with one point per state.
std::string detailJson(const QStringList &states, const QJsonObject &header = {})
{
    // The point at index r gets id 200+r, which later tests expect back as point and device ids.
    QJsonArray points;
    for (int i = 0; i < states.size(); ++i) {
        QJsonObject p{{"id", QString::number(200 + i)}, {"status", states[i]}, {"ctime", at1405()}};
        // The point at index 1 gets no name, so its cell must show the dash.
        if (i != 1)
            p.insert("name", QStringLiteral("巡更点%1").arg(i));
        points.append(p);
    }
    // check_count is a string while point_count is a number; the header must accept both forms.
    QJsonObject answer{{"status", 0},        {"linename", "西区"}, {"plan_start", "10:00"},  {"plan_end", "11:00"},
                       {"check_count", "3"}, {"point_count", 10},  {"missiondetail", points}};
    // QJsonObject::insert replaces an existing key, so header entries override the defaults. A
    // Null value stays in the answer as null and does not remove the key.
    for (auto it = header.begin(); it != header.end(); ++it)
        answer.insert(it.key(), it.value());
    return QJsonDocument(answer).toJson(QJsonDocument::Compact).toStdString();
}

// plan_id and line_id are the values the request test expects to find as missionDetail form
// fields.
VornDevicePatrolALLLineModel task(const QString &status = "1")
{
    VornDevicePatrolALLLineModel t;
    t.plan_id = "2199990003";
    t.line_id = "L203";
    t.line_name = "西区";
    t.status = status;
    return t;
}

class PointList : public PatrolScreenTest
{
protected:
    void TearDown() override
    {
        // Clears the camera feed before the base teardown, so a QR still from one test never
        // reaches the next.
        CameraFeed::setFeedFile(QString());
        PatrolScreenTest::TearDown();
    }

    VornDevicePatrolViewController *open(unsigned kind, const QString &taskStatus = "1")
    {
        // Counting requests first makes the wait below require exactly one new missionDetail
        // request from this opening.
        const std::size_t before = requestCount(kMissionDetail);
        auto *list = push<VornDevicePatrolViewController>([&](VornDevicePatrolViewController *vc) {
            vc->setALLLineModel(task(taskStatus));
            vc->setLineDetailType(kind);
            // setIndex(2) produces the header's task number 3 that the header tests expect.
            vc->setIndex(2);
            vc->setCurrentTime("2024-03-05");
        });
        runHeaderPull();
        EXPECT_TRUE(waitForRequests(kMissionDetail, before + 1));
        EXPECT_TRUE(waitLoaded(list));
        return list;
    }

    bool waitLoaded(VornDevicePatrolViewController *list)
    {
        // The overlay closing marks the end of the load. The manual ticker then advances 400 so
        // timed header animations finish. The spin result is returned unchanged.
        const bool done = spinUntil([&] { return !overlayShown(list); });
        Ticker::advance(400);
        return done;
    }

    void answer(const std::string &json)
    {
        // The json is captured by value, so the handler keeps its own copy. Each call replaces the
        // earlier handler for missionDetail.
        s_service->handle(kMissionDetail, [json](const fake::RecordedRequest &) {
            return fake::Reply{200, "application/json", json};
        });
    }

    VornDevicePatrolTableViewCell *cell(VornDevicePatrolViewController *list, int row)
    {
        // Scrolls first so the row has a live cell. The cast yields null if that cell is not a
        // point cell.
        list->patrolTableView()->scrollToRow({0, row});
        return qobject_cast<VornDevicePatrolTableViewCell *>(list->patrolTableView()->cellForRow({0, row}));
    }

    VornDevicePatrolInfoView *header(VornDevicePatrolViewController *list)
    {
        list->patrolTableView()->setContentOffset({0, 0});
        // Without the flush, findChild could return a header left over from an earlier answer.
        flushDeletes(); // headers of earlier answers
        return list->patrolTableView()->findChild<VornDevicePatrolInfoView *>();
    }

    void tapRow(VornDevicePatrolViewController *list, int row)
    {
        TableView *table = list->patrolTableView();
        table->scrollToRow({0, row});
        // The point 60,10 inside the row is converted from content to view coordinates by
        // subtracting the scroll offset. A press and a release at the same point make one tap.
        const QPointF at = table->rectForRow({0, row}).topLeft() + QPointF(60, 10) - table->contentOffset();
        testsupport::mouse(table, QEvent::MouseButtonPress, at);
        testsupport::mouse(table, QEvent::MouseButtonRelease, at);
        QCoreApplication::processEvents();
    }

    // A camera feed of a QR picture, so the camera checks pass.
    void feedQrCode(const QString &label)
    {
        ASSERT_TRUE(m_dir.isValid());
        const QString path = m_dir.filePath(label + ".png");
        ASSERT_TRUE(CodePictures::onPage(CodePictures::qrCode(label, 6), {640, 480}, {200, 120}).save(path));
        CameraFeed::setFeedFile(path);
        // Confirms the feed is read as a still picture before any check relies on it.
        ASSERT_EQ(CameraFeed::kind(), CameraFeed::Kind::Still);
    }

    // Holds the generated QR pictures; they are removed with the fixture.
    QTemporaryDir m_dir;
};

TEST_F(PointList, RequestTitleAndHeaderByKind)
{
    struct Case
    {
        unsigned kind;
        const char *title;
    };
    // For both kinds: the title, the request fields (date from setCurrentTime and no mid field),
    // the header texts, and the position of the first row.
    for (const Case c : {Case{2, "巡更点分布表"}, Case{1, "巡检设备清单"}}) {
        SCOPED_TRACE(c.kind);
        answer(detailJson({"1", "0"}));
        // Clearing after the handler is installed makes lastRequest belong to this opening only.
        s_service->clearRequests();
        VornDevicePatrolViewController *list = open(c.kind);
        EXPECT_EQ(list->navBar()->labelTitle()->text(), c.title);
        const fake::RecordedRequest r = lastRequest(kMissionDetail);
        EXPECT_EQ(r.field("plan_id"), "2199990003");
        EXPECT_EQ(r.field("line_id"), "L203");
        EXPECT_EQ(r.field("date"), "2024-03-05");
        EXPECT_FALSE(r.hasField("mid"));

        VornDevicePatrolInfoView *info = header(list);
        ASSERT_NE(info, nullptr);
        // 2024-03-05 is a Tuesday; the weekday follows the date after two spaces.
        EXPECT_EQ(info->timeLabel()->text(), "2024-03-05  星期二");
        EXPECT_EQ(info->nameLabel()->text(), "任务3  西区");
        EXPECT_EQ(info->planLabel()->text(), "巡检数:3/10  计划时间:10:00-11:00");
        // Run 1 of the plan label is the count, in the select colour because 3 is below 10.
        EXPECT_EQ(info->planLabel()->runs().at(1).color, VornColorHelper::colorForSelect());
        // The first row starts 105 design units down, below the header.
        EXPECT_DOUBLE_EQ(list->patrolTableView()->rectForRow({0, 0}).top(), 105 * designScale());
        saveShot(m_window, QStringLiteral("patrol-point-list-%1").arg(c.kind));
        // Pops and flushes so the next case opens a fresh screen and finds a fresh header.
        nav()->popToRootViewControllerAnimated(false);
        flushDeletes();
    }
}

TEST_F(PointList, HeaderCountsAndMissingTexts)
{
    struct Case
    {
        QJsonObject header;
        const char *name, *plan;
        QColor count;
    };
    // The second case has a null check count, an empty point count, an empty line name and a null
    // plan start. The counts become "--/--", the name falls back to a default, and the plan range
    // reads "---11:00". Both count strings are empty, so the colour is normal.
    const Case cases[] = {
        {{{"check_count", "10"}, {"point_count", "10"}},
         "任务3  西区",
         "巡检数:10/10  计划时间:10:00-11:00",
         VornColorHelper::colorForNormal()},
        {{{"check_count", QJsonValue::Null}, {"point_count", ""}, {"linename", ""}, {"plan_start", QJsonValue::Null}},
         "任务3  路线名",
         "巡检数:--/--  计划时间:---11:00",
         VornColorHelper::colorForNormal()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.plan);
        answer(detailJson({"1"}, c.header));
        VornDevicePatrolViewController *list = open(2);
        VornDevicePatrolInfoView *info = header(list);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->nameLabel()->text(), c.name);
        EXPECT_EQ(info->planLabel()->text(), c.plan);
        EXPECT_EQ(info->planLabel()->runs().at(1).color, c.count);
        nav()->popToRootViewControllerAnimated(false);
        flushDeletes();
    }
}

// A task title too long for the header ends in "…" on the narrowest phone.
TEST_F(PointList, ALongTaskTitleEndsInAnEllipsis)
{
    // The narrowest listed phone; the guard sets the default screen again when the test ends.
    ScreenSize size({320, 568});
    const QString linename = QStringLiteral("东区一号楼至五号楼地下车库及设备机房夜间巡更路线");
    answer(detailJson({"1"}, {{"linename", linename}}));
    VornDevicePatrolViewController *list = open(2);
    VornDevicePatrolInfoView *info = header(list);
    ASSERT_NE(info, nullptr);
    // text() keeps the full title, while shownText() is what the elided label actually draws.
    auto *name = qobject_cast<ElidedLabel *>(info->nameLabel());
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "任务3  " + linename);
    EXPECT_TRUE(name->shownText().startsWith("任务3  东区")) << name->shownText().toStdString();
    EXPECT_TRUE(name->shownText().endsWith(u'…')) << name->shownText().toStdString();
    // The drawn text must fit the label's width in the label's own font.
    EXPECT_LE(QFontMetricsF(name->font()).horizontalAdvance(name->shownText()), name->width());
    saveShot(m_window, QStringLiteral("patrol-point-list-long-title-320"));
    nav()->popToRootViewControllerAnimated(false);
    flushDeletes();
}

TEST_F(PointList, PointStatesByKindWithTheirButtonsAndMarks)
{
    struct Case
    {
        unsigned kind;
        const char *taskStatus;
        QStringList texts;
        QList<bool> buttons;
        bool enabled;
    };
    const QString t = "14:05";
    // Rows hold statuses -1, 0, 1, 2 and 3. Only the status "0" row shows a button. Task status
    // "0" keeps every text but disables that button and switches every icon to the end icon.
    const Case cases[] = {
        {2,
         "1",
         {"漏巡", "待巡", "正常 " + t, "已巡 (上报问题) " + t, "已巡 (无法检查) " + t},
         {false, true, false, false, false},
         true},
        {1,
         "1",
         {"漏检", "待检", "正常 " + t, "已检 (上报问题) " + t, "已检 (无法检查) " + t},
         {false, true, false, false, false},
         true},
        {2,
         "0",
         {"漏巡", "待巡", "正常 " + t, "已巡 (上报问题) " + t, "已巡 (无法检查) " + t},
         {false, true, false, false, false},
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " task " + c.taskStatus);
        answer(detailJson({"-1", "0", "1", "2", "3"}));
        VornDevicePatrolViewController *list = open(c.kind, c.taskStatus);
        ASSERT_EQ(list->patrolArray().size(), 5);
        for (int row = 0; row < 5; ++row) {
            SCOPED_TRACE(row);
            VornDevicePatrolTableViewCell *cl = cell(list, row);
            ASSERT_NE(cl, nullptr);
            EXPECT_EQ(cl->stateLook().text, c.texts[row]);
            EXPECT_EQ(cl->checkButton()->isVisibleTo(cl), c.buttons[row]);
            // The button carries its row index as text, so the click handler can find its point.
            EXPECT_EQ(cl->checkButton()->strUserInfo(), QString::number(row));
            // Enabled state is checked only where the button is shown.
            if (c.buttons[row]) {
                EXPECT_EQ(cl->checkButton()->isEnabled(), c.enabled);
            }
            EXPECT_EQ(cl->nameText(), row == 1 ? "--" : QStringLiteral("巡更点%1").arg(row));
            // The start mark is on the first row only, and the end mark on the last row only;
            // every row of a multi-row list shows the timeline.
            EXPECT_EQ(cl->showsStart(), row == 0);
            EXPECT_EQ(cl->showsEnd(), row == 4);
            EXPECT_TRUE(cl->timeline().shown);
            if (QString(c.taskStatus) == "0") {
                EXPECT_EQ(cl->stateLook().icon, "Vorn_DevicePatrol_end");
            }
        }
        saveShot(m_window, QStringLiteral("patrol-point-states-%1-task%2").arg(c.kind).arg(c.taskStatus));
        nav()->popToRootViewControllerAnimated(false);
        flushDeletes();
    }

    // A single point: no line and no marks.
    answer(detailJson({"0"}));
    // With one point, the same screen shows no timeline and no start or end mark.
    VornDevicePatrolViewController *list = open(2);
    VornDevicePatrolTableViewCell *only = cell(list, 0);
    ASSERT_NE(only, nullptr);
    EXPECT_FALSE(only->timeline().shown);
    EXPECT_FALSE(only->showsStart());
    EXPECT_FALSE(only->showsEnd());
}

TEST_F(PointList, ReloadsOnEveryAppearanceButTheFirst)
{
    // The first appearance sends one request as the header's pull starts, and no more, even after
    // a thousand ticks. Each later return from a pushed screen reloads at once under the overlay,
    // without reopening the header.
    answer(detailJson({"0", "1"}));
    auto *list = push<VornDevicePatrolViewController>([](VornDevicePatrolViewController *vc) {
        vc->setALLLineModel(task());
        vc->setLineDetailType(2);
        vc->setCurrentTime("2024-03-05");
    });
    // The first appearance leaves the load to the header's pull, which sends
    // it as it starts.
    ASSERT_TRUE(waitForRequests(kMissionDetail, 1));
    EXPECT_EQ(list->refreshView()->state(), TarnRefreshView::Pulling);
    runHeaderPull();
    ASSERT_TRUE(waitLoaded(list));
    Ticker::advance(1000);
    QCoreApplication::processEvents();
    EXPECT_EQ(requestCount(kMissionDetail), 1u);

    for (std::size_t n = 2; n <= 3; ++n) {
        SCOPED_TRACE(n);
        nav()->pushViewController(new VornRecordDetailViewController, false);
        QCoreApplication::processEvents();
        // Pushing a screen alone sends nothing; the count is still from the previous load.
        EXPECT_EQ(requestCount(kMissionDetail), n - 1);
        nav()->popViewControllerAnimated(false);
        // At once, without the header's pull, with the progress overlay.
        EXPECT_TRUE(overlayShown(list));
        EXPECT_NE(list->refreshView()->state(), TarnRefreshView::Opening);
        ASSERT_TRUE(waitForRequests(kMissionDetail, n));
        ASSERT_TRUE(waitLoaded(list));
        EXPECT_EQ(requestCount(kMissionDetail), n);
    }
    // A new check shows after the reload.
    answer(detailJson({"1", "1"}));
    nav()->pushViewController(new VornRecordDetailViewController, false);
    nav()->popViewControllerAnimated(false);
    // Only row 0's status differs between the two answers, so reading "1" there proves the
    // reload's data is shown.
    ASSERT_TRUE(spinUntil([&] { return list->patrolArray().value(0).status == "1"; }));
}

TEST_F(PointList, AFailedLoadSaysSoAndKeepsThePoints)
{
    answer(detailJson({"0", "1"}));
    VornDevicePatrolViewController *list = open(2);
    ASSERT_EQ(list->patrolArray().size(), 2);
    struct Case
    {
        fake::Reply reply;
        const char *alert;
    };
    // A status-1 answer and an HTTP 503 each raise their own alert. Both keep the two loaded
    // points and never show the empty state.
    const Case cases[] = {
        {{200, "application/json", R"({"status":1,"msg":"任务不存在"})"}, "提示/暂无更多数据/确定"},
        {{503, "text/html", "busy"}, "提示/请求失败，请稍后重试/确定"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.alert);
        // Closing every alert first makes lastOpen refer only to this pull's alert.
        AlertService::instance().closeAllForTesting();
        s_service->handle(kMissionDetail, [c](const fake::RecordedRequest &) { return c.reply; });
        pullDown(list->patrolTableView());
        // Lets the pull-down start its request.
        Ticker::advance(300);
        ASSERT_TRUE(spinUntil([] { return AlertService::instance().lastOpen() != nullptr; }));
        EXPECT_EQ(lastAlert(), c.alert);
        EXPECT_EQ(list->patrolArray().size(), 2);
        EXPECT_FALSE(list->isShowingEmptyState());
        Ticker::advance(400); // the header closes
    }
    // A successful answer without points: an empty list and the overlay.
    AlertService::instance().closeAllForTesting();
    // A status-0 answer with no missiondetail empties the list and shows the empty view with the
    // patrol empty text, without any alert.
    answer(R"({"status":0,"linename":"西区"})");
    pullDown(list->patrolTableView());
    Ticker::advance(300);
    ASSERT_TRUE(spinUntil([&] { return list->patrolArray().isEmpty(); }));
    EXPECT_TRUE(list->isShowingEmptyState());
    EXPECT_EQ(list->findChild<VornNotDataView *>()->titleLabel()->text(), "暂无巡更任务");
    EXPECT_EQ(lastAlert(), "");
}

TEST_F(PointList, CheckOpensTheScannerOnlyWithACamera)
{
    // Rows 1 and 2 are status "0", so both show a check button; row 2 is the one clicked.
    answer(detailJson({"1", "0", "0"}));
    for (unsigned kind : {2u, 1u}) {
        SCOPED_TRACE(kind);
        VornDevicePatrolViewController *list = open(kind);
        CameraFeed::setFeedFile(QString());
        // Runs only on a machine without a rear camera. The click must alert, stay on the list,
        // and log the row index.
        if (!CameraFeed::hasRearCamera()) {
            testsupport::LogCapture log;
            cell(list, 2)->checkButton()->click();
            EXPECT_EQ(lastAlert(), "提示/没有摄像头或摄像头不可用/确定");
            EXPECT_EQ(nav()->topViewController(), list);
            EXPECT_TRUE(log.has("检查：2"));
            AlertService::instance().closeAllForTesting();
        }
        // With a QR feed the check passes. The scanner gets the task, the point with device id 202
        // (200 plus row 2), and the kind; the list keeps the same device model.
        feedQrCode("XG-003");
        cell(list, 2)->checkButton()->click();
        auto *scanner = qobject_cast<VornScanTwoDimensionCodeViewController *>(nav()->topViewController());
        ASSERT_NE(scanner, nullptr);
        EXPECT_EQ(scanner->aLLLineModel().plan_id, "2199990003");
        EXPECT_EQ(scanner->deviceModel().deviceId, "202");
        EXPECT_EQ(list->deviceModel().deviceId, "202");
        EXPECT_EQ(scanner->scanViewType(), kind);
        EXPECT_EQ(lastAlert(), "");
        nav()->popToRootViewControllerAnimated(false);
        flushDeletes();
    }
}

TEST_F(PointList, ATapOnACheckedPointOpensItsDetail)
{
    // Statuses -1 and 0 open nothing. Statuses 1 and 2 open a record detail that depends on the
    // kind, and status 3 opens the problem detail. Each detail gets id 200+row, the ctime day, and
    // mid 101 from the login record.
    answer(detailJson({"-1", "0", "1", "2", "3"}));
    const QString day = "2024-03-05"; // the point's own check day, from its ctime
    for (unsigned kind : {2u, 1u}) {
        SCOPED_TRACE(kind);
        VornDevicePatrolViewController *list = open(kind);
        // Indexed by row, matching the order of statuses in the answer above.
        const char *const opens[] = {
            nullptr, nullptr,
            kind == 1 ? "VornRecordDetailViewController" : "VornPatrolCheckRecordDetailViewController",
            kind == 1 ? "VornRecordDetailViewController" : "VornPatrolCheckRecordDetailViewController",
            "VornProblemDetailViewController"};
        for (int row = 0; row < 5; ++row) {
            SCOPED_TRACE(row);
            tapRow(list, row);
            ViewController *top = nav()->topViewController();
            if (!opens[row]) {
                EXPECT_EQ(top, list);
                continue;
            }
            ASSERT_NE(top, list);
            EXPECT_STREQ(top->metaObject()->className(), opens[row]);
            const QString point = QString::number(200 + row);
            if (auto *p = qobject_cast<VornProblemDetailViewController *>(top)) {
                EXPECT_EQ(p->point_id(), point);
                EXPECT_EQ(p->plan_id(), "2199990003");
                EXPECT_EQ(p->currentTime(), day);
                EXPECT_EQ(p->comeTypeInt(), 1);
                EXPECT_EQ(p->mid(), "101");
                EXPECT_EQ(p->problemDetailViewType(), kind);
            } else if (auto *r = qobject_cast<VornRecordDetailViewController *>(top)) {
                EXPECT_EQ(r->point_id(), point);
                EXPECT_EQ(r->plan_id(), "2199990003");
                EXPECT_EQ(r->currentTime(), day);
                EXPECT_EQ(r->mid(), "101");
            } else if (auto *pr = qobject_cast<VornPatrolCheckRecordDetailViewController *>(top)) {
                EXPECT_EQ(pr->point_id(), point);
                EXPECT_EQ(pr->currentTime(), day);
                EXPECT_EQ(pr->mid(), "101");
                EXPECT_EQ(pr->patrolCheckRecordDetailType(), 0);
            }
            nav()->popViewControllerAnimated(false);
            QCoreApplication::processEvents();
            // Returning to the list reloads it under the overlay, so the next tap waits for that
            // load to finish.
            ASSERT_TRUE(waitLoaded(list));
        }
        nav()->popToRootViewControllerAnimated(false);
        flushDeletes();
    }
}

}
