/*
 * Tests the record-detail screens and their pure formatting helpers. The RecordDetailLook helpers
 * and VornProblemDetailHandler::recordOf are checked first without any screen, on models built by
 * checkinfo and checkModel. The screen tests go through the RecordDetails fixture. Its open()
 * answers the record-detail endpoint with a JSON string from detailJson, pushes a screen with its
 * four request fields set, and spins until loading ends. Each case must end with close(), so that
 * the next case starts again from the root screen with no alerts and no leftover widgets.
 */
#include "PatrolTestSupport.h"

#include "patrol/RecordDetailLook.h"
#include "patrol/VornDevicePatrolViewController.h"
#include "patrol/VornPatrolCheckRecordDetailViewController.h"
#include "patrol/VornProblemDetailHandler.h"
#include "patrol/VornProblemDetailViewController.h"
#include "patrol/VornRecordDetailViewController.h"
#include "patrol/VornReportProblemViewController.h"
#include "ui/DesignScale.h"
#include "ui/ElidedLabel.h"
#include "ui/FrameQuick.h"
#include "ui/ImageScrollView.h"
#include "ui/NavBarView.h"
#include "ui/TarnTool.h"
#include "ui/ViewPlacement.h"
#include "ui/VornColorHelper.h"
#include "ui/VornImageDisplayView.h"
#include "ui/VornPageController.h"
#include "ui/VornTapImageView.h"
#include "viewkit/PlainButton.h"

#include <QLabel>
#include <QTimeZone>

using namespace patroltest;

namespace {

// The endpoint path the fake service answers and counts requests for; every detail screen in this
// file posts here.
const std::string kRecordDetail = "index.php/Home/Guardtour/recordDetail";

// Starts from a complete check in which every value is a string, with a fixed ctime and lat/lng
// "0", then overwrites or adds each given key. For example, checkinfo({{"status","1"}}) differs
// from the default only in status.
QJsonObject checkinfo(std::initializer_list<std::pair<QString, QString>> fields)
{
    QJsonObject check{{"status", "0"}, {"content", ""},         {"img1", ""},    {"img2", ""},
                      {"img3", ""},    {"ctime", "1457229600"}, {"verify", "0"}, {"verify_time", ""},
                      {"mark", ""},    {"verify_man", ""},      {"lng", "0"},    {"lat", "0"}};
    for (const auto &[k, v] : fields)
        check[k] = v;
    return check;
}

// Wraps a check in a status-0 answer with fixed point and user info, and returns it as compact
// JSON for the fake service. Only the address can be changed, which lets a long address be tested.
std::string detailJson(const QJsonObject &check, const QString &address = "1号楼B1")
{
    const QJsonObject answer{
        {"status", 0},
        {"recordDetail",
         QJsonObject{{"pointinfo", QJsonObject{{"labelID", "SB-001"}, {"name", "消防水泵"}, {"address", address}}},
                     {"userinfo", QJsonObject{{"name", "张伟"}, {"job", "保安队长"}}},
                     {"checkinfo", check}}}};
    return QJsonDocument(answer).toJson(QJsonDocument::Compact).toStdString();
}

// Parses through JsonModel, so the helpers see the same model shape a screen builds from a server
// answer.
VornProblemDetailCheckinfoModel checkModel(std::initializer_list<std::pair<QString, QString>> fields)
{
    return JsonModel::fromJson<VornProblemDetailCheckinfoModel>(checkinfo(fields));
}

// Texts of the labels under a widget, in no particular order.
QStringList textsIn(QWidget *w)
{
    QStringList out;
    for (QLabel *l : w->findChildren<QLabel *>())
        out << l->text();
    return out;
}

// Returns the first label whose text matches exactly, or nullptr. The tests use it both to find a
// label and to show that no such label exists.
QLabel *labelWith(QWidget *w, const QString &text)
{
    for (QLabel *l : w->findChildren<QLabel *>())
        if (l->text() == text)
            return l;
    return nullptr;
}

// Feeds the same lat/lng to both coordinate helpers. The cases expect several rules. A "0","0"
// pair, an empty pair or a non-numeric pair adds no suffix and gives no patrol line. Negative
// values turn into W/S with their absolute value rounded to two places, so -33.868 becomes
// 33.87°S. With lat 22.54 and lng "0", the inspection text still gets a suffix (0.00°W) but there
// is no patrol line.
TEST(RecordDetailLook, CoordinatesOfBothKinds)
{
    const VornProblemDetailPointinfoModel point{"SB-001", "水泵", "1号楼B1"};
    struct Case
    {
        const char *lat, *lng;
        const char *inspection;
        const char *patrol; // nullptr: no line
    };
    const Case cases[] = {
        {"0", "0", "设备所在位置或经纬度：1号楼B1", nullptr},
        {"22.54", "114.06", "设备所在位置或经纬度：1号楼B1(114.06°E，22.54°N)", "经纬度：114.06°E，22.54°N"},
        {"-33.868", "-70.651", "设备所在位置或经纬度：1号楼B1(70.65°W，33.87°S)", "经纬度：70.65°W，33.87°S"},
        {"22.54", "0", "设备所在位置或经纬度：1号楼B1(0.00°W，22.54°N)", nullptr},
        {"", "", "设备所在位置或经纬度：1号楼B1", nullptr},
        {"north", "east", "设备所在位置或经纬度：1号楼B1", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.lat) + "," + c.lng);
        const auto check = checkModel({{"lat", c.lat}, {"lng", c.lng}});
        EXPECT_EQ(RecordDetailLook::inspectionPosition(point, check), c.inspection);
        const auto patrol = RecordDetailLook::patrolCoordinates(check);
        // The presence check runs first and the text is compared only when both sides exist, so a
        // missing line gives one failure, not two.
        EXPECT_EQ(patrol.has_value(), c.patrol != nullptr);
        if (patrol && c.patrol) {
            EXPECT_EQ(*patrol, c.patrol);
        }
    }
}

