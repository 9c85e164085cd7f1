#include "RealTimeApp.h"

#include "desk/VornMapAnnotation.h"
#include "desk/VornMapAnnotationViewCell.h"
#include "desk/VornOnjobPersonnelViewController.h"
#include "device/MapTileSource.h"
#include "repair/MyListViewController.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/MapView.h"

#include <QLabel>

#include <cmath>

// The staff map's markers in real time: the staff answer lands while a
// pushed screen covers the map, and the map shows every marker once it is
// uncovered; at the three phone widths.
using namespace realtime;

namespace {

const std::string kUserList = "index.php/Home/Managenew/get_user_list";
constexpr int kStaff = 10;

// Ten staff around the sample estate, answered late.
fake::Reply lateStaff(int delayMs)
{
    std::string data;
    for (int i = 0; i < kStaff; ++i) {
        const double lat = 31.2231 + std::sin(i * 2.4) * 0.002;
        const double lng = 121.445 + std::cos(i * 2.4) * 0.002;
        data += std::string(i ? "," : "") + "{\"id\":\"" + std::to_string(500 + i) + "\",\"name\":\"员工" +
                std::to_string(i) + "\",\"job\":\"保安\",\"phone\":\"1380000000" + std::to_string(i) +
                "\",\"picurl\":\"\",\"lat\":\"" + std::to_string(lat) + "\",\"lng\":\"" + std::to_string(lng) + "\"}";
    }
    fake::Reply reply{200, "application/json", "{\"code\":200,\"message\":\"\",\"data\":[" + data + "]}"};
    reply.delayMs = delayMs;
    return reply;
}

class MapMarkersRoads : public MapWidthRoads
{
protected:
    // Staff cards with a view on screen, and their names.
    static QStringList shownCards(MapView *map)
    {
        QStringList names;
        for (MapAnnotation *a : map->annotations()) {
            auto *staff = dynamic_cast<VornMapAnnotation *>(a);
            MapAnnotationView *view = map->viewForAnnotation(a);
            if (!staff || !view || !view->isVisible())
                continue;
            if (auto *card = view->findChild<VornMapAnnotationViewCell *>(); card && card->isVisible())
                names << card->nameLabel()->text();
        }
        return names;
    }
};

TEST_P(MapMarkersRoads, AnswerThatLandsUnderAnotherScreenShowsItsMarkersOnceUncovered)
{
    launch();
    VornFirstViewController *hub = signIn();
    ASSERT_NE(hub, nullptr);
    // Late enough for a push to bring a screen over the map first.
    service.answer(kUserList, lateStaff(6000));

    finger->tap(hub->tile(6));
    auto *screen = waitForScreen<VornOnjobPersonnelViewController>();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->listArray().isEmpty()) << "the answer came before the push could cover the map";

    // A cancelled order's push: its alert, then my orders over the map.
    ASSERT_TRUE(sendPush({{"type", 2}, {"tag", 109}}));
    ASSERT_TRUE(spinUntil([] { return !AlertService::instance().openAlerts().isEmpty(); }));
    answerAlert(QStringLiteral("确定"));
    auto *orders = waitForScreen<MyListViewController>();
    ASSERT_NE(orders, nullptr);
    ASSERT_TRUE(screen->listArray().isEmpty()) << "the answer came before the map was covered";

    // The answer lands under my orders.
    MapView *map = screen->mapView();
    ASSERT_TRUE(spinUntil([&] { return screen->mapShowArray().size() == kStaff; }));
    EXPECT_EQ(map->annotations().size(), 2 * kStaff) << "a card and a pin each";
    EXPECT_FALSE(map->isVisible());

    tapBack(orders);
    ASSERT_EQ(waitForScreen<VornOnjobPersonnelViewController>(), screen);
    ASSERT_TRUE(spinUntil([&] { return shownCards(map).size() == kStaff && !map->isAnimating(); }));
    QStringList names = shownCards(map);
    names.sort();
    QStringList expected;
    for (int i = 0; i < kStaff; ++i)
        expected << QStringLiteral("员工%1").arg(i);
    EXPECT_EQ(names, expected);
    int pins = 0;
    for (MapAnnotationView *v : map->findChildren<MapAnnotationView *>())
        pins += v->isVisible() && v->reuseIdentifier() == VornOnjobPersonnelViewController::kCustomAnnotation;
    EXPECT_EQ(pins, kStaff);
    saveShot(window(), QStringLiteral("e2e-onjob-uncovered-%1").arg(GetParam().width()));

    // Each card sits on the map where the map draws its place: a drag carries them together.
    VornMapAnnotationViewCell *card = nullptr;
    for (MapAnnotation *a : map->annotations())
        if (dynamic_cast<VornMapAnnotation *>(a))
            card = map->viewForAnnotation(a)->findChild<VornMapAnnotationViewCell *>();
    ASSERT_NE(card, nullptr);
    const QPoint before = card->mapTo(window(), QPoint(0, 0));
    const QPoint from = finger->on(map, QPointF(map->width() / 2.0, map->height() - 60));
    finger->drag(from, from + QPoint(40, -80), 8);
    // Whole pixels each: the point may round to the other side of a half.
    EXPECT_LE((card->mapTo(window(), QPoint(0, 0)) - (before + QPoint(40, -80))).manhattanLength(), 1);

    tapBack(screen);
    EXPECT_EQ(waitForScreen<VornFirstViewController>(), hub);
    expectAlive();
}

INSTANTIATE_TEST_SUITE_P(Widths, MapMarkersRoads, ::testing::Values(QSize(320, 568), QSize(375, 667), QSize(414, 736)),
                         [](const auto &info) { return std::to_string(info.param.width()); });

}
