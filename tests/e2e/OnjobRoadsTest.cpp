#include "RealTimeApp.h"

#include "desk/VornMapAnnotation.h"
#include "desk/VornMapAnnotationViewCell.h"
#include "desk/VornOnjobPersonnelTableViewCell.h"
#include "desk/VornOnjobPersonnelViewController.h"
#include "device/MapTileSource.h"
#include "fakeservice/SampleJson.h"
#include "ui/MoreDataView.h"
#include "ui/TarnRefreshView.h"
#include "ui/TarnShowView.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/ImageView.h"
#include "viewkit/LoadMoreFooter.h"
#include "viewkit/MapView.h"
#include "viewkit/SearchBar.h"
#include "viewkit/TableView.h"

#include <QInputMethodEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QWheelEvent>

#include <cmath>

// The on-duty staff in real time: from the hub's tile to the map with its
// cards, dragging and zooming it, the list with its search, paging and
// calls from a row and from a card, and back; at the three phone widths.
using namespace realtime;

namespace {

const std::string kUserList = "index.php/Home/Managenew/get_user_list";

// Chinese arrives through the input method as committed text, digits as keys.
void typeText(QLineEdit *field, const QString &text)
{
    for (const QChar ch : text) {
        if (ch.unicode() < 128) {
            QTest::keyClick(field, ch.toLatin1());
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(QString(ch));
            QApplication::sendEvent(field, &commit);
        }
    }
}

class OnjobRoads : public MapWidthRoads
{
protected:
    // The load answered and the header closed again.
    static bool settled(VornOnjobPersonnelViewController *screen)
    {
        const int state = screen->refreshView()->state();
        return state != TarnRefreshView::Opening && state != TarnRefreshView::Loading &&
               !screen->refreshView()->isPullTimerRunning() && !screen->moreView()->footer()->isLoading() &&
               !screen->tableView()->isDecelerating() && !screen->mapView()->isAnimating();
    }
    void wheel(QWidget *w, QPoint local, int delta) { finger->wheel(finger->on(w, local), delta / 120); }
    void doubleClick(QPoint at) { QTest::mouseDClick(window()->windowHandle(), Qt::LeftButton, Qt::NoModifier, at); }
    VornMapAnnotationViewCell *cardOf(VornOnjobPersonnelViewController *screen, const QString &name)
    {
        for (MapAnnotation *a : screen->mapView()->annotations())
            if (auto *m = dynamic_cast<VornMapAnnotation *>(a); m && m->nameString == name) {
                // An estate's views are made over a few turns of the event loop.
                MapAnnotationView *view = screen->mapView()->viewForAnnotation(a);
                return view ? view->findChild<VornMapAnnotationViewCell *>() : nullptr;
            }
        return nullptr;
    }
};

TEST_P(OnjobRoads, TheMapWithCardsTheListSearchPagingAndCalls)
{
    VornFirstViewController *hub = nullptr;
    auto *screen = openFromHub<VornOnjobPersonnelViewController>(6, hub);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(spinUntil([&] { return settled(screen) && screen->listArray().size() == 24; }));
    EXPECT_EQ(delegate->nav()->viewControllers().size(), 2) << "one screen over the hub";
    EXPECT_EQ(service.requestsTo(kUserList).front().field("page"), "0");

    // The map: markers around the estate, the signed-in member's card last and centred.
    MapView *map = screen->mapView();
    EXPECT_TRUE(map->isVisible());
    EXPECT_EQ(screen->mapShowArray().last().name, QStringLiteral("张伟"));
    EXPECT_NEAR(map->centerCoordinate().latitude, 31.2231, 1e-5);
    EXPECT_NEAR(map->centerCoordinate().longitude, 121.445, 1e-5);
    VornMapAnnotationViewCell *card = cardOf(screen, QStringLiteral("张伟"));
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->isVisible());
    EXPECT_EQ(card->nameLabel()->text(), QStringLiteral("张伟"));
    // Tiles arrive from the sample service and are drawn.
    ASSERT_TRUE(spinUntil([&] {
        map->grab();
        return map->lastDrawnTiles() > 0 && map->lastMissingTiles() == 0;
    }));
    saveShot(window(), QStringLiteral("e2e-onjob-map-%1").arg(GetParam().width()));

