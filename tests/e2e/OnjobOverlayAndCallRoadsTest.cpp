#include "RealTimeApp.h"

#include "desk/OnjobPersonnelLook.h"
#include "desk/VornMapAnnotation.h"
#include "desk/VornMapAnnotationViewCell.h"
#include "desk/VornOnjobPersonnelTableViewCell.h"
#include "desk/VornOnjobPersonnelViewController.h"
#include "device/MapTileSource.h"
#include "ui/MoreDataView.h"
#include "ui/TarnRefreshView.h"
#include "ui/VornNotDataView.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/LoadMoreFooter.h"
#include "viewkit/MapView.h"
#include "viewkit/TableView.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>

// The on-duty staff's empty-list overlay against answers that bring rows
// (the list shown before the first answer, a pull on the empty list), and
// numbers the dialer refuses, from a row and from a card; at the three
// phone widths, in real time.
using namespace realtime;

namespace {

const std::string kUserList = "index.php/Home/Managenew/get_user_list";

// The sample estate's centre, and a staff member so many metres north of it.
constexpr double kLat = 31.2231;
constexpr double kLng = 121.445;
QJsonObject staff(const char *id, const char *name, const char *phone, double northMetres)
{
    return {{"id", id},
            {"name", name},
            {"job", "保安"},
            {"phone", phone},
            {"picurl", ""},
            {"lat", QString::number(kLat + northMetres / 111319.49, 'f', 6)},
            {"lng", QString::number(kLng, 'f', 6)}};
}

fake::Reply rows(int delayMs = 0)
{
    // 张伟 is the signed-in member: placed last, the map ends around him.
    const QJsonArray data{staff("103", "吴磊", "转 8021", 260), staff("104", "钱坤", "13800138000\n\x1b[2J", -260),
                          staff("101", "张伟", "13812345678", 0)};
    fake::Reply r{200, "application/json",
                  QJsonDocument(QJsonObject{{"code", 200}, {"message", "获取成功"}, {"data", data}})
                      .toJson(QJsonDocument::Compact)
                      .toStdString()};
    r.delayMs = delayMs;
    return r;
}

fake::Reply noRows()
{
    return {200, "application/json", R"({"code":200,"message":"获取成功","data":[]})"};
}

class OnjobOverlayAndCallRoads : public MapWidthRoads
{
protected:
    VornOnjobPersonnelViewController *openStaff()
    {
        launch();
        VornFirstViewController *hub = signIn();
        if (!hub)
            return nullptr;
        finger->tap(hub->tile(6));
        return waitForScreen<VornOnjobPersonnelViewController>();
    }
    static bool settled(VornOnjobPersonnelViewController *screen)
    {
        const int state = screen->refreshView()->state();
        return state != TarnRefreshView::Opening && state != TarnRefreshView::Loading &&
               !screen->refreshView()->isPullTimerRunning() && !screen->moreView()->footer()->isLoading() &&
               !screen->tableView()->isDecelerating() && !screen->mapView()->isAnimating();
    }
    // The overlay's title as drawn on the screen, "" when none is shown.
    static QString overlayShown(VornOnjobPersonnelViewController *screen)
    {
        for (VornNotDataView *o : screen->findChildren<VornNotDataView *>(QString(), Qt::FindDirectChildrenOnly))
            if (o->isVisible())
                return o->titleLabel()->text();
        return {};
    }
    VornMapAnnotationViewCell *cardOf(VornOnjobPersonnelViewController *screen, const QString &name)
    {
        for (MapAnnotation *a : screen->mapView()->annotations())
            if (auto *m = dynamic_cast<VornMapAnnotation *>(a); m && m->nameString == name)
                return screen->mapView()->viewForAnnotation(a)->findChild<VornMapAnnotationViewCell *>();
        return nullptr;
    }
    void expectRefused(const QString &shot)
    {
        ASSERT_TRUE(spinUntil([] { return !AlertService::instance().openAlerts().isEmpty(); }));
        EXPECT_EQ(alertTexts(), QStringLiteral("提示/电话号码不正确/确定"));
        if (!shot.isEmpty())
            saveShot(window(), QStringLiteral("%1-%2").arg(shot).arg(GetParam().width()));
        answerAlert(QStringLiteral("确定"));
        EXPECT_TRUE(dialled.isEmpty());
    }
};

TEST_P(OnjobOverlayAndCallRoads, TheListShownBeforeTheFirstAnswerAndRefusedNumbers)
{
    // The first answer comes late; the list button is tapped while it is on its way.
    service.answerSequence(kUserList, {rows(2500), rows()});
    auto *screen = openStaff();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->listArray().isEmpty()) << "the answer came too early for this road";
    finger->tap(screen->navBar()->btnRight());
    ASSERT_TRUE(spinUntil([&] { return screen->tableView()->isVisible(); }));
    EXPECT_EQ(overlayShown(screen), OnjobPersonnelLook::kEmptyList);

