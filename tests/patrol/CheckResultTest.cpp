/*
 * Drives the patrol result screen (kind 2) and the inspection result screen (kind 1) through their
 * shared VornCheckResultForm interface. Each test chooses a result, types a description, adds
 * photos and taps the sure button, then reads either the alert that stopped the report or the
 * report request recorded by the fake service. Injected location permissions and fixes feed the
 * position lines and the lng and lat fields. Other tests cover photo-row layout and deletion, the
 * photo sheet, cache-file writing, navigation after a successful report and the keyboard bar. Each
 * loop iteration closes alerts, pops the stack and calls flushDeletes, so the next case starts
 * from the root with nothing left over.
 */
#include "CheckResultTestSupport.h"

#include "device/CameraFeed.h"
#include "device/PhotoSource.h"
#include "patrol/VornDevicePatrolViewController.h"
#include "patrol/VornRecordHistoryViewController.h"
#include "patrol/VornScanTwoDimensionCodeHandler.h"
#include "patrol/VornScanTwoDimensionCodeViewController.h"
#include "ui/DesignScale.h"
#include "ui/ElidedLabel.h"
#include "ui/NavBarView.h"
#include "ui/PhotoPicker.h"
#include "ui/TarnTool.h"
#include "ui/VornAddImageView.h"
#include "ui/VornImageEnlarge.h"
#include "viewkit/ScrollView.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace patroltest;

namespace {

using CheckResult = ResultScreenTest;

// Both result screens through the same steps.
struct Screen
{
    // The type passed to openResult: 1 opens the inspection screen, any other value the patrol
    // screen.
    unsigned kind;
    const char *name;
};
const Screen kScreens[] = {{2, "patrol"}, {1, "inspection"}};

class CheckResultScreens : public CheckResult
{
protected:
    // Point 204 and a non-empty standard are the defaults, so the standard section is shown unless
    // a test passes an empty one.
    VornCheckResultForm *open(unsigned kind, const QString &pointId = "204", const QString &standard = "检查门窗照明")
    {
        if (kind == 1)
            return openResult<VornCheckDeviceSucceedViewController>(1, pointId, standard);
        return openResult<VornCheckSuccessViewController>(2, pointId, standard);
    }
    void choose(VornCheckResultForm *form, bool problem) { click(problem ? form->problrmButton() : form->okButton()); }
    // The ASSERT only ends this helper, not the calling test. Focus comes first because the typed
    // keys go to the focused widget.
    void describe(VornCheckResultForm *form, const QString &text)
    {
        ASSERT_NE(form->describeTextView(), nullptr);
        form->describeTextView()->setFocus();
        type(form->describeTextView(), text);
    }
    // Sends and waits for the answer; the report request made, if any.
    std::optional<fake::RecordedRequest> send(VornCheckResultForm *form)
    {
        // The count is taken before the tap. A check that stops the report with an alert leaves it
        // unchanged, and the result is then nullopt.
        const std::size_t before = requestCount(kReport);
        click(form->sureButton());
        sendSettled(form);
        if (requestCount(kReport) == before)
            return std::nullopt;
        return lastRequest(kReport);
    }
};

// The checks run in a fixed order: a choice, then a description for a problem, then at least one
// photo. Only the first failing check raises an alert, and it is the only alert. A description of
// spaces alone is not trimmed, so it passes its check and fails at photos.
TEST_F(CheckResultScreens, ChecksBeforeSendingStopAtTheFirstInTheirOrder)
{
    struct Case
    {
        const char *name;
        int choice; // -1 none, 0 normal, 1 problem
        QString description;
        int photos;
        QString alert;
    };
    const Case cases[] = {
        {"nothing chosen", -1, "", 0, "提示/请选择一种检查结果/确定"},
        {"nothing chosen with a photo", -1, "", 1, "提示/请选择一种检查结果/确定"},
        {"problem without description, even without photos", 1, "", 0, "提示/请描述发现的问题/确定"},
        {"problem of spaces only passes the description", 1, "   ", 0, "提示/请上传相片待审核/确定"},
        {"normal without photo", 0, "", 0, "提示/请上传相片待审核/确定"},
    };
    for (const Screen &screen : kScreens) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(screen.name) + ": " + c.name);
            VornCheckResultForm *form = open(screen.kind);
            if (c.choice >= 0)
                choose(form, c.choice == 1);
            if (!c.description.isEmpty())
                describe(form, c.description);
            addPhotos(form->photoRow(), c.photos);
            EXPECT_EQ(send(form), std::nullopt) << "nothing is sent";
            EXPECT_EQ(lastAlert(), c.alert);
            EXPECT_EQ(alertCount(), 1);
            // Closing alerts and deleting the popped form keeps alertCount and lastAlert for the
            // next case free of this one.
            AlertService::instance().closeAllForTesting();
            nav()->popViewControllerAnimated(false);
            flushDeletes();
        }
    }
}

