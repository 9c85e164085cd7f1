/*
 * Tests the photo-picking path: PhotoShrink's size cap, the two bottom sheets that open a picker
 * and hand a shrunk photo to their delegate, the stored button text, and PhotoSource's album and
 * folder listing and its bounded picture reading. Picking is faked through
 * PhotoPicker::setProviderForTesting and PhotoSource::setAvailabilityForTesting. The Sheets
 * fixture resets both hooks in TearDown, so no fake leaks into later tests. Ticker runs on manual
 * time, so the sheets' slide animations finish only when advanced. The file tests build real files
 * under a QTemporaryDir. The folder-list test also points HOME, XDG_CONFIG_HOME and the pictures
 * folder there, and restores them at the end.
 */
#include "support/TestSupport.h"

using testsupport::saveShot;

#include "device/AlertService.h"
#include "device/PhotoSource.h"
#include "device/Ticker.h"
#include "ui/AddImgView.h"
#include "ui/ButtonUserInfo.h"
#include "ui/FrameQuick.h"
#include "ui/PhotoFolderViewController.h"
#include "ui/PhotoGridView.h"
#include "ui/PhotoPicker.h"
#include "ui/PhotoShrink.h"
#include "ui/UserInfoButton.h"
#include "ui/VornAddImageView.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/PlainButton.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtEndian>

#include <algorithm>

TEST(PhotoShrink, LongerSideEndsAtMost512)
{
    struct Case
    {
        QSize in;
        QSize out;
    };
    // The longer side is scaled to 512 and the other side by the same ratio: 2448 x 512 / 3264 =
    // 384. Pictures already within 512 keep their size. For 5000 x 3 the short side works out to
    // 0.3, and the expected result keeps it at 1 pixel rather than 0.
    for (Case c : {Case{{3264, 2448}, {512, 384}}, Case{{2448, 3264}, {384, 512}}, Case{{1000, 1000}, {512, 512}},
                   Case{{400, 300}, {400, 300}}, Case{{512, 100}, {512, 100}}, Case{{5000, 3}, {512, 1}}}) {
        QImage in(c.in, QImage::Format_RGB32);
        in.fill(Qt::green);
        const QImage out = PhotoShrink::shrink(in);
        EXPECT_EQ(out.size(), c.out) << c.in.width() << "x" << c.in.height();
        EXPECT_NE(out.cacheKey(), in.cacheKey()); // always a redrawn copy
        // Whatever the input's ratio, the result comes back at device pixel ratio 1.
        EXPECT_EQ(out.devicePixelRatio(), 1.0);
    }
    // Sizes are in points: a 2x picture of 600 x 400 points is capped on its points.
    QImage twice(1200, 800, QImage::Format_RGB32);
    twice.setDevicePixelRatio(2);
    // 1200 x 800 pixels at ratio 2 is 600 x 400 points. Capping 600 to 512 gives 400 x 512 / 600 =
    // 341.3, so the result is 341.
    EXPECT_EQ(PhotoShrink::shrink(twice).size(), QSize(512, 341));
    // A null picture gives a null result rather than a picture of some size.
    EXPECT_TRUE(PhotoShrink::shrink(QImage()).isNull());
}

