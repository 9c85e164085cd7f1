/*
 * Drives the on-the-job personnel screen end to end against a fake service. Each test pushes
 * VornOnjobPersonnelViewController into a window, answers the user-list request with canned JSON,
 * then checks the list, the map markers and their reused views, the empty overlay, toasts, alerts
 * and dialled numbers. The OnjobScreen fixture signs in a member with id 101 and sets the ticker
 * to manual, so animations and delays move only when a test advances them. It also points map
 * tiles at the fake service and records each URL the dialer is asked to open, without opening it.
 * A load starts with a header or footer pull and is followed by waitIdle before its results are
 * read.
 */
#include "support/ServiceFixture.h"

#include "desk/OnjobPersonnelLook.h"
#include "desk/VornMapAnnotation.h"
#include "desk/VornMapAnnotationView.h"
#include "desk/VornMapAnnotationViewCell.h"
#include "desk/VornMapPoinAnnotation.h"
#include "desk/VornOnjobPersonnelTableViewCell.h"
#include "desk/VornOnjobPersonnelViewController.h"
#include "device/Dialer.h"
#include "device/MapTileSource.h"
#include "device/Resources.h"
#include "fakeservice/PictureBomb.h"
#include "ui/MoreDataView.h"
#include "ui/NavBarView.h"
#include "ui/TarnRefreshView.h"
#include "ui/TarnShowView.h"
#include "ui/VornNotDataView.h"
#include "viewkit/ImageView.h"
#include "viewkit/PlainButton.h"
#include "viewkit/SearchBar.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTest>

using namespace testsupport;

namespace {

// Key under which the fake service answers the list; the recorded request path carries a leading
// slash.
const std::string kUserList = "index.php/Home/Managenew/get_user_list";

// Chinese arrives through the input method as committed text, digits as keys.
void typeText(QLineEdit *field, const QString &text)
{
    for (const QChar ch : text) {
        // ASCII is sent as key clicks, anything else as one committed input-method string per
        // character, so the field sees one edit per character either way.
        if (ch.unicode() < 128) {
            QTest::keyClick(field, ch.toLatin1());
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(QString(ch));
            QApplication::sendEvent(field, &commit);
        }
    }
}

// One staff row. QJsonValue::Undefined leaves "lat" or "lng" out altogether, which differs from
// sending null or "". Job and picurl are the same for every row.
QJsonObject staff(const char *id, const char *name, const QJsonValue &lat,
                  const QJsonValue &lng = QJsonValue::Undefined, const char *phone = "13800000000")
{
    QJsonObject o{{"id", id}, {"name", name}, {"job", "保安"}, {"phone", phone}, {"picurl", ""}};
    if (!lat.isUndefined())
        o.insert("lat", lat);
    if (!lng.isUndefined())
        o.insert("lng", lng);
    return o;
}

// The HTTP status is always 200 here; code is the answer's own code inside the body, which the
// screen reads on its own.
fake::Reply listReply(const QJsonArray &data, int code = 200, const char *message = "")
{
    return fake::Reply{200, "application/json", compact({{"code", code}, {"message", message}, {"data", data}})};
}

class OnjobScreen : public WindowTest
{
protected:
    // Signed in as type 1 with manage id "101", so rows with id "101" are his and are placed last
    // on the map.
    QJsonObject loginRecord() const override
    {
        return QJsonDocument::fromJson(R"({"status":0,"type":1,"manage":{"id":"101","account":"zhangwei",
            "eid":"8","estate_id":"88","name":"张伟"}})")
            .object();
    }
    void prepare() override
    {
        // Manual before the screen exists, so every animation and delay below waits for
        // Ticker::advance.
        Ticker::setManual(true);
        MapTileSource::useTemplateForTesting(url("tiles/{z}/{x}/{y}.png"));
        // Each URL is recorded; returning true reports the opener as having opened it.
        Dialer::setOpenerForTesting([this](const QUrl &u) {
            dialled.append(u.toString());
            return true;
        });
    }
    void TearDown() override
    {
        WindowTest::TearDown();
        // The tile template is process-wide, so it is cleared after the base teardown to keep it
        // out of later tests.
        MapTileSource::useTemplateForTesting(QString());
    }

    // EXPECT_TRUE rather than ASSERT_TRUE, since gtest's ASSERT cannot return from a function
    // returning a pointer. A hung load is reported and the screen is still returned.
    VornOnjobPersonnelViewController *open()
    {
        auto *screen = push<VornOnjobPersonnelViewController>();
        runHeaderPull();
        EXPECT_TRUE(waitIdle(screen));
        return screen;
    }
    // The load on its way has been answered and the header has closed.
    bool waitIdle(VornOnjobPersonnelViewController *screen)
    {
        // Returns whether the answer came. The 400 ms advance runs either way.
        const bool answered = spinUntil([&] { return !screen->isLoading(); });
        Ticker::advance(400);
        return answered;
    }
    static QStringList names(const QList<VornOnjobPersonnelModel> &list)
    {
        QStringList out;
        for (const auto &e : list)
            out << e.name;
        return out;
    }
    // Only bubbles are VornMapAnnotation; pins are of another type and are skipped.
    static QStringList markerNames(MapView *map)
    {
        QStringList out;
        for (MapAnnotation *a : map->annotations())
            if (auto *m = dynamic_cast<VornMapAnnotation *>(a))
                out << m->nameString;
        return out;
    }
    // Views waiting in the reuse queue are still children of the map, so only visible views with
    // the identifier are counted.
    static int visibleViews(MapView *map, const QString &identifier)
    {
        int n = 0;
        for (MapAnnotationView *v : map->findChildren<MapAnnotationView *>())
            n += v->isVisible() && v->reuseIdentifier() == identifier;
        return n;
    }
    static QStringList toasts(QWidget *parent)
    {
        QStringList out;
        for (TarnShowView *t : parent->findChildren<TarnShowView *>())
            if (t->isVisible())
                out.append(t->labelTS()->text());
        return out;
    }
    // Looks only at direct children of the screen; returns an empty string when no overlay is up.
    static QString overlayTitle(VornOnjobPersonnelViewController *screen)
    {
        for (VornNotDataView *o : screen->findChildren<VornNotDataView *>(QString(), Qt::FindDirectChildrenOnly))
            return o->titleLabel()->text();
        return {};
    }

    // URLs the dialer was asked to open, filled by the opener set in prepare and cleared per case
    // by the tests.
    QStringList dialled;
};

