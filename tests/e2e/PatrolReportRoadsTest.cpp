#include "PatrolRoadsApp.h"

#include "CodePictures.h"

#include "account/LoginViewController.h"
#include "account/VornFirstViewController.h"
#include "device/CameraFeed.h"
#include "device/PhotoSource.h"
#include "patrol/PatrolPhotoRow.h"
#include "patrol/VornALLLineViewController.h"
#include "patrol/VornCheckSuccessViewController.h"
#include "patrol/VornDevicePatrolTableViewCell.h"
#include "patrol/VornDevicePatrolViewController.h"
#include "patrol/VornProblemDetailViewController.h"
#include "patrol/VornReportProblemViewController.h"
#include "patrol/VornScanTwoDimensionCodeViewController.h"
#include "ui/FrameQuick.h"
#include "ui/PhotoPicker.h"
#include "ui/TarnRefreshView.h"
#include "ui/UserInfoButton.h"
#include "ui/VornAddImageView.h"
#include "ui/VornImageEnlarge.h"
#include "ui/VornTapImageView.h"
#include "viewkit/ImageView.h"
#include "viewkit/PlainButton.h"
#include "viewkit/ScrollView.h"
#include "viewkit/TableView.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>

// The check-in road to its end in real time: a scanned point's result with
// its position, a photo from the album and the send, back on the point list;
// then a point that cannot be checked, reported from the scanner, refused
// once by the service and sent again.
using namespace realtime;

namespace {

// Calls back on each move and resize of the widget it filters.
class GeometrySpy : public QObject
{
public:
    explicit GeometrySpy(std::function<void()> changed) : m_changed(std::move(changed)) {}

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Move || e->type() == QEvent::Resize)
            m_changed();
        return false;
    }

private:
    std::function<void()> m_changed;
};

const std::string kReport = "index.php/Home/Guardtour/report";
const std::string kMissionDetail = "index.php/Home/Guardtour/missionDetail";

class PatrolReportRoads : public PatrolRoadsApp
{
protected:
    void TearDown() override
    {
        PhotoPicker::setProviderForTesting({});
        PhotoSource::setAvailabilityForTesting({});
        CameraFeed::setFeedFile(QString());
        RealTimeApp::TearDown();
    }

    // "检查" on a point row, with the camera's stand-in showing `label`.
    void check(VornDevicePatrolViewController *points, int row, const QString &label)
    {
        const QString code = codes.filePath(label + ".png");
        ASSERT_TRUE(CodePictures::onPage(CodePictures::qrCode(label, 6), {640, 480}, {200, 120}).save(code));
        CameraFeed::setFeedFile(code);
        auto *cell = qobject_cast<VornDevicePatrolTableViewCell *>(points->patrolTableView()->cellForRow({0, row}));
        ASSERT_NE(cell, nullptr);
        finger->tap(cell->checkButton());
    }

    // The album hands over a photo: a person picks a 1600 x 1200 picture.
    void albumGivesPhotos()
    {
        PhotoSource::setAvailabilityForTesting([](PhotoSource::Kind) { return true; });
        PhotoPicker::setProviderForTesting([](PhotoSource::Kind, QWidget *, auto picked) {
            QImage picture(1600, 1200, QImage::Format_RGB32);
            picture.fill(QColor(90, 140, 200));
            picked(picture);
        });
    }

    void addPhotoFromAlbum(PatrolPhotoRow *row)
    {
        const qsizetype before = row->photoArray().size();
        finger->tap(row->addPhotoBtn());
        ASSERT_TRUE(
            spinUntil([&] { return row->addImgView()->panelFrame().bottom() <= row->addImgView()->height() + 0.5; }));
        finger->tap(row->addImgView()->photoAlbumButton());
        ASSERT_TRUE(spinUntil([&] { return row->photoArray().size() == before + 1; }));
        EXPECT_EQ(row->photoArray().last()->image().size(), QSize(512, 384));
    }

    void typeInto(QPlainTextEdit *input, const QString &text)
    {
        finger->tap(input);
        ASSERT_TRUE(spinUntil([&] { return input->hasFocus(); }));
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QApplication::sendEvent(input, &press);
    }

    QTemporaryDir codes;
};