namespace {
// One widget acts as the delegate for both sheets. Photos from VornAddImageView go to got, and
// photos from AddImgView go to gotChat.
struct Screenful : QWidget, VornAddImageViewDelegate, AddImgDelegate
{
    QList<QImage> got, gotChat;
    // Counts here too, where a case outlives the screen.
    int *photosAfter = nullptr;
    void addImageViewSelectImage(const QImage &image) override
    {
        got << image;
        if (photosAfter)
            ++*photosAfter;
    }
    void addImgViewSelectImg(const QImage &image) override
    {
        gotChat << image;
        if (photosAfter)
            ++*photosAfter;
    }
};

class Sheets : public ::testing::Test
{
protected:
    void SetUp() override { Ticker::setManual(true); }
    void TearDown() override
    {
        Ticker::setManual(false);
        DisplaySize::setSize({375, 667});
        PhotoPicker::setProviderForTesting({});
        // Both hooks go back to empty functions, so later tests do not see this fixture's fake
        // pickers.
        PhotoSource::setAvailabilityForTesting({});
    }
    // Every picker answers with a 3264 x 2448 photo, or cancels.
    void pickersAnswer(bool cancel)
    {
        PhotoSource::setAvailabilityForTesting([](PhotoSource::Kind) { return true; });
        PhotoPicker::setProviderForTesting(
            [this, cancel](PhotoSource::Kind k, QWidget *presenter, std::function<void(const QImage &)> picked) {
                opened << k;
                presenters << presenter;
                if (cancel)
                    return;
                QImage photo(3264, 2448, QImage::Format_RGB32);
                photo.fill(Qt::darkCyan);
                picked(photo);
            });
    }
    QList<PhotoSource::Kind> opened;
    QList<QWidget *> presenters;
};
}

TEST_F(Sheets, PanelSizesFollowTheDesignScale)
{
    struct Case
    {
        QSizeF screen;
        double panel, button;
    };
    for (Case c :
         {Case{{320, 568}, 180, 50}, Case{{375, 667}, 210.9375, 58.59375}, Case{{414, 736}, 232.875, 64.6875}}) {
        DisplaySize::setSize(c.screen);
        VornAddImageView sheet;
        EXPECT_DOUBLE_EQ(sheet.panelFrame().height(), c.panel);
        EXPECT_DOUBLE_EQ(FrameQuick::frame(sheet.photoAlbumButton()).height(), c.button);
        EXPECT_EQ(sheet.photoAlbumButton()->title(), QStringLiteral("从手机相册选择"));
        // A newly made sheet stays hidden until show is called.
        EXPECT_TRUE(sheet.isHidden());
    }
}

TEST_F(Sheets, ShowSlidesUpAndAPickedPhotoArrivesShrunk)
{
    DisplaySize::setSize({320, 568});
    Screenful screen;
    FrameQuick::setFrame(&screen, {0, 0, 320, 568});
    auto *sheet = new VornAddImageView(&screen);
    sheet->setDelegate(&screen);
    sheet->show();
    // The panel starts just below the screen. After 300 ms its bottom reaches 568, so it is fully
    // up.
    EXPECT_DOUBLE_EQ(sheet->panelFrame().top(), 568);
    Ticker::advance(300);
    EXPECT_DOUBLE_EQ(sheet->panelFrame().bottom(), 568);
    saveShot(&screen, "VornAddImageView");

    pickersAnswer(false);
    sheet->photoGraphButton()->click();
    EXPECT_TRUE(sheet->isHidden()); // closed before the picker
    ASSERT_EQ(screen.got.size(), 1);
    // 512 x 384 is the fake's 3264 x 2448 photo after shrinking.
    EXPECT_EQ(screen.got[0].size(), QSize(512, 384));
    EXPECT_EQ(opened, QList<PhotoSource::Kind>{PhotoSource::Camera});
    // The picker is presented from the sheet's parent screen, not from the sheet.
    EXPECT_EQ(presenters[0], &screen);

    // Cancelling inside the picker delivers nothing; the sheet stays hidden.
    pickersAnswer(true);
    sheet->show();
    Ticker::advance(300);
    sheet->photoAlbumButton()->click();
    // The album picker opened but cancelled, so the count stays at the one earlier photo.
    EXPECT_EQ(screen.got.size(), 1);
    EXPECT_TRUE(sheet->isHidden());

    // Cancel slides down in 0.15 s and then hides.
    sheet->show();
    Ticker::advance(300);
    sheet->cancelButton()->click();
    // After cancel the sheet is still shown at 149 ms and hidden at exactly 150, with the panel
    // back below the screen.
    Ticker::advance(149);
    EXPECT_FALSE(sheet->isHidden());
    Ticker::advance(1);
    EXPECT_TRUE(sheet->isHidden());
    EXPECT_DOUBLE_EQ(sheet->panelFrame().top(), 568);
}