// Status "1" with empty content shows "--". Status "2" has the same heading as "1", but it gives
// no inspection box and falls back to the normal patrol text.
TEST(RecordDetailLook, ResultsAndReviewStates)
{
    struct Result
    {
        const char *status, *content;
        const char *heading;
        std::optional<QString> inspectionText;
        const char *patrolText;
    };
    const Result results[] = {
        {"0", "", "检查情况（正常）", std::nullopt, "巡更完毕，一切正常"},
        {"1", "", "检查情况（发现问题，需要上报）", QString("--"), "发现问题，需要上报\n--"},
        {"1", "漏水", "检查情况（发现问题，需要上报）", QString("漏水"), "发现问题，需要上报\n漏水"},
        {"2", "门锁坏了", "检查情况（发现问题，需要上报）", std::nullopt, "巡更完毕，一切正常"},
    };
    for (const Result &r : results) {
        const auto check = checkModel({{"status", r.status}, {"content", r.content}});
        EXPECT_EQ(RecordDetailLook::inspectionHeading(check), r.heading);
        EXPECT_EQ(RecordDetailLook::inspectionBoxText(check), r.inspectionText);
        EXPECT_EQ(RecordDetailLook::patrolBoxText(check), r.patrolText);
    }

    // The expected time goes through the same formatter the code uses, so the texts do not depend
    // on the machine's time zone.
    const QString time = TarnTool::timeToStringForSecond(1457240400);
    struct Review
    {
        const char *verify, *verifyTime, *mark, *man;
        const char *state;
        QColor color;
        QStringList lines;
    };
    // Verify "0" means pending, with no lines. "-1" lists the mark, the reviewer and the time,
    // each empty one shown as "--". "1" drops the mark line. Any other value, such as "7", gets
    // the fallback state in the select colour.
    const Review reviews[] = {
        {"0", "", "", "", "待审核", VornColorHelper::colorForSelect(), {}},
        {"-1",
         "1457240400",
         "照片不清楚",
         "刘经理",
         "审核不通过",
         VornColorHelper::colorForSelect(),
         {"照片不清楚", "审核人：刘经理", "审核时间：" + time}},
        {"-1",
         "1457240400",
         "",
         "",
         "审核不通过",
         VornColorHelper::colorForSelect(),
         {"--", "审核人：--", "审核时间：" + time}},
        {"1",
         "1457240400",
         "",
         "刘经理",
         "审核通过",
         VornColorHelper::colorForParkGreen(),
         {"审核人：刘经理", "审核时间：" + time}},
        {"1", "", "", "", "审核通过", VornColorHelper::colorForParkGreen(), {"审核人：--", "审核时间：--"}},
        {"7", "", "", "王", "其他", VornColorHelper::colorForSelect(), {"审核人：王", "审核时间：--"}},
    };
    for (const Review &r : reviews) {
        SCOPED_TRACE(r.state);
        const auto review = RecordDetailLook::review(
            checkModel({{"verify", r.verify}, {"verify_time", r.verifyTime}, {"mark", r.mark}, {"verify_man", r.man}}));
        EXPECT_EQ(review.state, r.state);
        EXPECT_EQ(review.color, r.color);
        EXPECT_EQ(review.lines, r.lines);
    }

    // Photo paths: "from img1 upward", but a gap is skipped.
    const auto gap = checkModel({{"img2", "Uploads/a.png"}, {"img3", "Uploads/b.png"}});
    EXPECT_EQ(RecordDetailLook::addImage(RecordDetailLook::dictImage(gap)),
              (QStringList{"Uploads/a.png", "Uploads/b.png"}));
    EXPECT_EQ(RecordDetailLook::dictImage(gap).keys(), (QStringList{"image2", "image3"}));
}