// Tapping normal once after typing hides the input but keeps its text, which is still sent. A
// second normal tap empties it, and problem after that builds a new empty input. Tapping problem
// twice keeps the text.
TEST_F(CheckResultScreens, DescriptionIsKeptOrEmptiedAcrossChoiceChanges)
{
    struct Case
    {
        const char *name;
        QString steps; // P problem, N normal, T type "门禁损坏"
        bool inputShown;
        QString inputText;
        QString sentStatus;
        QString sentContent;
    };
    const Case cases[] = {
        {"typed then normal: still sent", "PTN", false, "", "0", "门禁损坏"},
        {"typed, normal twice: emptied", "PTNN", false, "", "0", ""},
        {"typed, normal, problem: a new empty input", "PTNP", true, "", "", ""},
        {"problem twice keeps the text", "PTP", true, "门禁损坏", "1", "门禁损坏"},
    };
    for (const Screen &screen : kScreens) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(screen.name) + ": " + c.name);
            s_service->clearRequests();
            VornCheckResultForm *form = open(screen.kind);
            for (QChar step : c.steps) {
                if (step == 'P')
                    choose(form, true);
                else if (step == 'N')
                    choose(form, false);
                else
                    describe(form, "门禁损坏");
            }
            // The photo section moves with the input: 10 scaled points under the problem view
            // while it is shown, otherwise 130 scaled points below the top of the result section.
            EXPECT_EQ(form->problemView() != nullptr, c.inputShown);
            if (c.inputShown) {
                EXPECT_EQ(form->describeTextView()->toPlainText(), c.inputText);
                EXPECT_TRUE(form->problrmButton()->isSelected());
                EXPECT_FALSE(form->okButton()->isSelected());
                // The photos follow the problem section.
                EXPECT_DOUBLE_EQ(form->scrollView()->subviewFrame(form->photoView()).top(),
                                 form->scrollView()->subviewFrame(form->problemView()).bottom() + 10 * designScale());
            } else {
                EXPECT_TRUE(form->okButton()->isSelected());
                EXPECT_DOUBLE_EQ(form->scrollView()->subviewFrame(form->photoView()).top(),
                                 form->scrollView()->subviewFrame(form->checkResultView()).top() + 130 * designScale());
            }
            // Cases with no expected status send nothing. The others add one photo so the photo
            // check passes and the report goes out.
            if (!c.sentStatus.isEmpty()) {
                addPhotos(form->photoRow(), 1);
                const auto sent = send(form);
                ASSERT_TRUE(sent.has_value()) << lastAlert().toStdString();
                EXPECT_EQ(sent->field("status"), c.sentStatus.toStdString());
                EXPECT_EQ(sent->field("content"), c.sentContent.toStdString());
            }
            AlertService::instance().closeAllForTesting();
            nav()->popToRootViewControllerAnimated(false);
            flushDeletes();
        }
    }
}