    // Drag the map sideways and down: the card moves with it.
    const QPoint cardAt = card->mapTo(window(), QPoint(0, 0));
    const QPoint from = finger->on(map, QPointF(map->width() / 2.0, map->height() - 80));
    finger->drag(from, from + QPoint(-60, -120), 10);
    EXPECT_EQ(card->mapTo(window(), QPoint(0, 0)), cardAt + QPoint(-60, -120));
    // The wheel zooms in and out about the pointer.
    const double zoom = map->zoomLevel();
    wheel(map, QPoint(map->width() / 2, map->height() / 2), 120);
    EXPECT_NEAR(map->zoomLevel(), std::min(19.0, zoom + 1), 1e-9);
    wheel(map, QPoint(map->width() / 2, map->height() / 2), -240);
    EXPECT_NEAR(map->zoomLevel(), std::min(19.0, zoom + 1) - 2, 1e-9);
    wheel(map, QPoint(map->width() / 2, map->height() / 2), 120);
    expectAlive();

    // A card's call button, double clicked: one confirmation; cancelled.
    card = cardOf(screen, QStringLiteral("张伟"));
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(card->callBtn()->isVisible());
    doubleClick(finger->centreOf(card->callBtn()));
    ASSERT_TRUE(spinUntil([] { return !AlertService::instance().openAlerts().isEmpty(); }));
    EXPECT_EQ(alertTexts(), QStringLiteral("13812345678//取消,呼叫"));
    answerAlert(QStringLiteral("取消"));
    EXPECT_TRUE(dialled.isEmpty());

    // To the list.
    finger->tap(screen->navBar()->btnRight());
    ASSERT_TRUE(spinUntil([&] { return screen->tableView()->isVisible() && !map->isVisible(); }));
    EXPECT_FALSE(screen->showNoDataView());
    TableView *table = screen->tableView();
    ASSERT_TRUE(spinUntil([&] { return !table->visibleCells().isEmpty(); }));

    // Search by name, by number, for nobody; Escape brings the whole list back.
    SearchBar *bar = screen->searchBar();
    finger->tap(bar->textField());
    ASSERT_TRUE(spinUntil([&] { return bar->isEditing(); }));
    EXPECT_TRUE(screen->listShowArray().isEmpty());
    typeText(bar->textField(), QStringLiteral("张"));
    ASSERT_EQ(screen->listShowArray().size(), 1);
    EXPECT_EQ(screen->listShowArray().first().name, QStringLiteral("张伟"));
    saveShot(window(), QStringLiteral("e2e-onjob-search-%1").arg(GetParam().width()));
    bar->textField()->clear();
    typeText(bar->textField(), QStringLiteral("1861111"));
    ASSERT_EQ(screen->listShowArray().size(), 1);
    EXPECT_EQ(screen->listShowArray().first().name, QStringLiteral("王强"));
    bar->textField()->clear();
    typeText(bar->textField(), QStringLiteral("不存在"));
    EXPECT_TRUE(screen->showNoDataView());
    QTest::keyClick(bar->textField(), Qt::Key_Escape);
    EXPECT_EQ(screen->listShowArray().size(), 24);
    EXPECT_FALSE(screen->showNoDataView());

    // A row's call button, accepted: the dialer gets the number.
    ASSERT_TRUE(spinUntil([&] { return table->cellForRow({0, 0}) != nullptr; }));
    auto *row = static_cast<VornOnjobPersonnelTableViewCell *>(table->cellForRow({0, 0}));
    finger->tap(row->callButton());
    ASSERT_TRUE(spinUntil([] { return !AlertService::instance().openAlerts().isEmpty(); }));
    EXPECT_EQ(alertTexts(), QStringLiteral("13812345678//取消,呼叫"));
    answerAlert(QStringLiteral("呼叫"));
    EXPECT_EQ(dialled, QStringList({"tel:13812345678"}));
    // The dialer hands nothing to a desktop without a phone: it says so.
    if (!AlertService::instance().openAlerts().isEmpty())
        answerAlert(QStringLiteral("确定"));

