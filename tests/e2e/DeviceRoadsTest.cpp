#include "PatrolRoadsApp.h"

#include "CodePictures.h"

#include "device/CameraFeed.h"
#include "device/CodeScanner.h"
#include "device/PhotoSource.h"
#include "patrol/PatrolPhotoRow.h"
#include "patrol/PatrolPositionFix.h"
#include "patrol/VornALLLineViewController.h"
#include "patrol/VornCheckSuccessViewController.h"
#include "patrol/VornDevicePatrolTableViewCell.h"
#include "patrol/VornDevicePatrolViewController.h"
#include "patrol/VornReportProblemViewController.h"
#include "patrol/VornScanTwoDimensionCodeViewController.h"
#include "ui/PhotoAlbumViewController.h"
#include "ui/PhotoCameraViewController.h"
#include "ui/PhotoFolderViewController.h"
#include "ui/PhotoGridView.h"
#include "ui/TarnRefreshView.h"
#include "ui/UserInfoButton.h"
#include "ui/VornAddImageView.h"
#include "ui/VornTapImageView.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/ImageView.h"
#include "viewkit/TableView.h"
#include "viewkit/VideoPreview.h"

#include <QDir>
#include <QFile>
#include <QLabel>

#include <cstdlib>

// The roads through the phone's devices on a desktop: photos from the album
// and the camera, and the scanner, at the three phone widths.
using namespace realtime;

namespace {

const QList<QSizeF> kScreens = {{320, 568}, {375, 667}, {414, 736}};

// How far two pictures differ, on average per pixel and channel (0 to 255);
// 255 when their sizes differ.
double meanDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.isNull())
        return 255;
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * x.width() * x.height());
}

class DeviceRoads : public PatrolRoadsApp
{
protected:
    void SetUp() override
    {
        RealTimeApp::SetUp();
        ASSERT_TRUE(files.isValid());
    }

    void TearDown() override
    {
        PhotoSource::setPicturesFolderForTesting(QString());
        CameraFeed::setFeedFile(QString());
        LocationService::setPermission({});
        RealTimeApp::TearDown();
        DisplaySize::setSize({375, 667});
    }

    // The app started afresh on a phone of this size, signed in, on its hub.
    VornFirstViewController *launchAt(QSizeF size)
    {
        if (delegate) {
            delegate.reset();
            flushDeletes();
        }
        DisplaySize::setSize(size);
        launch();
        if (::testing::Test::HasFatalFailure())
            return nullptr;
        if (dynamic_cast<LoginViewController *>(window()->visibleViewController()) ||
            UserDefaults::standard().objectForKey(QStringLiteral("userInfo")).isNull())
            return signIn();
        return waitForScreen<VornFirstViewController>();
    }

    // A phone of this size, from the app's start to the points of the day's task.
    VornDevicePatrolViewController *pointsAt(QSizeF size)
    {
        VornFirstViewController *hub = launchAt(size);
        return hub ? openPoints(hub) : nullptr;
    }

    // The camera's stand-in shows this picture (a page with the label's QR
    // code, or a white page).
    void cameraSees(const QString &label)
    {
        const QString path = files.filePath(label + ".png");
        const QImage page = label == "blank"
                                ? CodePictures::onPage(QImage(1, 1, QImage::Format_RGB32), {640, 480}, {-5, -5})
                                : CodePictures::onPage(CodePictures::qrCode(label, 6), {640, 480}, {200, 120});
        ASSERT_TRUE(page.save(path));
        CameraFeed::setFeedFile(path);
        ASSERT_EQ(CameraFeed::kind(), CameraFeed::Kind::Still);
    }

    void tapCheck(VornDevicePatrolViewController *points, int row)
    {
        // The list reloads each time it comes back: a tap waits for it to rest.
        TableView *list = points->patrolTableView();
        EXPECT_TRUE(spinUntil([&] {
            const int state = points->refreshView()->state();
            return points->patrolArray().size() == 6 && state != TarnRefreshView::Opening &&
                   state != TarnRefreshView::Loading && list->contentInset().top() == 0 && !list->isAnimatingInset();
        }));
        bringIntoView(list, row);
        auto *cell = qobject_cast<VornDevicePatrolTableViewCell *>(points->patrolTableView()->cellForRow({0, row}));
        ASSERT_NE(cell, nullptr);
        finger->tap(cell->checkButton());
    }