// Each fix is stored as (longitude, latitude), but injectFix takes latitude first, hence the swap
// below. Shown coordinates have two decimals, and the sent ones have six but can differ in the
// last digits: 116.397128 is sent as "116.397125" and 31.2231 as "31.223101". A fix of exactly 0,
// 0 is treated like no fix, and negative values keep their minus sign next to W or S.
TEST_F(CheckResultScreens, PositionTextsAndTheSentCoordinates)
{
    struct Case
    {
        const char *name;
        bool denied;
        bool failFirst;
        std::optional<std::pair<double, double>> fix; // longitude, latitude
        QString patrolLine;                           // empty: hidden
        QString inspectionLine;
        std::string lng, lat;
    };
    const Case cases[] = {
        {"a fix", false, false, std::pair{116.397128, 39.916527}, "经纬度：116.40°E-39.92°N",
         "设备所在位置或经纬度：地下车库B1入口 (116.40°E-39.92°N)", "116.397125", "39.916527"},
        {"denied", true, false, std::nullopt, "", "设备所在位置或经纬度：地下车库B1入口", "0.000000", "0.000000"},
        {"a failure, then a fix", false, true, std::pair{121.445, 31.2231}, "经纬度：121.44°E-31.22°N",
         "设备所在位置或经纬度：地下车库B1入口 (121.44°E-31.22°N)", "121.445000", "31.223101"},
        {"a fix of 0, 0", false, false, std::pair{0.0, 0.0}, "", "设备所在位置或经纬度：地下车库B1入口", "0.000000",
         "0.000000"},
        {"west and south keep their sign", false, false, std::pair{-0.5, -1.0}, "经纬度：-0.50°W--1.00°S",
         "设备所在位置或经纬度：地下车库B1入口 (-0.50°W--1.00°S)", "-0.500000", "-1.000000"},
    };
    for (const Screen &screen : kScreens) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(screen.name) + ": " + c.name);
            // The permission is set before the screen opens, because the screen decides at opening
            // whether to create a location service.
            LocationService::setPermission(
                {true, c.denied ? LocationService::Denied : LocationService::AuthorizedWhenInUse});
            VornCheckResultForm *form = open(screen.kind);
            LocationService *service = form->positionFix()->locService();
            if (c.denied) {
                EXPECT_EQ(service, nullptr) << "no location service when denied";
            } else {
                ASSERT_NE(service, nullptr);
                EXPECT_TRUE(service->isRunning());
                if (c.failFirst)
                    service->injectFailure();
                service->injectFix(c.fix->second, c.fix->first);
                // The service stops after the first fix, so the later fix at 1, 1 must not change
                // the text or the sent values.
                EXPECT_FALSE(service->isRunning()) << "one fix only";
                service->injectFix(1, 1);
            }
            // On the patrol screen the time line follows whichever line is last shown. The header
            // card's height is the time line's bottom plus 10 scaled points, and the standard
            // section starts at the card's bottom. The inspection card keeps a fixed 100 scaled
            // points.
            if (screen.kind == 2) {
                auto *patrol = static_cast<VornCheckSuccessViewController *>(form);
                EXPECT_EQ(patrol->coordinateLabel()->isVisible(), !c.patrolLine.isEmpty());
                if (!c.patrolLine.isEmpty()) {
                    EXPECT_EQ(patrol->coordinateLabel()->text(), c.patrolLine);
                }
                // The time line sits under the last shown line; the card ends 10s below it.
                const QLabel *above = c.patrolLine.isEmpty() ? patrol->placeLabel() : patrol->coordinateLabel();
                EXPECT_DOUBLE_EQ(FrameQuick::top(patrol->timeLabel()), FrameQuick::bottom(above));
                EXPECT_DOUBLE_EQ(form->scrollView()->subviewFrame(patrol->successView()).height(),
                                 FrameQuick::bottom(patrol->timeLabel()) + 10 * designScale());
                EXPECT_DOUBLE_EQ(form->scrollView()->subviewFrame(form->standardView()).top(),
                                 form->scrollView()->subviewFrame(patrol->successView()).bottom());
            } else {
                auto *inspection = static_cast<VornCheckDeviceSucceedViewController *>(form);
                EXPECT_EQ(inspection->locationLabel()->text(), c.inspectionLine);
                EXPECT_DOUBLE_EQ(form->scrollView()->subviewFrame(inspection->deviceInfoView()).height(),
                                 100 * designScale());
            }
            // A normal result with one photo passes every check, so a report is sent and its lng
            // and lat can be read.
            choose(form, false);
            addPhotos(form->photoRow(), 1);
            const auto sent = send(form);
            ASSERT_TRUE(sent.has_value());
            EXPECT_EQ(sent->field("lng"), c.lng);
            EXPECT_EQ(sent->field("lat"), c.lat);
            nav()->popToRootViewControllerAnimated(false);
            flushDeletes();
        }
    }
}

// Each case opens both screens. The inspection line shows "--" where the patrol line would show
// its placeholder, and only the location name when the line is hidden.
TEST_F(CheckResultScreens, AuthorizationStatesAgainstTheHeader)
{
    struct Case
    {
        bool enabled;
        LocationService::AuthorizationStatus status;
        bool serviceStarted;
        bool lineShown;
    };
    // 0 not determined, 3 always and 4 when in use start the service; 2
    // (denied) hides the line; 1 (restricted) and services off keep "--".
    const Case cases[] = {
        {true, LocationService::NotDetermined, true, true},
        {true, LocationService::Restricted, false, true},
        {true, LocationService::Denied, false, false},
        {true, LocationService::AuthorizedAlways, true, true},
        {true, LocationService::AuthorizedWhenInUse, true, true},
        {false, LocationService::AuthorizedWhenInUse, false, true},
        {false, LocationService::Denied, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "enabled " << c.enabled << ", status " << int(c.status));
        LocationService::setPermission({c.enabled, c.status});
        auto *patrol = openResult<VornCheckSuccessViewController>(2, "204");
        EXPECT_EQ(patrol->positionFix()->locService() != nullptr, c.serviceStarted);
        EXPECT_EQ(patrol->coordinateLabel()->isVisible(), c.lineShown);
        if (c.lineShown) {
            EXPECT_EQ(patrol->coordinateLabel()->text(), "经纬度: --");
        }
        auto *inspection = openResult<VornCheckDeviceSucceedViewController>(1, "304");
        EXPECT_EQ(inspection->locationLabel()->text(),
                  c.lineShown ? "设备所在位置或经纬度：--" : "设备所在位置或经纬度：地下车库B1入口");
        nav()->popToRootViewControllerAnimated(false);
        flushDeletes();
    }
}