    // Pull up: the second page replaces the first.
    const QPoint low = finger->on(table, QPointF(table->width() / 2.0, table->height() - 40));
    const std::size_t lists = requestCount(kUserList);
    for (int i = 0; i < 6 && requestCount(kUserList) == lists; ++i) {
        finger->drag(low, low - QPoint(0, 420), 14);
        spinUntil([&] { return settled(screen); });
    }
    ASSERT_TRUE(spinUntil([&] { return settled(screen) && screen->listArray().size() == 6; }));
    EXPECT_EQ(service.requestsTo(kUserList).back().field("page"), "1");
    // Once more: page 2 says there is no more; the list stays.
    const std::size_t more = requestCount(kUserList);
    const qsizetype toastsBefore = toastsShown().size();
    for (int i = 0; i < 6 && requestCount(kUserList) == more; ++i) {
        finger->drag(low, low - QPoint(0, 420), 14);
        spinUntil([&] { return settled(screen); });
    }
    ASSERT_TRUE(spinUntil([&] { return toastsShown().mid(toastsBefore).contains(QStringLiteral("没有更多数据了")); }));
    EXPECT_EQ(screen->listArray().size(), 6);

    // Pull down: page 0 again.
    const QPoint high = finger->on(table, QPointF(table->width() / 2.0, 60));
    const std::size_t pulled = requestCount(kUserList);
    for (int i = 0; i < 8 && requestCount(kUserList) == pulled; ++i) {
        finger->drag(high, high + QPoint(0, 400), 20);
        spinUntil([&] { return settled(screen); });
    }
    ASSERT_TRUE(spinUntil([&] { return settled(screen) && screen->listArray().size() == 24; }));
    EXPECT_EQ(service.requestsTo(kUserList).back().field("page"), "0");

    // Back to the map and, with a double click, back to the hub.
    finger->tap(screen->navBar()->btnRight());
    ASSERT_TRUE(spinUntil([&] { return map->isVisible(); }));
    doubleClick(finger->centreOf(screen->navBar()->btnLeft()));
    EXPECT_EQ(waitForScreen<VornFirstViewController>(), hub);
    expectAlive();
}

// A whole estate: 150 staff around the centre, the signed-in member last.
std::string estateAnswer()
{
    QJsonArray staff;
    for (int i = 0; i < 150; ++i) {
        const bool me = i == 149;
        const double r = me ? 0 : 0.0012 * std::sqrt((i + 1) / 150.0);
        staff.append(
            QJsonObject{{"id", me ? "101" : QString::number(2000 + i)},
                        {"name", me ? QStringLiteral("张伟") : QStringLiteral("员工%1").arg(i)},
                        {"job", QStringLiteral("保安")},
                        {"phone", me ? QStringLiteral("13812345678") : QStringLiteral("1390000%1").arg(1000 + i)},
                        {"picurl", ""},
                        {"lat", QString::number(31.2231 + r * std::sin(i * 2.399), 'f', 6)},
                        {"lng", 121.445 + r * std::cos(i * 2.399)}});
    }
    return QJsonDocument(QJsonObject{{"code", 200}, {"message", ""}, {"data", staff}}).toJson().toStdString();
}