    // A real double click: two clicks 50 ms apart (the second press arrives as a double click).
    void doubleClick(QPoint at)
    {
        QWindow *handle = window()->windowHandle();
        QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, at);
        QTest::qWait(50);
        QTest::mouseDClick(handle, Qt::LeftButton, Qt::NoModifier, at);
    }

    // The sheet of the photo row, slid up, and one of its sources tapped.
    void openSource(PatrolPhotoRow *row, bool album)
    {
        finger->tap(row->addPhotoBtn());
        ASSERT_TRUE(
            spinUntil([&] { return row->addImgView()->panelFrame().bottom() <= row->addImgView()->height() + 0.5; }));
        finger->tap(album ? row->addImgView()->photoAlbumButton() : row->addImgView()->photoGraphButton());
    }

    // Three pictures in the album folder, the newest last written, and one
    // in a folder of its own below it.
    void fillAlbum()
    {
        QDir album(files.path());
        ASSERT_TRUE(album.mkpath(QStringLiteral("album/旧照片")));
        const QDateTime now = QDateTime::currentDateTime();
        const struct
        {
            const char *name;
            QColor colour;
            QSize size;
            int ageMinutes;
        } pictures[] = {
            {"album/old.png", QColor(200, 60, 60), {800, 600}, 30},
            {"album/newest.jpg", QColor(60, 160, 80), {1600, 1200}, 1},
            {"album/middle.png", QColor(60, 90, 200), {600, 800}, 10},
            {"album/旧照片/lake.png", QColor(230, 200, 40), {640, 480}, 60},
        };
        for (const auto &p : pictures) {
            QImage picture(p.size, QImage::Format_RGB32);
            picture.fill(p.colour);
            const QString path = files.filePath(QString::fromUtf8(p.name));
            ASSERT_TRUE(picture.save(path));
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.setFileTime(now.addSecs(-60 * p.ageMinutes), QFileDevice::FileModificationTime));
        }
        // Not a picture, though it says so: it is skipped when tapped, with a word.
        QFile fake(files.filePath(QStringLiteral("album/broken.png")));
        ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
        fake.write("not a picture at all");
        fake.close();
        ASSERT_TRUE(fake.open(QIODevice::ReadWrite));
        ASSERT_TRUE(fake.setFileTime(now.addSecs(-60 * 120), QFileDevice::FileModificationTime));
        PhotoSource::setPicturesFolderForTesting(files.filePath(QStringLiteral("album")));
    }

    QString shotName(const char *what, QSizeF size) const
    {
        return QStringLiteral("e2e-%1-%2").arg(QString::fromLatin1(what)).arg(int(size.width()));
    }

    QTemporaryDir files;
};