// The screen is 320 by 568 points. The content height ends 5 points below the sure button.
TEST_F(CheckResultScreens, HeaderStandardAndLayout)
{
    ScreenSize size({320, 568});
    auto *patrol = openResult<VornCheckSuccessViewController>(2, "204", "巡查门窗、照明与消防通道。");
    EXPECT_EQ(patrol->navBar()->labelTitle()->text(), "巡更签到");
    EXPECT_EQ(patrol->nameLabel()->text(), "中心花园凉亭签到成功");
    EXPECT_EQ(patrol->placeLabel()->text(), "签到点: 地下车库B1入口");
    EXPECT_TRUE(patrol->timeLabel()->text().startsWith("上报时间:2024-03-05 "));
    ScrollView *scroll = patrol->scrollView();
    // 10 points between the standard and the result section on this screen.
    EXPECT_DOUBLE_EQ(scroll->subviewFrame(patrol->checkResultView()).top(),
                     scroll->subviewFrame(patrol->standardView()).bottom() + 10);
    EXPECT_DOUBLE_EQ(scroll->contentSize().height(), scroll->subviewFrame(patrol->sureButton()).bottom() + 5);
    saveShot(m_window, "check-success");

    // No standard: the result section follows the header card.
    auto *bare = openResult<VornCheckSuccessViewController>(2, "204", "");
    EXPECT_EQ(bare->standardView(), nullptr);
    EXPECT_DOUBLE_EQ(bare->scrollView()->subviewFrame(bare->checkResultView()).top(),
                     bare->scrollView()->subviewFrame(bare->successView()).bottom());

    auto *device = openResult<VornCheckDeviceSucceedViewController>(1, "304");
    EXPECT_EQ(device->navBar()->labelTitle()->text(), "设备结果");
    EXPECT_EQ(device->deviceIdLabel()->text(), "当前设备ID：SB-004");
    EXPECT_EQ(device->deviceNameLabel()->text(), "当前设备名：二次供水泵房");
    EXPECT_EQ(device->locationLabel()->text(), "设备所在位置或经纬度：--");
    // On the inspection screen the result section touches the standard section with no gap.
    EXPECT_DOUBLE_EQ(device->scrollView()->subviewFrame(device->checkResultView()).top(),
                     device->scrollView()->subviewFrame(device->standardView()).bottom());
    ASSERT_NE(device->historyBtn(), nullptr);
    EXPECT_TRUE(device->historyBtn()->isVisible());
    choose(device, true);
    saveShot(m_window, "check-device-succeed");
}

// A location line too long for the card ends in "…" at every width, and shows whole where it fits.
TEST_F(CheckResultScreens, ALongLocationLineEndsInAnEllipsis)
{
    // With location denied the line holds only the label and the location name, so its length
    // depends on the name alone.
    LocationService::setPermission({true, LocationService::Denied});
    for (const QSizeF size : {QSizeF(320, 568), QSizeF(375, 667), QSizeF(414, 736)}) {
        SCOPED_TRACE(size.width());
        ScreenSize screen(size);
        auto *result = push<VornCheckDeviceSucceedViewController>([&](VornCheckDeviceSucceedViewController *r) {
            r->setALLLineModel(task(1));
            VornDevicePatrolLineModel point;
            point.deviceId = "304";
            point.name = "二次供水泵房";
            r->setDeviceModel(point);
            VornScanTwoDimensionCodeModel read = readAnswer("304");
            read.location = "3号楼地下二层东侧消防水泵房与配电间之间的走廊尽头左手边";
            r->setReadDeviceModel(read);
            r->setDeviceID("SB-004");
        });
        // The line is read only once the position fix is decided, since the text can change until
        // then.
        ASSERT_TRUE(spinUntil([&] { return result->positionFix()->isDecided(); }));
        auto *line = qobject_cast<ElidedLabel *>(result->locationLabel());
        ASSERT_NE(line, nullptr);
        EXPECT_TRUE(line->text().endsWith("走廊尽头左手边"));
        EXPECT_TRUE(line->shownText().startsWith("设备所在位置或经纬度：3号楼"));
        EXPECT_TRUE(line->shownText().endsWith(u'…'));
        // The elided text's pixel width fits inside the label at every screen size.
        EXPECT_LE(line->fontMetrics().horizontalAdvance(line->shownText()), line->width());
        saveShot(m_window, QStringLiteral("check-device-long-location-%1").arg(size.width()));
        nav()->popToRootViewControllerAnimated(false);
        flushDeletes();
    }
    auto *shortLine =
        qobject_cast<ElidedLabel *>(openResult<VornCheckDeviceSucceedViewController>(1, "304")->locationLabel());
    ASSERT_NE(shortLine, nullptr);
    EXPECT_EQ(shortLine->shownText(), "设备所在位置或经纬度：地下车库B1入口");
}