// The sheet closes; a missing camera is told as the scanner tells it.
TEST_F(Sheets, AMissingCameraClosesTheSheetAndSaysSo)
{
    Screenful screen;
    FrameQuick::setFrame(&screen, {0, 0, 375, 667});
    AddImgView *sheet = new AddImgView(&screen);
    sheet->setDelegate(&screen);
    pickersAnswer(false);
    // This replaces the availability set by pickersAnswer, so only the album is reported while the
    // fake picker stays in place.
    PhotoSource::setAvailabilityForTesting([](PhotoSource::Kind k) { return k == PhotoSource::Album; }); // no camera
    sheet->show();
    Ticker::advance(300);
    saveShot(&screen, "AddImgView");
    // Index 1 asks for the camera. With none available, the sheet hides, no picker opens and no
    // photo arrives; an alert is raised instead.
    sheet->btnClick(1);
    EXPECT_TRUE(sheet->isHidden());
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(screen.gotChat.isEmpty());
    const AlertService::Open *told = AlertService::instance().lastOpen();
    ASSERT_NE(told, nullptr);
    EXPECT_EQ(told->alert.message, QStringLiteral("没有摄像头或摄像头不可用"));
    // Closing the alerts keeps this one from carrying into later checks.
    AlertService::instance().closeAllForTesting();
    sheet->show();
    // Tag 0 opens the album, which is still available, and the photo arrives shrunk like the other
    // sheet's.
    sheet->buttonWithTag(0)->click();
    ASSERT_EQ(screen.gotChat.size(), 1);
    EXPECT_EQ(screen.gotChat[0].size(), QSize(512, 384));
    EXPECT_EQ(sheet->buttonWithTag(2)->title(), QStringLiteral("取消"));
}

TEST_F(Sheets, APhotoForAScreenThatIsGoneIsDropped)
{
    int photos = 0;
    // The screen is on the heap so it can be deleted while the picker still holds its callback.
    // photosAfter lives outside the screen, so the count survives it.
    auto *screen = new Screenful;
    screen->photosAfter = &photos;
    auto *sheet = new VornAddImageView(screen);
    sheet->setDelegate(screen);
    std::function<void(const QImage &)> later;
    PhotoPicker::setProviderForTesting(
        [&](PhotoSource::Kind, QWidget *, std::function<void(const QImage &)> picked) { later = picked; });
    sheet->photoAlbumButton()->click();
    // Deleting the screen also deletes the sheet, its child.
    delete screen;
    ASSERT_TRUE(later);
    QImage photo(10, 10, QImage::Format_RGB32);
    later(photo); // must not touch the gone sheet or screen
    // Zero shows that neither delegate method ran for the late photo.
    EXPECT_EQ(photos, 0);
}

TEST(UserInfoButton, KeepsOnlyTheLastTextAndNoneAtFirst)
{
    UserInfoButton own;
    // At first the text is null, not just empty, and each set replaces the one before.
    EXPECT_TRUE(own.strUserInfo().isNull());
    own.setStrUserInfo("1");
    own.setStrUserInfo("2");
    EXPECT_EQ(own.strUserInfo(), "2");
    QPushButton any;
    EXPECT_TRUE(ButtonUserInfo::strUserInfo(&any).isNull());
    ButtonUserInfo::setStrUserInfo(&any, "7");
    ButtonUserInfo::setStrUserInfo(&any, "8");
    EXPECT_EQ(ButtonUserInfo::strUserInfo(&any), "8");
    // The static setter on a UserInfoButton reaches the same value as the button's own getter.
    ButtonUserInfo::setStrUserInfo(&own, "3");
    EXPECT_EQ(own.strUserInfo(), "3");
}