    // The rows come in and the overlay goes.
    ASSERT_TRUE(spinUntil([&] { return settled(screen) && screen->listArray().size() == 3; }, 10000));
    EXPECT_EQ(overlayShown(screen), QString());
    EXPECT_FALSE(screen->showNoDataView());
    TableView *table = screen->tableView();
    ASSERT_TRUE(spinUntil([&] { return table->cellForRow({2, 0}) != nullptr; }));
    saveShot(window(), QStringLiteral("e2e-onjob-rows-after-early-list-%1").arg(GetParam().width()));

    // A row whose number the dialer refuses says so.
    auto *row = static_cast<VornOnjobPersonnelTableViewCell *>(table->cellForRow({0, 0}));
    EXPECT_EQ(row->phoneLabel()->text(), QStringLiteral("转 8021"));
    finger->tap(row->callButton());
    expectRefused(QStringLiteral("e2e-onjob-refused-row"));

    // On the map: the same from the cards, and the card's log line stays one line.
    finger->tap(screen->navBar()->btnRight());
    ASSERT_TRUE(spinUntil([&] { return screen->mapView()->isVisible() && settled(screen); }));
    for (const char *name : {"吴磊", "钱坤"}) {
        SCOPED_TRACE(name);
        VornMapAnnotationViewCell *card = cardOf(screen, QString::fromUtf8(name));
        ASSERT_NE(card, nullptr);
        ASSERT_TRUE(card->callBtn()->isVisible());
        finger->tap(card->callBtn());
        expectRefused(name == std::string("吴磊") ? QStringLiteral("e2e-onjob-refused-card") : QString());
    }
    EXPECT_TRUE(log.has(QStringLiteral("电话号码：  转 8021")));
    EXPECT_TRUE(log.has(QStringLiteral("电话号码：  13800138000\\n\\x1b[2J")));
    for (const QString &line : std::as_const(log.lines))
        EXPECT_FALSE(line.contains(QChar(u'\n')) || line.contains(QChar(0x1b))) << line.toStdString();

    // A good number still asks before it calls.
    VornMapAnnotationViewCell *his = cardOf(screen, QStringLiteral("张伟"));
    ASSERT_NE(his, nullptr);
    finger->tap(his->callBtn());
    ASSERT_TRUE(spinUntil([] { return !AlertService::instance().openAlerts().isEmpty(); }));
    EXPECT_EQ(alertTexts(), QStringLiteral("13812345678//取消,呼叫"));
    answerAlert(QStringLiteral("取消"));
    EXPECT_TRUE(dialled.isEmpty());

    tapBack(screen);
    EXPECT_NE(waitForScreen<VornFirstViewController>(), nullptr);
    expectAlive();
}

TEST_P(OnjobOverlayAndCallRoads, APullOnTheEmptyListBringsRowsWithoutTheOverlay)
{
    service.answerSequence(kUserList, {noRows(), rows()});
    auto *screen = openStaff();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(spinUntil([&] { return settled(screen) && requestCount(kUserList) == 1; }));
    finger->tap(screen->navBar()->btnRight());
    ASSERT_TRUE(spinUntil([&] { return screen->tableView()->isVisible(); }));
    EXPECT_EQ(overlayShown(screen), OnjobPersonnelLook::kEmptyList);

    // The overlay covers the list below its search bar and keeps its own touches: a drag from the bar's edge,
    // beside its field, pulls the list down (the wheel stops at a list's top).
    TableView *table = screen->tableView();
    const QPoint edge = finger->on(table, QPointF(2, 20));
    finger->drag(edge, edge + QPoint(0, 260), 12);
    ASSERT_TRUE(spinUntil([&] { return settled(screen) && screen->listArray().size() == 3; }))
        << "requests " << requestCount(kUserList) << ", state " << screen->refreshView()->state() << ", rows "
        << screen->listArray().size() << ", settled " << settled(screen);
    EXPECT_EQ(service.requestsTo(kUserList).back().field("page"), "0");
    EXPECT_EQ(overlayShown(screen), QString());
    EXPECT_FALSE(screen->showNoDataView());
    ASSERT_TRUE(spinUntil([&] { return table->cellForRow({2, 0}) != nullptr; }));
    saveShot(window(), QStringLiteral("e2e-onjob-rows-after-pull-%1").arg(GetParam().width()));

    tapBack(screen);
    EXPECT_NE(waitForScreen<VornFirstViewController>(), nullptr);
    expectAlive();
}

INSTANTIATE_TEST_SUITE_P(Widths, OnjobOverlayAndCallRoads,
                         ::testing::Values(QSize(320, 568), QSize(375, 667), QSize(414, 736)),
                         [](const auto &info) { return std::to_string(info.param.width()); });

}
