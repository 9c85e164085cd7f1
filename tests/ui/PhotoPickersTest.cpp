#include "support/TestSupport.h"

using testsupport::saveShot;

#include "device/PhotoSource.h"
#include "device/Ticker.h"
#include "ui/AddImgView.h"
#include "ui/PhotoShrink.h"
#include "ui/UserInfoButton.h"
#include "ui/ViewPlacement.h"
#include "ui/VornAddImageView.h"
#include "viewkit/PlainButton.h"
#include "viewkit/Screen.h"

#include <gtest/gtest.h>

#include <QPushButton>

TEST(PhotoShrink, LongerSideEndsAtMost512)
{
    struct Case
    {
        QSize in;
        QSize out;
    };
    for (Case c : {Case{{3264, 2448}, {512, 384}}, Case{{2448, 3264}, {384, 512}}, Case{{1000, 1000}, {512, 512}},
                   Case{{400, 300}, {400, 300}}, Case{{512, 100}, {512, 100}}, Case{{5000, 3}, {512, 1}}}) {
        QImage in(c.in, QImage::Format_RGB32);
        in.fill(Qt::green);
        const QImage out = PhotoShrink::shrink(in);
        EXPECT_EQ(out.size(), c.out) << c.in.width() << "x" << c.in.height();
        EXPECT_NE(out.cacheKey(), in.cacheKey()); // always a redrawn copy
        EXPECT_EQ(out.devicePixelRatio(), 1.0);
    }
    // Sizes are in points: a 2x picture of 600 x 400 points is capped on its points.
    QImage twice(1200, 800, QImage::Format_RGB32);
    twice.setDevicePixelRatio(2);
    EXPECT_EQ(PhotoShrink::shrink(twice).size(), QSize(512, 341));
    EXPECT_TRUE(PhotoShrink::shrink(QImage()).isNull());
}

namespace {
struct Screenful : QWidget, VornAddImageViewDelegate, AddImgDelegate
{
    QList<QImage> got, gotChat;
    void addImageViewSelectImage(const QImage &image) override { got << image; }
    void addImgViewSelectImg(const QImage &image) override { gotChat << image; }
};

class Sheets : public ::testing::Test
{
protected:
    void SetUp() override { Ticker::setManual(true); }
    void TearDown() override
    {
        Ticker::setManual(false);
        Screen::setSize({375, 667});
        PhotoSource::setProviderForTesting({});
        PhotoSource::setAvailabilityForTesting({});
    }
    // Every picker answers with a 3264 x 2448 photo, or cancels.
    void pickersAnswer(bool cancel)
    {
        PhotoSource::setAvailabilityForTesting([](PhotoSource::Kind) { return true; });
        PhotoSource::setProviderForTesting(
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
        Screen::setSize(c.screen);
        VornAddImageView sheet;
        EXPECT_DOUBLE_EQ(sheet.panelFrame().height(), c.panel);
        EXPECT_DOUBLE_EQ(ViewPlacement::frameOf(sheet.photoAlbumButton()).height(), c.button);
        EXPECT_EQ(sheet.photoAlbumButton()->title(), QStringLiteral("从手机相册选择"));
        EXPECT_TRUE(sheet.isHidden());
    }
}

TEST_F(Sheets, ShowSlidesUpAndAPickedPhotoArrivesShrunk)
{
    Screen::setSize({320, 568});
    Screenful screen;
    ViewPlacement::setFrame(&screen, {0, 0, 320, 568});
    auto *sheet = new VornAddImageView(&screen);
    sheet->setDelegate(&screen);
    sheet->show();
    EXPECT_DOUBLE_EQ(sheet->panelFrame().top(), 568);
    Ticker::advance(300);
    EXPECT_DOUBLE_EQ(sheet->panelFrame().bottom(), 568);
    saveShot(&screen, "VornAddImageView");

    pickersAnswer(false);
    sheet->photoGraphButton()->click();
    EXPECT_TRUE(sheet->isHidden()); // closed before the picker
    ASSERT_EQ(screen.got.size(), 1);
    EXPECT_EQ(screen.got[0].size(), QSize(512, 384));
    EXPECT_EQ(opened, QList<PhotoSource::Kind>{PhotoSource::Camera});
    EXPECT_EQ(presenters[0], &screen);

    // Cancelling inside the picker delivers nothing; the sheet stays hidden.
    pickersAnswer(true);
    sheet->show();
    Ticker::advance(300);
    sheet->photoAlbumButton()->click();
    EXPECT_EQ(screen.got.size(), 1);
    EXPECT_TRUE(sheet->isHidden());

    // Cancel slides down in 0.15 s and then hides.
    sheet->show();
    Ticker::advance(300);
    sheet->cancelButton()->click();
    Ticker::advance(149);
    EXPECT_FALSE(sheet->isHidden());
    Ticker::advance(1);
    EXPECT_TRUE(sheet->isHidden());
    EXPECT_DOUBLE_EQ(sheet->panelFrame().top(), 568);
}

TEST_F(Sheets, AMissingSourceClosesTheSheetAndShowsNothing)
{
    Screenful screen;
    ViewPlacement::setFrame(&screen, {0, 0, 375, 667});
    AddImgView *sheet = new AddImgView(&screen);
    sheet->setDelegate(&screen);
    pickersAnswer(false);
    PhotoSource::setAvailabilityForTesting([](PhotoSource::Kind k) { return k == PhotoSource::Album; }); // no camera
    sheet->show();
    Ticker::advance(300);
    saveShot(&screen, "AddImgView");
    sheet->btnClick(1);
    EXPECT_TRUE(sheet->isHidden());
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(screen.gotChat.isEmpty());
    sheet->show();
    sheet->buttonWithTag(0)->click();
    ASSERT_EQ(screen.gotChat.size(), 1);
    EXPECT_EQ(screen.gotChat[0].size(), QSize(512, 384));
    EXPECT_EQ(sheet->buttonWithTag(2)->title(), QStringLiteral("取消"));
}

TEST_F(Sheets, APhotoForAScreenThatIsGoneIsDropped)
{
    auto *screen = new Screenful;
    auto *sheet = new VornAddImageView(screen);
    sheet->setDelegate(screen);
    std::function<void(const QImage &)> later;
    PhotoSource::setProviderForTesting(
        [&](PhotoSource::Kind, QWidget *, std::function<void(const QImage &)> picked) { later = picked; });
    sheet->photoAlbumButton()->click();
    delete screen;
    ASSERT_TRUE(later);
    QImage photo(10, 10, QImage::Format_RGB32);
    later(photo); // must not touch the gone sheet or screen
    SUCCEED();
}

TEST(UserInfoButton, KeepsOnlyTheLastTextAndNoneAtFirst)
{
    UserInfoButton own;
    EXPECT_TRUE(own.strUserInfo().isNull());
    own.setStrUserInfo("1");
    own.setStrUserInfo("2");
    EXPECT_EQ(own.strUserInfo(), "2");
    QPushButton any;
    EXPECT_TRUE(ButtonUserInfo::strUserInfo(&any).isNull());
    ButtonUserInfo::setStrUserInfo(&any, "7");
    ButtonUserInfo::setStrUserInfo(&any, "8");
    EXPECT_EQ(ButtonUserInfo::strUserInfo(&any), "8");
    ButtonUserInfo::setStrUserInfo(&own, "3");
    EXPECT_EQ(own.strUserInfo(), "3");
}