TEST_F(PatrolReportRoads, ACheckInFromScanToThePointListAndAnUncheckablePointReportedAfterARefusal)
{
    ASSERT_TRUE(codes.isValid());
    launch();
    VornFirstViewController *hub = signIn();
    ASSERT_NE(hub, nullptr);
    VornDevicePatrolViewController *points = openPoints(hub);
    ASSERT_NE(points, nullptr);
    ASSERT_EQ(points->patrolArray().at(3).status, "0");
    albumGivesPhotos();

    // Scan: the result confirms the point, its place, then its position.
    check(points, 3, "XG-004");
    auto *result = waitForScreen<VornCheckSuccessViewController>();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->placeLabel()->text(), "签到点: 中心花园凉亭");
    EXPECT_TRUE(spinUntil([&] { return result->coordinateLabel()->text().startsWith("经纬度："); }))
        << result->coordinateLabel()->text().toStdString();
    EXPECT_EQ(result->coordinateLabel()->text(), "经纬度：121.44°E-31.22°N");

    // A problem with its description, then a photo from the album, then send.
    finger->tap(result->problrmButton());
    ASSERT_TRUE(spinUntil([&] { return result->describeTextView() != nullptr; }));
    typeInto(result->describeTextView(), "凉亭灯不亮");
    // The bar with "确定" lies at the window's bottom, under the text typed.
    ScrollView *scroll = result->scrollView();
    auto atRest = [&] { return !scroll->isDragging() && !scroll->isDecelerating(); };
    ASSERT_TRUE(spinUntil(atRest));
    ASSERT_TRUE(result->keyboardBar()->isVisible());
    const QRect typing(result->describeTextView()->mapTo(window(), QPoint(0, 0)), result->describeTextView()->size());
    const QRect bar(result->keyboardBar()->mapTo(window(), QPoint(0, 0)), result->keyboardBar()->size());
    EXPECT_EQ(bar.bottom(), window()->height() - 1);
    EXPECT_LE(typing.bottom(), bar.top());
    EXPECT_GE(typing.top(), 64);
    saveShot(window(), "e2e-check-success-typing");
    finger->tap(result->keyboardBar()->doneButton());
    ASSERT_TRUE(spinUntil([&] { return !result->describeTextView()->hasFocus(); }));
    ASSERT_TRUE(spinUntil(atRest));
    EXPECT_LE(scroll->contentOffset().y(), scroll->maxOffset().y()) << "left shifted past the end";
    EXPECT_EQ(scroll->contentInset().bottom(), 0);
    // The photos and the send lie below the fold: up they come.
    // At the edge, past the description input, which keeps drags for itself.
    const QPoint low = finger->on(scroll, QPointF(4, scroll->height() - 30));
    PlainButton *sure = result->sureButton();
    auto sendShown = [&] {
        return !scroll->isDragging() && !scroll->isDecelerating() &&
               sure->mapTo(window(), QPoint(0, sure->height())).y() <= window()->height();
    };
    for (int i = 0; i < 3 && !sendShown(); ++i) {
        finger->drag(low, low - QPoint(0, 250), 12);
        spinUntil([&] { return !scroll->isDragging() && !scroll->isDecelerating(); });
    }
    ASSERT_TRUE(sendShown()) << scroll->contentOffset().y() << " of " << scroll->maxOffset().y();
    addPhotoFromAlbum(result->photoRow());
    waitForScreen<VornCheckSuccessViewController>();
    saveShot(window(), "e2e-check-success");
    const std::size_t reports = requestCount(kReport);
    const std::size_t reloads = requestCount(kMissionDetail);
    // A double click sends one report; the second click finds the screen leaving.
    finger->doubleClick(result->sureButton());

    // Back on the point list past the scanner; it reloads and shows the point checked.
    ASSERT_EQ(pointsAtRest(), points);
    ASSERT_EQ(requestCount(kReport), reports + 1);
    const fake::RecordedRequest sent = service.requestsTo(kReport).back();
    EXPECT_EQ(sent.field("status"), "1");
    EXPECT_EQ(sent.field("content"), "凉亭灯不亮");
    EXPECT_EQ(sent.field("lng"), "121.445000");
    ASSERT_EQ(sent.files.size(), 1u);
    EXPECT_EQ(sent.files[0].field, "img1");
    EXPECT_TRUE(spinUntil([&] { return requestCount(kMissionDetail) > reloads; }));
    EXPECT_TRUE(spinUntil([&] { return points->patrolArray().at(3).status == "2"; }));
    EXPECT_EQ(window()->nav()->viewControllers().size(), 3) << "hub, tasks, points";

    // A point that cannot be checked: reported from the scanner's red button.
    QImage blank(640, 480, QImage::Format_RGB32);
    blank.fill(Qt::white);
    ASSERT_TRUE(blank.save(codes.filePath("blank.png")));
    CameraFeed::setFeedFile(codes.filePath("blank.png"));
    auto *cell = qobject_cast<VornDevicePatrolTableViewCell *>(points->patrolTableView()->cellForRow({0, 4}));
    ASSERT_NE(cell, nullptr);
    finger->tap(cell->checkButton());
    auto *scanner = waitForScreen<VornScanTwoDimensionCodeViewController>();
    ASSERT_NE(scanner, nullptr);
    finger->tap(scanner->reportButton());
    auto *report = waitForScreen<VornReportProblemViewController>();
    ASSERT_NE(report, nullptr);
    typeInto(report->describeTextView(), "南门岗亭门锁坏了进不去");
    finger->tap(report->keyboardBar()->doneButton());
    ASSERT_TRUE(spinUntil([&] { return !report->describeTextView()->hasFocus(); }));
    addPhotoFromAlbum(report->photoRow());
    saveShot(window(), "e2e-report-problem");

    // The photo enlarged, and a tap: it shrinks all the way back onto its thumbnail.
    {
        VornTapImageView *thumb = report->photoRow()->photoArray().last();
        finger->tap(thumb);
        ASSERT_TRUE(spinUntil([] { return VornImageEnlarge::currentBackdrop() != nullptr; }));
        QPointer<QWidget> backdrop = VornImageEnlarge::currentBackdrop();
        QPointer<ImageView> picture = backdrop->findChild<ImageView *>("enlargedPicture");
        ASSERT_NE(picture, nullptr);
        ASSERT_TRUE(spinUntil([&] { return picture->width() == window()->width(); })) << "opened to full width";
        saveShot(window(), "e2e-report-photo-enlarged");
        const QRect thumbRect(thumb->mapTo(window(), QPoint(0, 0)), thumb->size());
        // Every frame the picture takes on its way back.
        QList<QRect> frames;
        GeometrySpy spy([&] {
            if (picture)
                frames.append(QRect(picture->mapTo(window(), QPoint(0, 0)), picture->size()));
        });
        picture->installEventFilter(&spy);
        finger->tap(QPoint(window()->width() / 2, 40));
        ASSERT_TRUE(spinUntil([&] { return backdrop.isNull(); })) << "the enlargement goes";
        ASSERT_GE(frames.size(), 3) << "it moved on its way back";
        for (qsizetype i = 1; i < frames.size(); ++i)
            EXPECT_LE(frames[i].width(), frames[i - 1].width()) << "frame " << i;
        EXPECT_LE(std::abs(frames.last().width() - thumbRect.width()), 1);
        EXPECT_LE((frames.last().center() - thumbRect.center()).manhattanLength(), 2) << "it ends on its thumbnail";
        waitForScreen<VornReportProblemViewController>();
    }

    // The service refuses the first report of this point: told, inputs kept.
    finger->tap(report->submitButton());
    ASSERT_TRUE(spinUntil([] { return AlertService::instance().lastOpen() != nullptr; }));
    waitForScreen<VornReportProblemViewController>(true);
    EXPECT_EQ(alertTexts(), "提示/服务器繁忙，上报未成功，请再次提交/确定");
    // Answered with Enter, as on a desktop.
    QTest::keyClick(window()->windowHandle(), Qt::Key_Return);
    ASSERT_TRUE(spinUntil([] { return AlertService::instance().openAlerts().isEmpty(); }));
    EXPECT_EQ(report->describeTextView()->toPlainText(), "南门岗亭门锁坏了进不去");
    EXPECT_EQ(report->photoRow()->photoArray().size(), 1);

    // Again, double clicked: accepted once, the problem's detail opens once.
    const std::size_t reportsBefore = requestCount(kReport);
    finger->doubleClick(report->submitButton());
    auto *detail = waitForScreen<VornProblemDetailViewController>();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(requestCount(kReport), reportsBefore + 1);
    EXPECT_EQ(window()->nav()->viewControllers().back(), detail);
    const QList<ViewController *> stack = window()->nav()->viewControllers();
    EXPECT_EQ(std::count_if(
                  stack.cbegin(), stack.cend(),
                  [](ViewController *vc) { return qobject_cast<VornProblemDetailViewController *>(vc) != nullptr; }),
              1);
    EXPECT_EQ(detail->point_id(), "205");
    EXPECT_EQ(detail->comeTypeInt(), 2);
    const fake::RecordedRequest unable = service.requestsTo(kReport).back();
    EXPECT_EQ(unable.field("status"), "2");
    EXPECT_EQ(unable.field("flag"), "0");
    EXPECT_EQ(unable.field("lng"), "");

    // Back down to the point list, which shows the point as reported.
    for (int i = 0; i < 4 && window()->visibleViewController() != points; ++i) {
        tapBack(window()->visibleViewController());
        waitForScreen<ViewController>();
    }
    ASSERT_EQ(pointsAtRest(), points);
    EXPECT_TRUE(spinUntil([&] { return points->patrolArray().at(4).status == "3"; }));
    expectAlive();
}

}