// A missing recordDetail still gives a model; only an explicit null gives none.
TEST(RecordDetailModel, AnswersThatGiveAModelOrTheRefusal)
{
    struct Case
    {
        const char *name, *json;
        bool model;
    };
    const Case cases[] = {
        {"a record", R"({"status":0,"recordDetail":{"checkinfo":{"status":"1"}}})", true},
        {"no record at all", R"({"status":0})", true},
        {"null record", R"({"status":0,"recordDetail":null})", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto answer = QJsonDocument::fromJson(c.json).object();
        const auto model = VornProblemDetailHandler::recordOf(answer);
        EXPECT_EQ(model.has_value(), c.model);
    }
}

// Screen fixture shared by the detail tests below; it builds on the push, spin and request helpers
// of PatrolScreenTest.
class RecordDetails : public PatrolScreenTest
{
protected:
    // The answer is registered before the push, so the screen's first request already finds it.
    // configure runs after the four fields are set, so it can override them or set a view type
    // before loading. EXPECT is used here because ASSERT cannot be used in a function that returns
    // a value.
    template <class T>
    T *open(const std::string &json, std::function<void(T *)> configure = {})
    {
        s_service->answerJson(kRecordDetail, json);
        auto *screen = push<T>([&](T *vc) {
            vc->setPoint_id("301");
            vc->setPlan_id("P7");
            vc->setMid("101");
            vc->setCurrentTime("2016-03-05");
            if (configure)
                configure(vc);
        });
        EXPECT_TRUE(spinUntil([&] { return !screen->isLoading(); }));
        return screen;
    }
    // The order matters. Popping schedules the screens for deletion, flushDeletes runs those
    // deferred deletes, and closing alerts last keeps an alert from one case out of the next
    // case's lastAlert.
    void close()
    {
        nav()->popToRootViewControllerAnimated(false);
        flushDeletes();
        AlertService::instance().closeAllForTesting();
    }
};

// Both problem-detail view types are covered: type 1 gets the inspection title and type 2 the
// patrol title. appversion is compared with its own sent value, because only its presence is fixed
// here.
TEST_F(RecordDetails, EachScreenSendsItsFourFieldsAndTitlesItself)
{
    const std::string json = detailJson(checkinfo({}));
    struct Case
    {
        const char *title;
        std::function<RecordDetailScreen *()> open;
    };
    const Case cases[] = {
        {"巡检详情", [&] { return open<VornRecordDetailViewController>(json); }},
        {"巡更详情", [&] { return open<VornPatrolCheckRecordDetailViewController>(json); }},
        {"巡检详情",
         [&] {
             return open<VornProblemDetailViewController>(
                 json, [](VornProblemDetailViewController *vc) { vc->setProblemDetailViewType(1); });
         }},
        {"巡更详情",
         [&] {
             return open<VornProblemDetailViewController>(
                 json, [](VornProblemDetailViewController *vc) { vc->setProblemDetailViewType(2); });
         }},
    };
    for (const Case &c : cases) {
        // Clearing per case keeps the expected count at exactly one request per screen rather than
        // a running total.
        s_service->clearRequests();
        RecordDetailScreen *screen = c.open();
        SCOPED_TRACE(screen->metaObject()->className());
        EXPECT_EQ(screen->navBar()->labelTitle()->text(), c.title);
        ASSERT_EQ(requestCount(kRecordDetail), 1u);
        const fake::RecordedRequest sent = lastRequest(kRecordDetail);
        EXPECT_EQ(sent.fields, (std::map<std::string, std::string>{{"mid", "101"},
                                                                   {"point_id", "301"},
                                                                   {"date", "2016-03-05"},
                                                                   {"plan_id", "P7"},
                                                                   {"phonetype", "ios"},
                                                                   {"appversion", sent.field("appversion")}}));
        close();
    }
}

// Heights are checked in design units times s, the scale for the current screen size. A normal
// result has no box text, and the box collapses to 20 units.
TEST_F(RecordDetails, InspectionRecordCardAndBox)
{
    const double s = designScale();
    struct Case
    {
        const char *name;
        QJsonObject check;
        const char *position, *heading, *boxText; // nullptr: no text
    };
    const Case cases[] = {
        {"normal at 0,0", checkinfo({}), "设备所在位置或经纬度：1号楼B1", "检查情况（正常）", nullptr},
        {"problem without text", checkinfo({{"status", "1"}, {"lat", "22.54"}, {"lng", "114.06"}}),
         "设备所在位置或经纬度：1号楼B1(114.06°E，22.54°N)", "检查情况（发现问题，需要上报）", "--"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *screen = open<VornRecordDetailViewController>(detailJson(c.check));
        ASSERT_TRUE(screen->deviceModel().has_value());
        const QStringList card = textsIn(screen->deviceInfoView());
        EXPECT_TRUE(card.contains("当前设备ID：SB-001"));
        EXPECT_TRUE(card.contains("当前设备名：消防水泵"));
        EXPECT_TRUE(card.contains(c.position));
        EXPECT_TRUE(card.contains("巡检人：张伟(保安队长)"));
        EXPECT_TRUE(card.contains("巡检时间：" + TarnTool::timeToStringForSecond(1457229600)));
        EXPECT_TRUE(textsIn(screen->resultInfoView()).contains(c.heading));
        const QStringList box = textsIn(screen->bgView());
        if (c.boxText) {
            ASSERT_EQ(box.size(), 1);
            EXPECT_EQ(box.first(), c.boxText);
        } else {
            EXPECT_TRUE(box.isEmpty());
            EXPECT_NEAR(FrameQuick::frame(screen->bgView()).height(), 20 * s, 1e-9) << "an empty box 20s high";
        }
        // Both cases have all img fields empty, so no photo views are built.
        EXPECT_TRUE(screen->photoViews().isEmpty());
        saveShot(m_window, QStringLiteral("record-detail-inspection-%1").arg(c.boxText ? "problem" : "normal"));
        close();
    }
}

// The position line of a long address with coordinates ends in "…" on every screen.
TEST_F(RecordDetails, ALongPositionLineEndsInAnEllipsis)
{
    // The address is long enough that, even at the widest of the three sizes, the full line cannot
    // fit in the card.
    const QString address = "3号楼地下二层东侧消防水泵房与配电间之间的走廊尽头";
    const QString whole = "设备所在位置或经纬度：" + address + "(114.06°E，22.54°N)";
    // ScreenSize is set for each width before the screen opens, so its layout is built at that
    // size.
    for (const QSizeF size : {QSizeF(320, 568), QSizeF(375, 667), QSizeF(414, 736)}) {
        SCOPED_TRACE(size.width());
        ScreenSize screen(size);
        auto *detail =
            open<VornRecordDetailViewController>(detailJson(checkinfo({{"lat", "22.54"}, {"lng", "114.06"}}), address));
        // The label is found by its full text, which shows that text() keeps the whole line while
        // shownText() holds the elided form. qobject_cast gives nullptr if the label is a plain
        // QLabel, and the ASSERT then stops the case.
        auto *line = qobject_cast<ElidedLabel *>(labelWith(detail->deviceInfoView(), whole));
        ASSERT_NE(line, nullptr);
        EXPECT_TRUE(line->shownText().startsWith("设备所在位置或经纬度：3号楼"));
        EXPECT_TRUE(line->shownText().endsWith(u'…'));
        // The elided text must actually fit: its pixel advance cannot exceed the label width.
        EXPECT_LE(line->fontMetrics().horizontalAdvance(line->shownText()), line->width());
        saveShot(m_window, QStringLiteral("record-detail-long-position-%1").arg(size.width()));
        close();
    }
}

// The coordinate line takes 20 design units. With it, the time label sits at 165 and the card is
// 195 high; without it, both move up by 20, to 145 and 175.
TEST_F(RecordDetails, PatrolRecordWithoutPositionMovesTheTimeUp)
{
    const double s = designScale();
    struct Case
    {
        const char *lat, *lng;
        bool coordinates;
    };
    const Case cases[] = {{"0", "0", false}, {"22.54", "114.06", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lat);
        auto *screen =
            open<VornPatrolCheckRecordDetailViewController>(detailJson(checkinfo({{"lat", c.lat}, {"lng", c.lng}})));
        QWidget *card = screen->deviceInfoView();
        ASSERT_NE(labelWith(card, "消防水泵签到成功"), nullptr);
        ASSERT_NE(labelWith(card, "签到点: 1号楼B1"), nullptr);
        EXPECT_EQ(labelWith(card, "经纬度：114.06°E，22.54°N") != nullptr, c.coordinates);
        QLabel *time = labelWith(card, "上报时间: " + TarnTool::timeToStringForSecond(1457229600));
        ASSERT_NE(time, nullptr);
        EXPECT_NEAR(FrameQuick::frame(time).top(), (c.coordinates ? 165 : 145) * s, 1e-9);
        EXPECT_NEAR(FrameQuick::frame(card).height(), (c.coordinates ? 195 : 175) * s, 1e-9);
        EXPECT_EQ(textsIn(screen->bgView()), QStringList{"巡更完毕，一切正常"});
        saveShot(m_window, QStringLiteral("record-detail-patrol-%1").arg(c.coordinates ? "position" : "none"));
        close();
    }
}

// Each case runs on all three screen kinds. Kind 2 opens the problem detail with no view type set.
TEST_F(RecordDetails, PhotosFillOneRowAndOpenTheViewerAtTheTappedOne)
{
    struct Case
    {
        const char *name;
        QJsonObject check;
        int photos, tapped;
    };
    const Case cases[] = {
        {"three",
         checkinfo({{"status", "1"},
                    {"content", "漏水"},
                    {"img1", "Uploads/record/building.png"},
                    {"img2", "Uploads/record/extinguisher.png"},
                    {"img3", "Uploads/record/leak.png"}}),
         3, 2},
        // The first is missing: the second photo shown is still the viewer's second page.
        {"with a gap", checkinfo({{"img2", "Uploads/record/extinguisher.png"}, {"img3", "Uploads/record/leak.png"}}), 2,
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (int kind = 0; kind < 3; ++kind) {
            SCOPED_TRACE(kind);
            const std::string json = detailJson(c.check);
            // The casts are needed because the three branches of the conditional have different
            // pointer types; the last branch converts implicitly.
            RecordDetailScreen *screen =
                kind == 0   ? static_cast<RecordDetailScreen *>(open<VornRecordDetailViewController>(json))
                : kind == 1 ? static_cast<RecordDetailScreen *>(open<VornPatrolCheckRecordDetailViewController>(json))
                            : open<VornProblemDetailViewController>(json);
            const QList<VornTapImageView *> photos = screen->photoViews();
            ASSERT_EQ(photos.size(), c.photos);
            const double boxWidth = FrameQuick::frame(photos.first()->parentWidget()).width();
            // Three photo widths plus 40 units of spacing fill the box width. For example, a box
            // 335 wide gives q = 295 / 3 ≈ 98.33.
            const double q = (boxWidth - 40) / 3;
            for (int i = 0; i < photos.size(); ++i) {
                // Tags count up from 20001 in display order, so in the gap case the photos take
                // 20001 and 20002.
                EXPECT_EQ(photos[i]->tag(), 20001 + i);
                EXPECT_NEAR(FrameQuick::width(photos[i]), q, 1e-9);
                EXPECT_LE(FrameQuick::right(photos[i]), boxWidth)
                    << "inside the box " << FrameQuick::left(photos[i]) << " " << q;
                // Photo i must load the i-th non-empty path, with a leading slash added to the URL
                // path, so a gap shifts the later photos down by one.
                EXPECT_EQ(photos[i]->imageUrl().path(), "/" + RecordDetailLook::addImage(screen->dictImage()).at(i));
            }
            EXPECT_EQ(screen->imageDisplay()->alpha(), 0.0);
            VornTapImageView *tapped = photos[c.tapped];
            // A press followed by a release at the centre of the photo counts as a tap.
            const QPointF centre = QRectF(tapped->rect()).center();
            testsupport::mouse(tapped, QEvent::MouseButtonPress, centre);
            testsupport::mouse(tapped, QEvent::MouseButtonRelease, centre);
            EXPECT_EQ(screen->imageDisplay()->alpha(), 1.0);
            EXPECT_EQ(screen->imageDisplay()->currentIndex(), c.tapped);
            EXPECT_EQ(screen->imageDisplay()->pageControl()->page(), c.tapped);
            // A page must exist for the last photo, which shows the viewer has one page for each
            // photo shown.
            ASSERT_NE(screen->imageDisplay()->page(c.photos - 1), nullptr);
            EXPECT_FALSE(screen->imageDisplay()->page(c.tapped)->imgView()->image().isNull())
                << "the thumbnail's picture";
            // The shot name depends only on the photo count, so saving it for every kind would
            // overwrite it; only the problem-detail kind is saved.
            if (kind == 2)
                saveShot(m_window, QStringLiteral("record-detail-viewer-%1").arg(c.photos));
            close();
        }
    }
}

// The long pending text, repeated 60 times, has to make the content taller than the scroll view.
TEST_F(RecordDetails, ProblemReviewStatesEndTheCard)
{
    const double s = designScale();
    const QString longText = QString("车库积水，无法到达检查点。").repeated(60);
    struct Case
    {
        const char *name;
        QJsonObject check;
        const char *state;
        QColor color;
        QStringList lines;
    };
    const QString reviewed = "审核时间：" + TarnTool::timeToStringForSecond(1457240400);
    const Case cases[] = {
        {"pending, long text",
         checkinfo({{"status", "2"}, {"content", longText}}),
         "待审核",
         VornColorHelper::colorForSelect(),
         {}},
        {"rejected",
         checkinfo({{"status", "2"},
                    {"content", "门锁坏了"},
                    {"verify", "-1"},
                    {"mark", "请重拍"},
                    {"verify_man", "刘经理"},
                    {"verify_time", "1457240400"}}),
         "审核不通过",
         VornColorHelper::colorForSelect(),
         {"请重拍", "审核人：刘经理", reviewed}},
        {"approved",
         checkinfo({{"status", "2"},
                    {"content", "门锁坏了"},
                    {"verify", "1"},
                    {"verify_man", "刘经理"},
                    {"img1", "Uploads/record/leak.png"}}),
         "审核通过",
         VornColorHelper::colorForParkGreen(),
         {"审核人：刘经理", "审核时间：--"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *screen = open<VornProblemDetailViewController>(detailJson(c.check));
        QWidget *card = screen->checkInfoView();
        ASSERT_NE(card, nullptr);
        EXPECT_NE(labelWith(card, "上报人：张伟"), nullptr);
        QLabel *state = labelWith(card, c.state);
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(ViewPlacement::labelColor(state), c.color);
        // Each review line must start at least 10 units below the one above it, beginning from the
        // state label.
        double last = FrameQuick::frame(state).bottom();
        for (const QString &line : c.lines) {
            QLabel *l = labelWith(card, line);
            ASSERT_NE(l, nullptr) << line.toStdString();
            EXPECT_GE(FrameQuick::frame(l).top(), last + 10 * s - 1e-9);
            last = FrameQuick::frame(l).bottom();
        }
        const QRectF cardFrame = FrameQuick::frame(card);
        // The card height is compared with the last line's bottom, so the line frames are taken in
        // the card's own coordinates. The scroll content then adds another 10-unit margin below
        // the card.
        EXPECT_NEAR(cardFrame.height(), last + 10 * s, 1e-6) << "the card ends 10s below its last line";
        EXPECT_NEAR(screen->scrollView()->contentSize().height(), cardFrame.bottom() + 10 * s, 1e-6);
        if (QString(c.name).startsWith("pending")) {
            EXPECT_GT(screen->scrollView()->contentSize().height(), FrameQuick::height(screen->scrollView()))
                << "a long text scrolls";
        }
        saveShot(m_window, QStringLiteral("problem-detail-%1").arg(QString(c.state)));
        close();
    }
}

// A null record, status 1 or an HTTP 500 each show an alert and build no device card. Status 0
// without a record shows a card with "--" as the time. Whatever the answer, the back button must
// still return to the root.
TEST_F(RecordDetails, RefusalsAndAnEmptyRecord)
{
    struct Case
    {
        const char *name;
        fake::Reply reply;
        const char *alert; // "" for none: the record is shown
    };
    const Case cases[] = {
        {"null record", fake::Reply{200, "application/json", R"({"status":0,"recordDetail":null})"}, "暂无更多数据"},
        {"status 1", fake::Reply{200, "application/json", R"({"status":1,"recordDetail":{}})"}, "暂无更多数据"},
        {"failed", fake::Reply{500, "text/plain", ""}, "请求失败，请稍后重试"},
        {"status 0 without a record", fake::Reply{200, "application/json", R"({"status":0})"}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        s_service->answer(kRecordDetail, c.reply);
        auto *screen =
            push<VornRecordDetailViewController>([](VornRecordDetailViewController *vc) { vc->setPoint_id("1"); });
        ASSERT_TRUE(spinUntil([&] { return !screen->isLoading(); }));
        // An empty alert string marks the case in which the record is shown.
        if (*c.alert) {
            EXPECT_EQ(lastAlert(), QStringLiteral("提示/%1/确定").arg(c.alert));
            EXPECT_EQ(screen->deviceInfoView(), nullptr) << "only the bar";
        } else {
            EXPECT_EQ(lastAlert(), "");
            ASSERT_NE(screen->deviceInfoView(), nullptr);
            EXPECT_TRUE(textsIn(screen->deviceInfoView()).contains("巡检时间：--"));
        }
        // The back button still works.
        screen->navBar()->btnLeft()->click();
        QCoreApplication::processEvents();
        EXPECT_EQ(nav()->topViewController(), m_root);
        close();
    }
}

// The stack below the screen is always root, device patrol, report problem. A record screen and a
// problem detail with comeType 1 go back one step, to the report screen. comeType 2 skips past the
// report screen to device patrol.
TEST_F(RecordDetails, BackRoads)
{
    const std::string json = detailJson(checkinfo({{"status", "2"}}));
    struct Case
    {
        const char *name;
        int comeType; // 0: a record screen
        const char *lands;
    };
    const Case cases[] = {
        {"record screen", 0, "VornReportProblemViewController"},
        {"problem detail from a list", 1, "VornReportProblemViewController"},
        {"problem detail after a report", 2, "VornDevicePatrolViewController"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        s_service->answerJson(kRecordDetail, json);
        RecordDetailScreen *screen = nullptr;
        if (c.comeType == 0) {
            screen = new VornPatrolCheckRecordDetailViewController;
        } else {
            auto *problem = new VornProblemDetailViewController;
            problem->setComeTypeInt(c.comeType);
            screen = problem;
        }
        nav()->setViewControllers(
            {m_root, new VornDevicePatrolViewController, new VornReportProblemViewController, screen});
        QCoreApplication::processEvents();
        ASSERT_TRUE(spinUntil([&] { return !screen->isLoading(); }));
        // A button with tag 1 passed to btnClick must not navigate; only the real back button
        // does.
        PlainButton other;
        other.setTag(1);
        screen->btnClick(&other);
        EXPECT_EQ(nav()->topViewController(), screen);
        screen->navBar()->btnLeft()->click();
        QCoreApplication::processEvents();
        EXPECT_STREQ(nav()->topViewController()->metaObject()->className(), c.lands);
        close();
    }
}

}