TEST_F(DeviceRoads, PhotosFromTheAlbumAndTheCameraAtEachWidth)
{
    fillAlbum();
    for (const QSizeF size : kScreens) {
        SCOPED_TRACE(int(size.width()));
        VornDevicePatrolViewController *points = pointsAt(size);
        ASSERT_NE(points, nullptr);
        // The problem report of a point: from the scanner's red button.
        cameraSees("blank");
        tapCheck(points, 4);
        auto *scanner = waitForScreen<VornScanTwoDimensionCodeViewController>();
        ASSERT_NE(scanner, nullptr);
        finger->tap(scanner->reportButton());
        auto *report = waitForScreen<VornReportProblemViewController>();
        ASSERT_NE(report, nullptr);
        PatrolPhotoRow *row = report->photoRow();

        // The album: our own screen, the newest picture first.
        openSource(row, true);
        auto *album = waitForScreen<PhotoAlbumViewController>();
        ASSERT_NE(album, nullptr);
        EXPECT_EQ(album->navBar()->labelTitle()->text(), "选择照片");
        PhotoGridView *grid = album->grid();
        ASSERT_TRUE(spinUntil([&] { return !album->isListing() && grid->thumbnailCount() == 3; }))
            << grid->paths().join(", ").toStdString();
        ASSERT_EQ(grid->paths().size(), 4);
        EXPECT_TRUE(grid->paths().at(0).endsWith("newest.jpg"));
        EXPECT_TRUE(grid->paths().at(1).endsWith("middle.png"));
        EXPECT_TRUE(grid->paths().at(3).endsWith("broken.png"));
        EXPECT_LE(grid->cellFrame(3).right(), size.width() + 0.01);
        saveShot(window(), shotName("photo-album", size));

        // The broken file is told about and the album stays.
        finger->tap(finger->on(grid, grid->cellFrame(3).center()));
        ASSERT_TRUE(spinUntil([] { return AlertService::instance().lastOpen() != nullptr; }));
        EXPECT_EQ(alertTexts(), "提示/无法读取这张图片/确定");
        answerAlert("确定");
        // A double click on the newest picture hands over one photo, shrunk.
        doubleClick(finger->on(grid, grid->cellFrame(0).center()));
        ASSERT_EQ(waitForScreen<VornReportProblemViewController>(), report);
        ASSERT_TRUE(spinUntil([&] { return row->photoArray().size() == 1; }));
        QTest::qWait(300);
        EXPECT_EQ(row->photoArray().size(), 1);
        EXPECT_EQ(row->photoArray().last()->image().size(), QSize(512, 384));

        // Another folder: the one below the album's, then back without a pick.
        openSource(row, true);
        album = waitForScreen<PhotoAlbumViewController>();
        ASSERT_NE(album, nullptr);
        finger->tap(album->navBar()->btnRight());
        auto *folders = waitForScreen<PhotoFolderViewController>();
        ASSERT_NE(folders, nullptr);
        ASSERT_TRUE(spinUntil([&] { return !folders->isListing(); }));
        const QList<PhotoFolderViewController::Row> rows = folders->rows();
        const auto below = std::find_if(rows.cbegin(), rows.cend(),
                                        [](const PhotoFolderViewController::Row &r) { return r.title == "旧照片"; });
        ASSERT_NE(below, rows.cend());
        saveShot(window(), shotName("photo-folders", size));
        TableView *list = folders->tableView();
        finger->tap(
            finger->on(list, list->rectForRow({0, int(below - rows.cbegin())}).center() - list->contentOffset()));
        ASSERT_EQ(waitForScreen<PhotoAlbumViewController>(), album);
        ASSERT_TRUE(spinUntil([&] { return !album->isListing() && album->grid()->thumbnailCount() == 1; }));
        EXPECT_TRUE(album->folder().endsWith("旧照片"));
        tapBack(album);
        ASSERT_EQ(waitForScreen<VornReportProblemViewController>(), report);
        EXPECT_EQ(row->photoArray().size(), 1);

        // The camera: a still of what it sees, taken again, then used.
        openSource(row, false);
        auto *camera = waitForScreen<PhotoCameraViewController>();
        ASSERT_NE(camera, nullptr);
        ASSERT_TRUE(spinUntil([&] { return !camera->preview()->image().isNull(); }));
        QTest::qWait(100);
        const QImage seen = camera->preview()->grab().toImage();
        finger->tap(camera->shootButton());
        ASSERT_TRUE(spinUntil([&] { return camera->hasStill(); }));
        // What is taken is what was seen: the whole frame, in the same place.
        EXPECT_LT(meanDifference(seen, camera->stillView()->grab().toImage()), 2.0);
        EXPECT_TRUE(camera->retakeButton()->isVisible());
        EXPECT_TRUE(camera->useButton()->isVisible());
        EXPECT_FALSE(camera->shootButton()->isVisible());
        EXPECT_EQ(camera->still().size(), QSize(640, 480));
        saveShot(window(), shotName("photo-camera-still", size));
        finger->tap(camera->retakeButton());
        ASSERT_TRUE(spinUntil([&] { return !camera->hasStill() && camera->shootButton()->isVisible(); }));
        saveShot(window(), shotName("photo-camera", size));
        ASSERT_TRUE(spinUntil([&] { return !camera->preview()->image().isNull(); }));
        finger->tap(camera->shootButton());
        ASSERT_TRUE(spinUntil([&] { return camera->hasStill(); }));
        doubleClick(finger->centreOf(camera->useButton()));
        ASSERT_EQ(waitForScreen<VornReportProblemViewController>(), report);
        ASSERT_TRUE(spinUntil([&] { return row->photoArray().size() == 2; }));
        QTest::qWait(300);
        EXPECT_EQ(row->photoArray().size(), 2);
        EXPECT_EQ(row->photoArray().last()->image().size(), QSize(512, 384));

        // No camera: said as the scanner says it.
        const QString unusable = files.filePath(QStringLiteral("no-camera.png"));
        QFile garbage(unusable);
        ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
        garbage.write("\x89PNG\r\n\x1a\n broken");
        garbage.close();
        CameraFeed::setFeedFile(unusable);
        openSource(row, false);
        ASSERT_TRUE(spinUntil([] { return AlertService::instance().lastOpen() != nullptr; }));
        EXPECT_EQ(alertTexts(), "提示/没有摄像头或摄像头不可用/确定");
        answerAlert("确定");
        EXPECT_EQ(waitForScreen<VornReportProblemViewController>(), report);
        EXPECT_EQ(row->photoArray().size(), 2);
    }
}