// The album's folder: pictures by their endings, newest first, at most the
// bound; folders apart, hidden ones left out.
TEST(PhotoSourceAlbum, ListsPicturesNewestFirstAndFolders)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDateTime now = QDateTime::currentDateTime();
    const struct
    {
        const char *name;
        int ageSeconds; // -1: empty file
    } files[] = {{"a.png", 300}, {"b.JPG", 100}, {"c.jpeg", 200}, {"notes.txt", 10}, {"d.webp", 50}, {"empty.png", -1}};
    for (const auto &f : files) {
        QFile file(dir.filePath(f.name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        if (f.ageSeconds >= 0)
            file.write("x");
        file.close();
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // The empty file gets age 0 through std::max, the newest of all, so leaving it out rests
        // on its size, not its time.
        ASSERT_TRUE(file.setFileTime(now.addSecs(-std::max(0, f.ageSeconds)), QFileDevice::FileModificationTime));
    }
    ASSERT_TRUE(QDir(dir.path()).mkpath("Zoo"));
    ASSERT_TRUE(QDir(dir.path()).mkpath("apple"));
    ASSERT_TRUE(QDir(dir.path()).mkpath(".hidden"));
    QStringList names;
    for (const QString &path : PhotoSource::albumPictures(dir.path()))
        names << QFileInfo(path).fileName();
    EXPECT_EQ(names, QStringList({"d.webp", "b.JPG", "c.jpeg", "a.png"}));
    // "apple" before "Zoo" means case is ignored in the order. The hidden folder is left out.
    EXPECT_EQ(PhotoSource::subfolders(dir.path()), QStringList({"apple", "Zoo"}));
    // A folder that does not exist lists nothing rather than failing.
    EXPECT_TRUE(PhotoSource::albumPictures(dir.filePath("missing")).isEmpty());
}

// The folder list names each real folder once: the pictures folder is not
// listed again as a subfolder of home (nor through a link to it), and the
// folder above is left out when it is home or the pictures folder.
TEST(PhotoFolderRows, OneRowPerRealFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = dir.filePath("home");
    for (const char *folder : {"home/Pictures/假期", "home/Documents", "config"})
        ASSERT_TRUE(QDir(dir.path()).mkpath(folder));
    // pics is a link to Pictures, so it must not add a second row for the same folder.
    ASSERT_TRUE(QFile::link(home + "/Pictures", home + "/pics"));
    const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_CONFIG_HOME", dir.filePath("config").toUtf8());
    PhotoSource::setPicturesFolderForTesting(home + "/Pictures");

    // Inside Pictures, its parent is home, so no parent row shows; only its subfolder is added.
    // Inside the subfolder, the parent is Pictures, also left out. At home, the parent is the
    // temporary folder, so that row shows. Documents is the only subfolder row, since Pictures and
    // the link to it are dropped. The dotted path resolves to home and gives the same rows.
    const struct
    {
        QString current;
        QStringList titles;
    } cases[] = {
        {home + "/Pictures", {"图片", "主目录", "假期"}},
        {home + "/Pictures/假期", {"图片", "主目录"}},
        {home, {"图片", "主目录", "上一级文件夹", "Documents"}},
        {home + "/./Documents/..", {"图片", "主目录", "上一级文件夹", "Documents"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.current.toStdString());
        // placeRows gives the fixed place rows for the current folder. withSubfolders then adds
        // the parent row and the current folder's subfolders after them.
        const QList<PhotoFolderViewController::Row> rows = PhotoFolderViewController::withSubfolders(
            PhotoFolderViewController::placeRows(c.current), c.current, PhotoSource::subfolders(c.current));
        QStringList titles;
        for (const auto &row : rows)
            titles << row.title;
        EXPECT_EQ(titles, c.titles);
    }

    PhotoSource::setPicturesFolderForTesting(QString());
    qputenv("HOME", oldHome);
    // XDG_CONFIG_HOME is unset again if it was unset before, rather than left empty.
    oldConfig.isNull() ? qunsetenv("XDG_CONFIG_HOME") : qputenv("XDG_CONFIG_HOME", oldConfig);
}

// Picture files are outside bytes: a header claiming a huge picture and a
// broken file read as nothing; a large picture comes at most maxSide a side.
TEST(PhotoSourceAlbum, ReadsPicturesWithinBounds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage big(3000, 1500, QImage::Format_RGB32);
    big.fill(Qt::blue);
    ASSERT_TRUE(big.save(dir.filePath("big.png")));
    // By default the longer side is capped at 2048: 3000 x 1500 becomes 2048 x 1024. With a cap of
    // 200 it becomes 200 x 100.
    EXPECT_EQ(PhotoSource::readPicture(dir.filePath("big.png")).size(), QSize(2048, 1024));
    EXPECT_EQ(PhotoSource::readPicture(dir.filePath("big.png"), 200).size(), QSize(200, 100));

    // A PNG header that claims 30000 x 30000 pixels.
    QByteArray png;
    {
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        QImage(8, 8, QImage::Format_RGB32).save(&b, "PNG");
    }
    // The PNG header keeps the width at byte 16 and the height at byte 20, both big-endian.
    qToBigEndian<quint32>(30000, png.data() + 16);
    qToBigEndian<quint32>(30000, png.data() + 20);
    // The header's CRC-32 covers its type and fields (bytes 12 to 28).
    quint32 crc = 0xffffffffu;
    for (int i = 12; i < 29; ++i) {
        crc ^= uchar(png.at(i));
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    // With a valid checksum the header cannot be refused as corrupt, so a null result must come
    // from the size bound.
    qToBigEndian<quint32>(~crc, png.data() + 29);
    QFile huge(dir.filePath("huge.png"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    huge.write(png);
    huge.close();
    EXPECT_TRUE(PhotoSource::readPicture(huge.fileName()).isNull());
    QFile broken(dir.filePath("broken.jpg"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("\xff\xd8\xff garbage");
    broken.close();
    // Bytes that do not make a whole picture read as null, and so does a missing file below.
    EXPECT_TRUE(PhotoSource::readPicture(broken.fileName()).isNull());
    EXPECT_TRUE(PhotoSource::readPicture(dir.filePath("missing.png")).isNull());
}

// The grid: four square cells a row with 2-point gaps, a tap picks the
// picture under it and nothing between cells.
TEST(PhotoGrid, CellsFillTheWidthAndTapsFindTheirPicture)
{
    for (const double width : {320.0, 375.0, 414.0}) {
        SCOPED_TRACE(width);
        PhotoGridView grid;
        grid.resize(int(width), 500);
        grid.setPaths({"a", "b", "c", "d", "e", "f"});
        // Four cells and three 2-point gaps fill the width, so side = (width - 6) / 4; at 320 that
        // is 78.5.
        const double side = PhotoGridView::cellSide(width);
        EXPECT_DOUBLE_EQ(side * 4 + 6, width);
        // Cell 3 ends the first row at the right edge, and cell 4 starts the second row one gap
        // below.
        EXPECT_DOUBLE_EQ(grid.cellFrame(3).right(), width);
        EXPECT_DOUBLE_EQ(grid.cellFrame(4).top(), side + 2);
        // Six pictures make two rows, so the height is two sides plus one gap.
        EXPECT_DOUBLE_EQ(grid.contentSize().height(), 2 * side + 2);
        EXPECT_EQ(grid.indexAt(grid.cellFrame(5).center()), 5);
        // x = side + 1 falls in the gap between cells 0 and 1, which runs from side to side + 2.
        EXPECT_EQ(grid.indexAt(QPointF(side + 1, 10)), -1);                                   // the gap
        // Two cells right of cell 5 would be index 7, past the six paths.
        EXPECT_EQ(grid.indexAt(grid.cellFrame(5).center() + QPointF(2 * (side + 2), 0)), -1); // no picture there
    }
}