// Photos and the add button share one slot pitch. Slot n starts at 10s + n * (width + 10s), so
// after two photos the add button is in slot 2. A third photo fills the row and hides the button.
// The two screens ask about deletion in different words and with different button texts.
TEST_F(CheckResultScreens, ThreePhotosHideTheAddButtonAndDeletingBringsItBack)
{
    struct Case
    {
        unsigned kind;
        QString question;
        QString keep, remove;
    };
    const Case cases[] = {
        {2, "温馨提示/删除图片？/否,是", "否", "是"},
        {1, "温馨提示/确定删除?/取消,删除", "取消", "删除"},
    };
    const double s = designScale();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        VornCheckResultForm *form = open(c.kind);
        PatrolPhotoRow *row = form->photoRow();
        PlainButton *add = row->addPhotoBtn();
        const double width = FrameQuick::width(add);
        addPhotos(row, 2);
        EXPECT_TRUE(add->isVisible());
        EXPECT_DOUBLE_EQ(FrameQuick::left(add), 10 * s + 2 * (width + 10 * s));
        addPhotos(row, 1);
        ASSERT_EQ(row->photoArray().size(), 3);
        EXPECT_FALSE(add->isVisible());
        for (int i = 0; i < 3; ++i)
            EXPECT_DOUBLE_EQ(FrameQuick::left(row->photoArray().at(i)), 10 * s + i * (width + 10 * s));

        // A long press asks; the keeping answer keeps the photo.
        VornTapImageView *middle = row->photoArray().at(1);
        longPress(middle);
        EXPECT_EQ(lastAlert(), c.question);
        // Opening no enlarged view shows that the long press was not also taken as a tap.
        EXPECT_EQ(VornImageEnlarge::currentBackdrop(), nullptr) << "the release of a long press is no tap";
        AlertService::instance().answerLast(0);
        EXPECT_EQ(row->photoArray().size(), 3);

        longPress(middle);
        AlertService::instance().answerLast(1);
        // Advancing the ticker by the move time finishes the slide, so the frames read next are
        // final.
        Ticker::advance(PatrolPhotoRow::kMoveMs);
        ASSERT_EQ(row->photoArray().size(), 2);
        EXPECT_FALSE(row->photoArray().contains(middle));
        EXPECT_TRUE(add->isVisible());
        // The photo that was third moves into slot 1, and the add button comes back 10 scaled
        // points to its right.
        EXPECT_DOUBLE_EQ(FrameQuick::left(row->photoArray().at(1)), 10 * s + width + 10 * s);
        EXPECT_DOUBLE_EQ(FrameQuick::left(add), FrameQuick::right(row->photoArray().at(1)) + 10 * s);

        // The add button is no photo: a long press on it asks nothing.
        longPress(add);
        // The deletion alert was answered, so none is open. A long press on the add button opens
        // no new one.
        EXPECT_EQ(alertCount(), 0);
        EXPECT_TRUE(add->isVisible());
        nav()->popToRootViewControllerAnimated(false);
        flushDeletes();
    }
}

// The stub records which source was asked and hands back an 800-pixel-tall album photo or a 4000
// by 3000 camera photo. The stored photos are shrunk so the long side is 512 and the aspect ratio
// is kept: 600x800 becomes 384x512, and 4000x3000 becomes 512x384.
TEST_F(CheckResultScreens, PhotosComeFromTheSheetShrunkAndATapEnlargesOne)
{
    std::vector<PhotoSource::Kind> asked;
    PhotoSource::setAvailabilityForTesting([](PhotoSource::Kind) { return true; });
    PhotoPicker::setProviderForTesting([&](PhotoSource::Kind kind, QWidget *, auto picked) {
        asked.push_back(kind);
        picked(photo(Qt::darkCyan, kind == PhotoSource::Camera ? QSize(4000, 3000) : QSize(600, 800)));
    });
    VornCheckResultForm *form = open(2);
    VornAddImageView *sheet = form->photoRow()->addImgView();
    click(form->photoRow()->addPhotoBtn());
    EXPECT_TRUE(sheet->isVisible());
    click(sheet->photoAlbumButton());
    click(form->photoRow()->addPhotoBtn());
    click(sheet->photoGraphButton());
    Ticker::advance(PatrolPhotoRow::kMoveMs);
    // The stubs are reset here, before any ASSERT below could end the test, so later tests get the
    // normal picker.
    PhotoPicker::setProviderForTesting({});
    PhotoSource::setAvailabilityForTesting({});
    ASSERT_EQ(asked, (std::vector<PhotoSource::Kind>{PhotoSource::Album, PhotoSource::Camera}));
    const QList<VornTapImageView *> photos = form->photoRow()->photoArray();
    ASSERT_EQ(photos.size(), 2);
    EXPECT_EQ(photos.at(0)->image().size(), QSize(384, 512));
    EXPECT_EQ(photos.at(1)->image().size(), QSize(512, 384));

    click(photos.at(0));
    EXPECT_NE(VornImageEnlarge::currentBackdrop(), nullptr);
    // The enlarged view is hidden and its animation run to the end, so no backdrop outlives the
    // test.
    VornImageEnlarge::hideImage(VornImageEnlarge::currentBackdrop());
    Ticker::advance(VornImageEnlarge::kAnimationMs + 10);
}