TEST_F(OnjobScreen, TheRequestNamesTheEstateByTheAccountKind)
{
    s_service->answer(kUserList, listReply({}));
    struct Case
    {
        int type;
        const char *eid;
    } cases[] = {{1, "8"}, {2, "8"}, {0, "88"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        // Rewrites the stored userInfo before each push, so the screen reads the new type when it
        // builds its request.
        UserDefaults::standard().setObject(
            QJsonDocument::fromJson(
                QStringLiteral(R"({"type":%1,"manage":{"id":"101","eid":"8","estate_id":"88"}})").arg(c.type).toUtf8())
                .object(),
            QStringLiteral("userInfo"));
        s_service->clearRequests();
        auto *screen = open();
        const fake::RecordedRequest r = lastRequest(kUserList);
        EXPECT_EQ(r.path, "/index.php/Home/Managenew/get_user_list");
        EXPECT_EQ(r.field("eid"), c.eid);
        EXPECT_EQ(r.field("page"), "0");
        // The first load asks for page 0 with a page size of 1000.
        EXPECT_EQ(r.field("page_size"), "1000");
        EXPECT_EQ(r.field("phonetype"), "ios");
        // Pops without animation and drains events, so the next push starts from the root again.
        nav()->popViewControllerAnimated(false);
        QCoreApplication::processEvents();
        Q_UNUSED(screen);
    }
}

TEST_F(OnjobScreen, EveryAnswerKindAgainstTheListTheMapAndTheHeaderAndFooter)
{
    const QJsonArray first{staff("1", "甲", "31.2231", "121.445"), staff("2", "乙", "31.2241", "121.446")};
    struct Case
    {
        const char *name;
        fake::Reply reply;
        QStringList list;    // after the answer
        QStringList markers; // names on the map
        QString alert;       // "" for none
        QString toast;
    } cases[] = {
        {"200 with data replaces the list",
         listReply({staff("3", "丙", "31.2251", "121.447")}),
         {"丙"},
         {"丙"},
         "",
         ""},
        {"200 with null data empties it",
         {200, "application/json", R"({"code":200,"message":"","data":null})"},
         {},
         {},
         "",
         ""},
        {"401: the toast, nothing changes",
         listReply({}, 401, "没有了"),
         {"甲", "乙"},
         {"甲", "乙"},
         "",
         "没有更多数据了"},
        {"another code: its message",
         listReply({}, 500, "服务器忙"),
         {"甲", "乙"},
         {"甲", "乙"},
         "提示/服务器忙/确定",
         ""},
        {"no object: an alert without a message",
         {200, "application/json", "[1,2]"},
         {"甲", "乙"},
         {"甲", "乙"},
         "提示//确定",
         ""},
        {"a failed request", {500, "text/html", "oops"}, {"甲", "乙"}, {"甲", "乙"}, "提示/获取数据失败/确定", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The opening load gets the two placed rows in first; the pull-up gets c.reply.
        s_service->answerSequence(kUserList, {listReply(first), c.reply});
        auto *screen = open();
        ASSERT_EQ(names(screen->listArray()), QStringList({"甲", "乙"}));
        // Alerts from opening are closed here and leftover toasts deleted next, so the checks
        // below see only what the pull-up raised.
        AlertService::instance().closeAllForTesting();

        // A pull-up sends the next page.
        qDeleteAll(nav()->findChildren<TarnShowView *>());
        pullUp(screen->tableView());
        Ticker::advance(400);
        // The pull-up is the second list request; its page is checked once the screen is idle.
        ASSERT_TRUE(spinUntil([&] { return requestCount(kUserList) >= 2; }));
        ASSERT_TRUE(waitIdle(screen));
        EXPECT_EQ(lastRequest(kUserList).field("page"), "1");
        // A 200 with data replaces the rows rather than appending. Null data empties them. Code
        // 401 keeps the rows and shows a toast. Other codes, a body that is no object, and a
        // failed request keep the rows and raise an alert, shown as title/message/buttons.
        EXPECT_EQ(names(screen->listArray()), c.list);
        EXPECT_EQ(names(screen->listShowArray()), c.list);
        EXPECT_EQ(markerNames(screen->mapView()), c.markers);
        // Each marker must have exactly one visible bubble view and one visible pin view.
        EXPECT_EQ(visibleViews(screen->mapView(), VornOnjobPersonnelViewController::kCalloutView), c.markers.size());
        EXPECT_EQ(visibleViews(screen->mapView(), VornOnjobPersonnelViewController::kCustomAnnotation),
                  c.markers.size());
        EXPECT_EQ(lastAlert(), c.alert);
        EXPECT_EQ(toasts(nav()).join(","), c.toast);
        // Header and footer have stopped whatever the answer.
        EXPECT_NE(screen->refreshView()->state(), TarnRefreshView::Loading);
        EXPECT_FALSE(screen->moreView()->footer()->isLoading());
        // A pull-down asks for page 0 again.
        pullDown(screen->tableView());
        Ticker::advance(400);
        ASSERT_TRUE(spinUntil([&] { return requestCount(kUserList) >= 3; }));
        // After paging, a pull-down goes back to page 0.
        EXPECT_EQ(lastRequest(kUserList).field("page"), "0");
        waitIdle(screen);
        AlertService::instance().closeAllForTesting();
        nav()->popViewControllerAnimated(false);
        QCoreApplication::processEvents();
        // Counts restart for the next case, whose waits expect 2 and then 3 requests.
        s_service->clearRequests();
    }
}

TEST_F(OnjobScreen, MarkersArePlacedInOrderAndTheMapEndsAroundTheSignedInMember)
{
    // 乙 has latitude 0.5, 丙 no latitude and 戊 latitude 95, so those three get no marker. 己 has no
    // "lng" and is placed at longitude 0. 张伟 is the signed-in 101 and is placed last.
    const QJsonArray data{staff("1", "甲", "31.2200", "121.440"),
                          staff("101", "张伟", "31.2231", "121.445"),
                          staff("2", "乙", 0.5, "121.446"),
                          staff("3", "丙", QJsonValue::Undefined, "121.4"),
                          staff("4", "丁", "31.2260", "121.450"),
                          staff("5", "戊", "95", "121.45"),
                          staff("6", "己", "31.2270", QJsonValue::Undefined)};
    s_service->answer(kUserList, listReply(data));
    auto *screen = open();
    // Lets the region animation finish before the region is read.
    Ticker::advance(MapView::kAnimationMs);
    EXPECT_EQ(names(screen->listArray()).size(), 7) << "everybody is listed";
    EXPECT_EQ(names(screen->mapShowArray()), QStringList({"甲", "丁", "己", "张伟"}));
    EXPECT_EQ(markerNames(screen->mapView()), QStringList({"甲", "丁", "己", "张伟"}));
    // Tags are indices into the placed entries; pins sit at the same points.
    QList<quint64> tags;
    int pins = 0;
    for (MapAnnotation *a : screen->mapView()->annotations()) {
        if (auto *m = dynamic_cast<VornMapAnnotation *>(a))
            tags << m->tag;
        pins += dynamic_cast<VornMapPoinAnnotation *>(a) != nullptr;
    }
    // Tags run 0 to 3 in placement order, so 张伟, placed last, has tag 3.
    EXPECT_EQ(tags, QList<quint64>({0, 1, 2, 3}));
    EXPECT_EQ(pins, 4);
    // The map shows about 1000 m around him, fitted to the view.
    const MapRegion expected = MapGeometry::regionThatFits(
        *MapGeometry::regionWithDistance({31.2231, 121.445}, 1000, 1000), QSizeF(screen->mapView()->size()));
    const MapRegion shown = screen->mapView()->region();
    EXPECT_NEAR(shown.center.latitude, 31.2231, 1e-7);
    EXPECT_NEAR(shown.center.longitude, 121.445, 1e-7);
    EXPECT_NEAR(shown.span.longitudeDelta, expected.span.longitudeDelta, 1e-9);
    EXPECT_NEAR(shown.span.latitudeDelta, expected.span.latitudeDelta, 1e-9);
    // His bubble's arrow points at his position: the view's centre 40 above it.
    MapAnnotation *his = screen->mapView()->annotations().at(6);
    MapAnnotationView *bubble = screen->mapView()->viewForAnnotation(his);
    ASSERT_TRUE(bubble);
    const QPointF point = *screen->mapView()->pointForCoordinate(his->coordinate());
    const QRect onMap(bubble->mapTo(screen->mapView(), QPoint(0, 0)), bubble->size());
    // QRect::center rounds toward the top-left for even sizes, so 0.5 is added; the tolerance of 1
    // absorbs pixel rounding.
    EXPECT_NEAR(onMap.center().y() + 0.5, point.y() - 40, 1);
    saveShot(m_window, "onjob-map");

    // Nobody with a position: listed, no marker, the region stays.
    s_service->answer(kUserList, listReply({staff("2", "乙", "", "")}));
    pullDown(screen->tableView());
    Ticker::advance(400);
    // Waits on the placed entries, since the map side is what this part checks.
    ASSERT_TRUE(spinUntil([&] { return screen->mapShowArray().isEmpty(); }));
    Ticker::advance(MapView::kAnimationMs);
    EXPECT_EQ(names(screen->listArray()), QStringList({"乙"}));
    EXPECT_TRUE(screen->mapView()->annotations().isEmpty());
    // The centre is still his from the previous load.
    EXPECT_NEAR(screen->mapView()->region().center.latitude, 31.2231, 1e-7);
}

TEST_F(OnjobScreen, TwoLoadsLeaveOneBubbleAndOnePinEachFromReusedViews)
{
    QJsonArray data;
    // Twelve rows 0.0003 apart in latitude, all with valid positions.
    for (int i = 0; i < 12; ++i)
        data.append(staff(QByteArray::number(i).constData(), "员工", 31.22 + i * 0.0003, 121.445));
    s_service->answer(kUserList, listReply(data));
    auto *screen = open();
    MapView *map = screen->mapView();
    const int views = int(map->findChildren<MapAnnotationView *>().size());
    // 24 views: a bubble view and a pin view for each of the twelve rows.
    EXPECT_EQ(views, 24);
    EXPECT_EQ(visibleViews(map, VornOnjobPersonnelViewController::kCalloutView), 12);
    EXPECT_EQ(visibleViews(map, VornOnjobPersonnelViewController::kCustomAnnotation), 12);

    pullDown(screen->tableView());
    Ticker::advance(400);
    ASSERT_TRUE(spinUntil([&] { return requestCount(kUserList) >= 2; }));
    waitIdle(screen);
    // The reload removes the old annotations and adds new ones; waits until all 24 are back.
    ASSERT_TRUE(spinUntil([&] { return map->annotations().size() == 24; }));
    EXPECT_EQ(visibleViews(map, VornOnjobPersonnelViewController::kCalloutView), 12);
    EXPECT_EQ(visibleViews(map, VornOnjobPersonnelViewController::kCustomAnnotation), 12);
    EXPECT_EQ(int(map->findChildren<MapAnnotationView *>().size()), views) << "no new view: all came from the queue";
    // Each card calls the entry of its own marker.
    for (MapAnnotation *a : map->annotations()) {
        if (auto *m = dynamic_cast<VornMapAnnotation *>(a)) {
            auto *card = map->viewForAnnotation(a)->findChild<VornMapAnnotationViewCell *>();
            ASSERT_TRUE(card);
            // The call button's tag is the marker's tag, its index among the placed entries.
            EXPECT_EQ(card->callBtn()->tag(), int(m->tag));
            EXPECT_EQ(card->nameLabel()->text(), m->nameString);
        }
    }
}

TEST_F(OnjobScreen, AnAnswerThatLandsWhileCoveredShowsItsMarkersOnceUncovered)
{
    QJsonArray data;
    for (int i = 0; i < 10; ++i)
        data.append(staff(QByteArray::number(i).constData(), "员工", 31.22 + i * 0.0003, 121.445));
    auto reply = listReply(data);
    // 300 ms of delay lets the second push cover the screen before the answer lands.
    reply.delayMs = 300;
    s_service->answer(kUserList, reply);
    auto *screen = push<VornOnjobPersonnelViewController>();
    runHeaderPull();
    push<ViewController>();
    ASSERT_EQ(screen->mapView()->delegate(), nullptr) << "a covered screen is not its map's delegate";
    ASSERT_TRUE(waitIdle(screen));
    MapView *map = screen->mapView();
    // Ten bubbles and ten pins are added while covered; their views are checked only after the
    // pop.
    EXPECT_EQ(map->annotations().size(), 20);

    nav()->popViewControllerAnimated(false);
    QCoreApplication::processEvents();
    ASSERT_TRUE(map->isVisible());
    EXPECT_EQ(visibleViews(map, VornOnjobPersonnelViewController::kCalloutView), 10);
    EXPECT_EQ(visibleViews(map, VornOnjobPersonnelViewController::kCustomAnnotation), 10);
    for (MapAnnotation *a : map->annotations()) {
        if (auto *m = dynamic_cast<VornMapAnnotation *>(a)) {
            auto *card = map->viewForAnnotation(a)->findChild<VornMapAnnotationViewCell *>();
            ASSERT_TRUE(card);
            EXPECT_EQ(card->callBtn()->tag(), int(m->tag));
        }
    }
}

TEST_F(OnjobScreen, ACardKeepsItsPhotoAtTheSizeItIsDrawn)
{
    // A phone photo, 2048 x 1536: whole, 12 MB of pixels a card.
    QImage photo(2048, 1536, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    photo.save(&buffer, "JPEG", 80);
    s_service->answer("photos/big.jpg", fake::Reply{200, "image/jpeg", jpeg.toStdString()});
    fake::Reply slow{200, "image/jpeg", jpeg.toStdString()};
    slow.delayMs = 200;
    s_service->answer("photos/slow.jpg", slow);
    // fake::pictureBomb's PNG, which the card must never show.
    s_service->answer("photos/bomb.png", fake::Reply{200, "image/png", fake::pictureBomb(8000, 8000, 16)});
    const QPixmap placeholder = Resources::image(QStringLiteral("Default_Square_photo"));
    const qreal ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
    // The photo's drawn square: 32 points times the device pixel ratio, so 64 × 64 at ratio 2.
    const QSize drawn = (QSizeF(32, 32) * ratio).toSize();

    VornMapAnnotationViewCell card;
    card.setPhotoUrl(QUrl(url("photos/big.jpg")), placeholder);
    EXPECT_EQ(card.imageView()->image().cacheKey(), placeholder.cacheKey()) << "the placeholder until it comes";
    ASSERT_TRUE(spinUntil([&] { return card.imageView()->image().cacheKey() != placeholder.cacheKey(); }));
    const QPixmap shown = card.imageView()->image();
    // Just enough to fill the photo's square, as it is drawn.
    EXPECT_EQ(shown.height(), drawn.height());
    EXPECT_GE(shown.width(), drawn.width());
    // At ratio 1 the 4:3 photo scaled to height 32 is about 42.7 wide, within 32 × 4 / 3 + 1 = 43.
    // At 4 bytes a pixel that is 32 × 43 × 4 = 5504 bytes, under 8192.
    EXPECT_LE(shown.width(), drawn.width() * 4 / 3 + 1);
    EXPECT_LE(shown.toImage().sizeInBytes(), 8 * 1024 * ratio * ratio);

    // Another card of the same photo takes it from memory.
    VornMapAnnotationViewCell twin;
    twin.setPhotoUrl(QUrl(url("photos/big.jpg")), placeholder);
    ASSERT_TRUE(spinUntil([&] { return twin.imageView()->image().cacheKey() != placeholder.cacheKey(); }));
    EXPECT_EQ(twin.imageView()->image().size(), shown.size());
    // One request for two cards: the second card was served from memory.
    EXPECT_EQ(s_service->requestsTo("photos/big.jpg").size(), 1u);

    // A card given another photo before the first came shows the last; a picture bomb leaves the placeholder.
    VornMapAnnotationViewCell reused;
    reused.setPhotoUrl(QUrl(url("photos/slow.jpg")), placeholder);
    // Set before the slow photo arrives, so only the last URL may take effect.
    reused.setPhotoUrl(QUrl(url("photos/bomb.png")), placeholder);
    ASSERT_TRUE(spinUntil([&] {
        return !s_service->requestsTo("photos/slow.jpg").empty() && !s_service->requestsTo("photos/bomb.png").empty();
    }));
    // Spins 600 ms on a condition that never holds, well past the 200 ms delay, so a late slow
    // photo would have had time to land.
    spinUntil([] { return false; }, 600);
    EXPECT_EQ(reused.imageView()->image().cacheKey(), placeholder.cacheKey());
    EXPECT_EQ(reused.photoUrl(), QUrl(url("photos/bomb.png")));
}

TEST_F(OnjobScreen, SearchByNameOrNumberAndCancel)
{
    // 王强 has no position; row 4 has an empty name and is never found by name.
    s_service->answer(kUserList,
                      listReply({staff("1", "张伟", "31.2", "121.4", "13812345678"),
                                 staff("2", "张晓燕", "31.2", "121.4", "13900001111"),
                                 staff("3", "王强", "", "", "18611112222"), staff("4", "", "31.2", "121.4")}));
    auto *screen = open();
    // Switched to the list: there is something, so no overlay.
    QTest::mouseClick(screen->navBar()->btnRight(), Qt::LeftButton);
    ASSERT_TRUE(screen->isShowingList());
    EXPECT_FALSE(screen->showNoDataView());
    SearchBar *bar = screen->searchBar();
    bar->textField()->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(bar->showsCancelButton());
    EXPECT_TRUE(screen->listShowArray().isEmpty()) << "editing begins with an empty list";
    EXPECT_FALSE(screen->showNoDataView());

    struct Case
    {
        const char *typed;
        QStringList shown;
        QString overlay;
    } cases[] = {
        {"张", {"张伟", "张晓燕"}, ""},
        {"张晓", {"张晓燕"}, ""},
        {"1861111", {"王强"}, ""},
        {"赵", {}, OnjobPersonnelLook::kNoMatch},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // Selecting all first makes the typed text replace the previous case's text.
        bar->textField()->selectAll();
        typeText(bar->textField(), QString::fromUtf8(c.typed));
        EXPECT_EQ(names(screen->listShowArray()), c.shown);
        // One section per shown row.
        EXPECT_EQ(screen->tableView()->numberOfSections(), c.shown.size());
        EXPECT_EQ(screen->showNoDataView() ? overlayTitle(screen) : QString(), c.overlay);
        EXPECT_TRUE(logged(QString::fromUtf8(c.typed)));
    }
    // Deleting back to nothing finds nothing.
    bar->textField()->selectAll();
    // Unlike the empty text at the start of editing, an emptied field puts up the no-match
    // overlay.
    QTest::keyClick(bar->textField(), Qt::Key_Backspace);
    EXPECT_TRUE(screen->listShowArray().isEmpty());
    EXPECT_EQ(overlayTitle(screen), OnjobPersonnelLook::kNoMatch);

    // An answer during a search shows the whole answer; the bar keeps its text.
    typeText(bar->textField(), QStringLiteral("王"));
    // The reload's only row has no position, so the map ends up empty.
    s_service->answer(kUserList, listReply({staff("9", "新人", "", "")}));
    pullDown(screen->tableView());
    Ticker::advance(400);
    ASSERT_TRUE(spinUntil([&] { return names(screen->listArray()) == QStringList({"新人"}); }));
    EXPECT_EQ(names(screen->listShowArray()), QStringList({"新人"}));
    EXPECT_EQ(bar->text(), QStringLiteral("王"));

    // Enter searches and ends editing; Escape is the cancel button.
    bar->textField()->setFocus();
    QCoreApplication::processEvents();
    // Return searches the kept "王", which 新人 does not match, so the list empties and editing ends.
    QTest::keyClick(bar->textField(), Qt::Key_Return);
    EXPECT_FALSE(bar->isEditing());
    EXPECT_FALSE(bar->showsCancelButton());
    EXPECT_TRUE(screen->listShowArray().isEmpty());
    bar->textField()->setFocus();
    QCoreApplication::processEvents();
    // Escape clears the text and shows the whole list again.
    QTest::keyClick(bar->textField(), Qt::Key_Escape);
    EXPECT_EQ(bar->text(), QString());
    EXPECT_EQ(names(screen->listShowArray()), QStringList({"新人"}));
    EXPECT_FALSE(screen->showNoDataView());
    EXPECT_FALSE(bar->isEditing());
    EXPECT_EQ(markerNames(screen->mapView()), QStringList()) << "the map is never filtered, and 新人 has no position";
}

TEST_F(OnjobScreen, SwitchingPutsUpAndTakesDownTheEmptyOverlay)
{
    s_service->answer(kUserList, listReply({}));
    auto *screen = open();
    PlainButton *toggle = screen->navBar()->btnRight();
    // The screen opens on the map with the table hidden.
    EXPECT_FALSE(screen->tableView()->isVisible());
    EXPECT_TRUE(screen->mapView()->isVisible());
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_TRUE(toggle->isSelected());
    EXPECT_TRUE(screen->tableView()->isVisible());
    EXPECT_FALSE(screen->mapView()->isVisible());
    // An empty list puts up the empty-list overlay.
    EXPECT_EQ(overlayTitle(screen), OnjobPersonnelLook::kEmptyList);
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_FALSE(toggle->isSelected());
    // Back on the map, the overlay is gone.
    EXPECT_FALSE(screen->showNoDataView());
    EXPECT_TRUE(overlayTitle(screen).isEmpty());
    EXPECT_TRUE(screen->mapView()->isVisible());
}

// The overlay is put up by the switch and the search; an answer with rows
// takes it away, else it would stand over the rows.
TEST_F(OnjobScreen, AnAnswerWithRowsTakesTheOverlayAway)
{
    const QJsonArray rows{staff("1", "张伟", "31.2231", "121.445"), staff("2", "王强", "", "")};
    struct Case
    {
        const char *how;
        bool early;        // the list shown before the first answer is applied
        QJsonArray first;  // the first answer
        QString typed;     // searched for on the list, "" for none
        QJsonArray second; // answered to a pull-down, when not early
        QString before;    // the overlay before the answer is applied
        QString after;
    } cases[] = {
        {"the list shown before the first answer", true, rows, "", {}, OnjobPersonnelLook::kEmptyList, ""},
        {"a pull-down on the empty list", false, {}, "", rows, OnjobPersonnelLook::kEmptyList, ""},
        {"a pull-down during a search for nobody", false, rows, "赵", rows, OnjobPersonnelLook::kNoMatch, ""},
        {"an empty answer leaves it",
         false,
         {},
         "",
         {},
         OnjobPersonnelLook::kEmptyList,
         OnjobPersonnelLook::kEmptyList},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        s_service->answer(kUserList, listReply(c.first));
        auto *screen = push<VornOnjobPersonnelViewController>();
        // An early case switches to the list before the first answer is applied. The others load
        // first.
        if (!c.early) {
            runHeaderPull();
            ASSERT_TRUE(waitIdle(screen));
        }
        QTest::mouseClick(screen->navBar()->btnRight(), Qt::LeftButton);
        ASSERT_TRUE(screen->isShowingList());
        if (!c.typed.isEmpty()) {
            screen->searchBar()->textField()->setFocus();
            QCoreApplication::processEvents();
            typeText(screen->searchBar()->textField(), c.typed);
        }
        EXPECT_EQ(overlayTitle(screen), c.before);
        if (c.early) {
            runHeaderPull();
            ASSERT_TRUE(waitIdle(screen));
        } else {
            s_service->answer(kUserList, listReply(c.second));
            pullDown(screen->tableView());
            Ticker::advance(400);
            ASSERT_TRUE(spinUntil([&] { return requestCount(kUserList) >= 2; }));
            ASSERT_TRUE(waitIdle(screen));
        }
        // With rows, both rows show as sections; in the empty case none do.
        const qsizetype shown = c.after.isEmpty() ? rows.size() : 0;
        EXPECT_EQ(screen->tableView()->numberOfSections(), shown);
        EXPECT_EQ(screen->showNoDataView(), !c.after.isEmpty());
        EXPECT_EQ(overlayTitle(screen), c.after);
        saveShot(m_window, "onjob-overlay");
        nav()->popViewControllerAnimated(false);
        QCoreApplication::processEvents();
        s_service->clearRequests();
    }
}

TEST_F(OnjobScreen, CallsAreConfirmedAndOnlyTelephoneNumbersDialled)
{
    // A plain number, a text with a space and a non-digit prefix, a dashed number, and a number
    // followed by a newline and an escape sequence.
    s_service->answer(kUserList, listReply({staff("1", "张伟", "31.2231", "121.445", "13812345678"),
                                            staff("2", "吴磊", "31.2241", "121.446", "转 8021"),
                                            staff("3", "孙浩", "31.2251", "121.447", "138-1234-0000"),
                                            staff("4", "钱坤", "31.2261", "121.448", "13800138000\n\x1b[2J")}));
    auto *screen = open();
    Ticker::advance(MapView::kAnimationMs);
    QTest::mouseClick(screen->navBar()->btnRight(), Qt::LeftButton);
    QCoreApplication::processEvents();

    struct Case
    {
        const char *how;
        std::function<void()> tap;
        // Title/message/buttons, buttons joined by commas; empty for no alert.
        QString alert;
        bool accept;
        QStringList dialled;
    };
    const auto rowButton = [&](int section) {
        // Asks the data source for the cell, so a row out of view can still be tapped.
        return [this, screen, section] {
            // The row as its data source gives it, whether or not it is in view.
            auto *cell =
                static_cast<VornOnjobPersonnelTableViewCell *>(screen->cellForRow(screen->tableView(), {section, 0}));
            ASSERT_TRUE(cell);
            QTest::mouseClick(cell->callButton(), Qt::LeftButton);
        };
    };
    const auto card = [&](int tag) {
        // Calls callClick directly with the button of the bubble whose tag matches; no mouse event
        // is sent.
        return [screen, tag] {
            for (MapAnnotation *a : screen->mapView()->annotations())
                if (auto *m = dynamic_cast<VornMapAnnotation *>(a); m && int(m->tag) == tag)
                    screen->callClick(
                        screen->mapView()->viewForAnnotation(a)->findChild<VornMapAnnotationViewCell *>()->callBtn());
        };
    };
    // A row's number is confirmed before dialling; "转 8021" and the number with a line break are
    // refused with an alert.
    Case cases[] = {
        {"a row's button, accepted", rowButton(0), "13812345678//取消,呼叫", true, {"tel:13812345678"}},
        {"a row's button, cancelled", rowButton(2), "138-1234-0000//取消,呼叫", false, {}},
        {"a row's own tap",
         [screen] {
             screen->didSelectRow(screen->tableView(), {2, 0});
         },
         "138-1234-0000//取消,呼叫",
         true,
         {"tel:138-1234-0000"}},
        {"a row with no number: refused", rowButton(1), "提示/电话号码不正确/确定", false, {}},
        {"a row whose number runs on: refused", rowButton(3), "提示/电话号码不正确/确定", false, {}},
        {"a card's button", card(0), "13812345678//取消,呼叫", true, {"tel:13812345678"}},
        {"a card with no number: refused", card(1), "提示/电话号码不正确/确定", false, {}},
        {"a card whose number runs on: refused", card(3), "提示/电话号码不正确/确定", false, {}},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.how);
        dialled.clear();
        AlertService::instance().closeAllForTesting();
        // Let the closed alert's slide end: a sliding screen takes no press.
        Ticker::advance(1000);
        c.tap();
        EXPECT_EQ(lastAlert(), c.alert);
        if (!c.alert.isEmpty())
            AlertService::instance().answerLast(c.accept ? 1 : 0);
        EXPECT_EQ(dialled, c.dialled);
    }
    // The confirmed number is logged.
    EXPECT_TRUE(logged(QStringLiteral("电话号码：  13812345678")));
    // The card's log line keeps the number it was given, escaped: one line, no terminal sequence.
    EXPECT_TRUE(logged(QStringLiteral("电话号码：  13800138000\\n\\x1b[2J")));
    // No log line may hold a raw newline or ESC.
    for (const QString &line : std::as_const(m_log))
        EXPECT_FALSE(line.contains(QChar(u'\n')) || line.contains(QChar(0x1b))) << line.toStdString();
    // Out of range: nothing.
    PlainButton stray;
    // Tag 99 is past the four entries, so neither call handler may open an alert.
    stray.setTag(99);
    screen->ClickForCall(&stray);
    screen->callClick(&stray);
    EXPECT_TRUE(AlertService::instance().openAlerts().isEmpty());
}

}