TEST_P(OnjobRoads, AWholeEstatesMapIsDrawnDraggedZoomedAndItsCardsCall)
{
    const std::string answer = estateAnswer();
    service.handle(kUserList, [answer](const fake::RecordedRequest &) { return fake::json(answer); });
    VornFirstViewController *hub = nullptr;
    auto *screen = openFromHub<VornOnjobPersonnelViewController>(6, hub);
    ASSERT_NE(screen, nullptr);
    MapView *map = screen->mapView();
    ASSERT_TRUE(spinUntil([&] { return settled(screen) && screen->mapShowArray().size() == 150; }));
    ASSERT_TRUE(map->drawsViewsFromShot()) << "an estate's cards are drawn from one picture";

    // The picture shows each card as the card itself draws it: the signed-in
    // member's, on top in the middle, where the finger finds its call button.
    VornMapAnnotationViewCell *card = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (card = cardOf(screen, QStringLiteral("张伟"))) != nullptr; }));
    MapAnnotationView *bubble = nullptr;
    for (QWidget *w = card; w && !bubble; w = w->parentWidget())
        bubble = qobject_cast<MapAnnotationView *>(w);
    ASSERT_NE(bubble, nullptr);
    const auto looksLikeTheCard = [&] {
        const QImage shown = window()->grab().toImage();
        const QImage own = bubble->grab().toImage();
        const QPoint origin = bubble->mapTo(window(), QPoint(0, 0));
        for (const QWidget *part : {static_cast<QWidget *>(card->callBtn()), static_cast<QWidget *>(card->nameLabel()),
                                    static_cast<QWidget *>(card->imageView())}) {
            const QPoint p = part->mapTo(bubble, part->rect().center());
            if (shown.pixelColor((origin + p) * shown.devicePixelRatio()) != own.pixelColor(p * own.devicePixelRatio()))
                return false;
        }
        return true;
    };
    EXPECT_TRUE(spinUntil(looksLikeTheCard, 5000));
    saveShot(window(), QStringLiteral("e2e-onjob-estate-%1").arg(GetParam().width()));

    // A drag carries the picture and leaves the cards where it ends.
    const QPoint cardAt = card->mapTo(window(), QPoint(0, 0));
    const QPoint from = finger->on(map, QPointF(map->width() / 2.0, map->height() - 60));
    finger->drag(from, from + QPoint(-40, -90), 10);
    EXPECT_EQ(card->mapTo(window(), QPoint(0, 0)), cardAt + QPoint(-40, -90));
    EXPECT_TRUE(spinUntil(looksLikeTheCard, 5000)) << "the picture follows the drag";
    // The wheel zooms in and back about the card: the picture is taken at each zoom.
    const double zoom = map->zoomLevel();
    const QPoint over = card->nameLabel()->mapTo(map, card->nameLabel()->rect().center());
    wheel(map, over, -120);
    EXPECT_NEAR(map->zoomLevel(), zoom - 1, 1e-9);
    wheel(map, over, 120);
    EXPECT_NEAR(map->zoomLevel(), zoom, 1e-9);
    EXPECT_TRUE(spinUntil(looksLikeTheCard, 5000));

    // A tap on the card's call button asks, as on the sample's map; Escape answers 取消.
    finger->tap(card->callBtn());
    ASSERT_TRUE(spinUntil([] { return !AlertService::instance().openAlerts().isEmpty(); }));
    EXPECT_EQ(alertTexts(), QStringLiteral("13812345678//取消,呼叫"));
    QTest::keyClick(window()->windowHandle(), Qt::Key_Escape);
    ASSERT_TRUE(spinUntil([] { return AlertService::instance().openAlerts().isEmpty(); }));
    EXPECT_TRUE(dialled.isEmpty());
    EXPECT_TRUE(spinUntil(looksLikeTheCard, 5000)) << "the button's pressed look is gone from the picture too";

    finger->tap(screen->navBar()->btnLeft());
    EXPECT_EQ(waitForScreen<VornFirstViewController>(), hub);
    expectAlive();
}

INSTANTIATE_TEST_SUITE_P(Widths, OnjobRoads, ::testing::Values(QSize(320, 568), QSize(375, 667), QSize(414, 736)),
                         [](const auto &info) { return std::to_string(info.param.width()); });

}