// The scanner lets go: its slide-in runs while the camera starts, back
// works as soon as it is on screen; a refused code held steady does not bring
// its alert back after "确定", and back from a result does not open another
// result; back leaves each time. At each width.
TEST_F(DeviceRoads, TheScannerLetsGoOfASteadyCodeAtEachWidth)
{
    const std::string readDevice = "index.php/Home/Guardtour/readDevice";
    // Long enough for the steady code to be read many times over (the feed
    // shows it 30 times a second), if it were read again.
    constexpr int kSteadyMs = 2 * CodeScanner::kRepeatPauseMs;
    for (const QSizeF size : kScreens) {
        SCOPED_TRACE(int(size.width()));
        VornDevicePatrolViewController *points = pointsAt(size);
        ASSERT_NE(points, nullptr);

        // In and straight out again.
        cameraSees("blank");
        tapCheck(points, 3);
        auto *scanner = waitForScreen<VornScanTwoDimensionCodeViewController>();
        ASSERT_NE(scanner, nullptr);
        ASSERT_TRUE(spinUntil([&] {
            auto *preview = dynamic_cast<VideoPreview *>(scanner->preview());
            return preview && !preview->image().isNull() && scanner->scanner()->isRunning();
        }));
        saveShot(window(), shotName("scanner", size));
        tapBack(scanner);
        ASSERT_EQ(waitForScreen<VornDevicePatrolViewController>(), points);

        // A refused code held steady: one alert, then quiet; back leaves.
        cameraSees("XG-001"); // another point's code
        const std::size_t before = requestCount(readDevice);
        tapCheck(points, 3);
        scanner = waitForScreen<VornScanTwoDimensionCodeViewController>(true);
        ASSERT_NE(scanner, nullptr);
        ASSERT_TRUE(spinUntil([] { return AlertService::instance().lastOpen() != nullptr; }));
        EXPECT_EQ(alertTexts(), "二维码与当前检查点不符//确定");
        saveShot(window(), shotName("scanner-refused", size));
        answerAlert("确定");
        ASSERT_TRUE(spinUntil([&] { return scanner->preview() && scanner->isLineMoving(); }));
        QTest::qWait(kSteadyMs);
        EXPECT_EQ(alertTexts(), QString());
        EXPECT_EQ(requestCount(readDevice), before + 1);
        tapBack(scanner);
        ASSERT_EQ(waitForScreen<VornDevicePatrolViewController>(), points);

        // The point's own code: its result; back on the scanner nothing new opens.
        cameraSees("XG-004");
        tapCheck(points, 3);
        auto *result = waitForScreen<VornCheckSuccessViewController>();
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->deviceID(), "XG-004");
        tapBack(result);
        scanner = waitForScreen<VornScanTwoDimensionCodeViewController>();
        ASSERT_NE(scanner, nullptr);
        QTest::qWait(kSteadyMs);
        EXPECT_EQ(window()->visibleViewController(), scanner);
        EXPECT_EQ(requestCount(readDevice), before + 2);
        tapBack(scanner);
        ASSERT_EQ(waitForScreen<VornDevicePatrolViewController>(), points);
    }
}

// With location denied, restricted or off no position is read, neither by
// the hub's report nor by a check-in, and none is sent; one width each.
TEST_F(DeviceRoads, WithoutTheLocationPermissionNoPositionLeaves)
{
    const std::string coordinate = "index.php/Home/Managenew/change_user_coordinate";
    const struct
    {
        const char *location;
        QSizeF size;
    } cases[] = {{"2", kScreens[0]}, {"off", kScreens[1]}, {"1", kScreens[2]}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.location);
        LocationService::setPermission(*LocationService::permissionFromText(c.location));
        log.lines.clear();
        VornDevicePatrolViewController *points = pointsAt(c.size);
        ASSERT_NE(points, nullptr);
        cameraSees("XG-004");
        tapCheck(points, 3);
        auto *result = waitForScreen<VornCheckSuccessViewController>();
        ASSERT_NE(result, nullptr);
        ASSERT_TRUE(spinUntil([&] { return result->positionFix()->isDecided(); }));
        EXPECT_EQ(result->positionFix()->locService(), nullptr);
        EXPECT_EQ(requestCount(coordinate), 0u);
        EXPECT_FALSE(log.any(QStringLiteral("didUpdateUserLocation")));
        EXPECT_TRUE(log.has(QStringLiteral("location: not permitted; no position is read")));
        tapBack(result);
        auto *scanner = waitForScreen<VornScanTwoDimensionCodeViewController>();
        ASSERT_NE(scanner, nullptr);
        tapBack(scanner);
        ASSERT_EQ(waitForScreen<VornDevicePatrolViewController>(), points);
        EXPECT_EQ(requestCount(coordinate), 0u);
    }
}

}