// The photos from addPhotos arrive in order as red, green and blue, and they are sent as img1 to
// img3 with cache files 0 to 2, each 512x384. Latitude is passed first to injectFix, and the date
// is today's in yyyy-MM-dd.
TEST_F(CheckResultScreens, EachScreenSendsItsFieldsAndThreePhotoFiles)
{
    for (const Screen &screen : kScreens) {
        SCOPED_TRACE(screen.name);
        s_service->clearRequests();
        VornCheckResultForm *form = open(screen.kind, screen.kind == 1 ? "304" : "204");
        form->positionFix()->locService()->injectFix(39.916527, 116.397128);
        choose(form, true);
        describe(form, "照明损坏");
        addPhotos(form->photoRow(), 3);
        const auto sent = send(form);
        ASSERT_TRUE(sent.has_value()) << lastAlert().toStdString();
        const std::string kind = screen.kind == 1 ? "1" : "2";
        const std::map<std::string, std::string> expected{
            {"mid", "101"},
            {"plan_id", task(screen.kind).plan_id.toStdString()},
            {"point_id", screen.kind == 1 ? "304" : "204"},
            {"line_id", task(screen.kind).line_id.toStdString()},
            {"date", TarnTool::getCurrentDayString("yyyy-MM-dd").toStdString()},
            {"type", kind},
            {"phonetype", "ios"},
            {"status", "1"},
            {"content", "照明损坏"},
            {"lng", "116.397125"},
            {"lat", "39.916527"},
            {"flag", "2"},
            {"appversion", "1.0.0"},
        };
        EXPECT_EQ(sent->fields, expected);
        ASSERT_EQ(sent->files.size(), 3u);
        const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
        for (int i = 0; i < 3; ++i) {
            const fake::RecordedFile &f = sent->files.at(size_t(i));
            EXPECT_EQ(f.field, "img" + std::to_string(i + 1));
            EXPECT_EQ(f.filename, "IDImageCache_" + std::to_string(i) + ".png");
            EXPECT_EQ(f.contentType, "image/png");
            const QImage got = QImage::fromData(QByteArray::fromStdString(f.content), "PNG");
            EXPECT_EQ(got.size(), QSize(512, 384));
            EXPECT_EQ(got.pixelColor(10, 10), colours[i]);
            // Written private, as every file of the app.
            const QFileInfo cache(VornScanTwoDimensionCodeHandler::cacheFilePath(i));
            // None of the group or other read and write bits may be set on a written cache file.
            EXPECT_EQ(cache.permissions() &
                          (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                      QFile::Permissions());
        }
        nav()->popToRootViewControllerAnimated(false);
        flushDeletes();
    }
}

TEST_F(CheckResultScreens, ARefusalKeepsTheInputsAndASecondTapSendsAgain)
{
    // The sample service refuses the first report of point 205 / device 305.
    for (const Screen &screen : kScreens) {
        SCOPED_TRACE(screen.name);
        s_service->clearRequests();
        VornCheckResultForm *form = open(screen.kind, screen.kind == 1 ? "305" : "205");
        NavigationController *stack = nav();
        choose(form, true);
        describe(form, "围栏破损");
        addPhotos(form->photoRow(), 2);
        // The request is made even though it is refused, so send still returns it.
        ASSERT_TRUE(send(form).has_value());
        EXPECT_EQ(lastAlert(), "提示/服务器繁忙，上报未成功，请再次提交/确定");
        EXPECT_EQ(stack->topViewController(), form);
        // After the refusal the form stays on top with its choice, its text and its two photos, so
        // a second tap can send them again.
        EXPECT_EQ(form->resultIsOk(), VornCheckResultForm::kProblem);
        EXPECT_EQ(form->describeTextView()->toPlainText(), "围栏破损");
        EXPECT_EQ(form->photoRow()->photoArray().size(), 2);
        AlertService::instance().answerLast(0);

        ASSERT_TRUE(send(form).has_value());
        EXPECT_EQ(requestCount(kReport), 2u);
        // The second report carries the same fields as the first one recorded after the clear.
        EXPECT_EQ(lastRequest(kReport).fields, s_service->requestsTo(kReport).front().fields);
        EXPECT_EQ(alertCount(), 0);
        if (screen.kind == 1) {
            EXPECT_NE(dynamic_cast<VornRecordHistoryViewController *>(stack->topViewController()), nullptr)
                << "accepted: the records open";
        }
        nav()->popToRootViewControllerAnimated(false);
        flushDeletes();
    }
}

TEST_F(CheckResultScreens, APhotoThatCannotBeWrittenIsToldAndNothingIsSent)
{
    // A folder where the second cache file belongs: that file cannot be written.
    const QString blocked = VornScanTwoDimensionCodeHandler::cacheFilePath(1);
    QFile::remove(blocked);
    ASSERT_TRUE(QDir().mkpath(blocked));
    VornCheckResultForm *form = open(2);
    choose(form, false);
    addPhotos(form->photoRow(), 2);
    // A failed write stops the report before any request, shows the kPhotoNotSaved text and keeps
    // both photos.
    EXPECT_EQ(send(form), std::nullopt);
    EXPECT_EQ(lastAlert(), "提示/" + VornScanTwoDimensionCodeHandler::kPhotoNotSaved + "/确定");
    EXPECT_EQ(form->photoRow()->photoArray().size(), 2);
    // Removed so later tests can write this cache file.
    ASSERT_TRUE(QDir(blocked).removeRecursively());
}

TEST_F(CheckResultScreens, SuccessReturnsToThePointListPastTheScannerWhichReloads)
{
    QTemporaryDir dir;
    QImage blank(64, 48, QImage::Format_RGB32);
    blank.fill(Qt::white);
    ASSERT_TRUE(blank.save(dir.filePath("blank.png")));
    // The scanner's camera reads this blank image instead of a device.
    CameraFeed::setFeedFile(dir.filePath("blank.png"));

    auto *points = push<VornDevicePatrolViewController>([&](VornDevicePatrolViewController *p) {
        p->setALLLineModel(task(2));
        p->setLineDetailType(2);
    });
    runHeaderPull();
    // The header pull loads the point list; six points must be there before the scanner and the
    // result are pushed on top.
    ASSERT_TRUE(spinUntil([&] { return points->patrolArray().size() == 6; }));
    auto *scanner = new VornScanTwoDimensionCodeViewController;
    scanner->setALLLineModel(task(2));
    scanner->setScanViewType(2);
    nav()->pushViewController(scanner, false);
    QPointer<VornScanTwoDimensionCodeViewController> scannerAlive(scanner);
    auto *result = openResult<VornCheckSuccessViewController>(2, "204");
    const std::size_t reloads = requestCount(kMissionDetail);

    choose(result, false);
    addPhotos(result->photoRow(), 1);
    ASSERT_TRUE(send(result).has_value());
    // A successful report pops past the scanner straight to the point list, leaving only the root
    // and the list on the stack.
    ASSERT_TRUE(spinUntil([&] { return nav()->topViewController() == points; }));
    EXPECT_EQ(nav()->viewControllers(), (QList<ViewController *>{m_root, points}));
    flushDeletes();
    // The scanner is deleted only once deferred deletes run, so the check comes after
    // flushDeletes.
    EXPECT_FALSE(scannerAlive) << "the scanner left the stack with the result";
    runHeaderPull();
    ASSERT_TRUE(waitForRequests(kMissionDetail, reloads + 1));
    // Point 204 is at index 3 of the reloaded list, and its status becomes "1" once the report is
    // accepted.
    ASSERT_TRUE(spinUntil([&] { return points->patrolArray().at(3).status == "1"; }))
        << "the point list shows the point checked";
    CameraFeed::setFeedFile(QString());
}

// The history screen gets comeTypeInt 1 from the bar button and 2 after a report. An empty point
// id in the read answer falls back to the device's own id, 399.
TEST_F(CheckResultScreens, InspectionOpensThePointsRecordsFromTheBarAndAfterSuccess)
{
    struct Case
    {
        const char *name;
        QString readPointId;
        bool send;
        int comeTypeInt;
        QString pointId;
    };
    const Case cases[] = {
        {"history button", "304", false, 1, "304"},
        {"after a report", "304", true, 2, "304"},
        {"empty read point: the device's own id", "", false, 1, "399"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *device = push<VornCheckDeviceSucceedViewController>([&](VornCheckDeviceSucceedViewController *r) {
            r->setALLLineModel(task(1));
            VornDevicePatrolLineModel point;
            point.deviceId = "399";
            r->setDeviceModel(point);
            VornScanTwoDimensionCodeModel read = readAnswer(c.readPointId);
            r->setReadDeviceModel(read);
        });
        if (c.send) {
            choose(device, false);
            addPhotos(device->photoRow(), 1);
            ASSERT_TRUE(send(device).has_value());
        } else {
            choose(device, true);
            describe(device, "漏水");
            click(device->historyBtn());
        }
        auto *history = dynamic_cast<VornRecordHistoryViewController *>(nav()->topViewController());
        ASSERT_NE(history, nullptr);
        EXPECT_EQ(history->point_id(), c.pointId);
        EXPECT_EQ(history->comeTypeInt(), c.comeTypeInt);
        EXPECT_EQ(history->recordHistoryViewType(), 1u);
        // Only the bar button leaves the form beneath the history screen, so going back must find
        // the typed text and the problem choice unchanged.
        if (!c.send) {
            // Back: the screen as it was left.
            nav()->popViewControllerAnimated(false);
            EXPECT_EQ(nav()->topViewController(), device);
            EXPECT_EQ(device->describeTextView()->toPlainText(), "漏水");
            EXPECT_TRUE(device->problrmButton()->isSelected());
        }
        nav()->popToRootViewControllerAnimated(false);
        flushDeletes();
    }
}

// Typing a problem on both forms at each screen size, on a desktop (the bar
// at the window's bottom) and over the phone's keyboard: the field being typed
// in stays in sight above the bar, and after "确定" nothing stays shifted.
TEST_F(CheckResult, TheFieldBeingTypedInStaysAboveTheKeyboardBarAndNothingStaysShifted)
{
    // There are twelve runs: desktop and phone keyboard, three screen sizes, and both screens.
    // Each run has a fresh window, and focus and typing work only once it is active.
    for (const bool phone : {false, true}) {
        for (const QSizeF size : {QSizeF(320, 568), QSizeF(375, 667), QSizeF(414, 736)}) {
            for (const unsigned kind : {2u, 1u}) {
                SCOPED_TRACE(std::to_string(int(size.width())) + (phone ? " phone " : " desktop ") +
                             std::to_string(kind));
                ScreenSize screen(size);
                testsupport::PhoneKeyboard keyboard(phone);
                AppWindow window(new ViewController);
                window.show();
                window.activateWindow();
                ASSERT_TRUE(spinUntil([&] { return window.isActiveWindow(); }));
                VornCheckResultForm *form = nullptr;
                if (kind == 1)
                    form = new VornCheckDeviceSucceedViewController;
                else
                    form = new VornCheckSuccessViewController;
                form->setALLLineModel(task(kind));
                form->setReadDeviceModel(readAnswer("204"));
                window.nav()->pushViewController(form, false);
                QCoreApplication::processEvents();
                click(form->problrmButton());
                ASSERT_NE(form->describeTextView(), nullptr);
                form->describeTextView()->setFocus();
                type(form->describeTextView(), QStringLiteral("凉亭灯不亮"));
                // Advancing one second lets the keyboard bar and the scroll shift finish before
                // their frames are read.
                Ticker::advance(1000);

                ScrollView *scroll = form->scrollView();
                const QRect field(form->describeTextView()->mapTo(&window, QPoint(0, 0)),
                                  form->describeTextView()->size());
                const QRect bar(form->keyboardBar()->mapTo(&window, QPoint(0, 0)), form->keyboardBar()->size());
                ASSERT_TRUE(form->keyboardBar()->isVisible());
                // The bar sits where KeyboardMonitor places a bar of its height, within one pixel.
                // The field must end at or above the bar's top and start no higher than 64.
                EXPECT_NEAR(bar.top(), KeyboardMonitor::barTop(bar.height()), 1);
                EXPECT_LE(field.bottom(), bar.top());
                EXPECT_GE(field.top(), 64);
                if (!phone && kind == 2)
                    saveShot(&window, QStringLiteral("check-result-typing-%1").arg(int(size.width())));

                click(form->keyboardBar()->doneButton());
                Ticker::advance(1000);
                EXPECT_FALSE(form->keyboardBar()->isVisible());
                // After the done button no bottom inset is left, and the offset lies back within
                // the scroll range.
                EXPECT_EQ(scroll->contentInset().bottom(), 0);
                EXPECT_LE(scroll->contentOffset().y(), scroll->maxOffset().y());
                EXPECT_GE(scroll->contentOffset().y(), scroll->minOffset().y());
            }
        }
    }
}

}
