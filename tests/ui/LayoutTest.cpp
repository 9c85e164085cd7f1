/*
 * Checks the phone-layout helpers against exact numbers. These cover the width-based design scale
 * and the navigation bar's frames, children and drawn pixels. They also cover fractional frames
 * with their rounded widget geometry, frames inside a scrolled list, frame slides on manual time,
 * filled areas, font sizes and palette colours. Screen size is process-wide, so tests here change
 * it only through ScreenWidth, which puts the earlier size back; tests that set manual time or the
 * transition duration restore both at their end.
 */
#include "support/TestSupport.h"

#include "device/Resources.h"
#include "device/Ticker.h"
#include "ui/DesignScale.h"
#include "ui/FilledView.h"
#include "ui/FrameQuick.h"
#include "ui/FrameTween.h"
#include "ui/NavBarView.h"
#include "ui/ViewPlacement.h"
#include "ui/VornColorHelper.h"
#include "ui/VornFontHelper.h"
#include "viewkit/AppWindow.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/NavigationController.h"
#include "viewkit/PlainButton.h"
#include "viewkit/ScrollView.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QWidget>

namespace {

// Sets the phone screen for one test and puts the default back after.
class ScreenWidth
{
public:
    // Records the current size before changing it, so the destructor restores whatever was there,
    // not a fixed default.
    explicit ScreenWidth(double w, double h = 667) : m_before(DisplaySize::size())
    {
        DisplaySize::setSize(QSizeF(w, h));
    }
    ~ScreenWidth() { DisplaySize::setSize(m_before); }

private:
    QSizeF m_before;
};

// Only 375 and 414 scale, each by width / 320: 375 / 320 = 1.171875 and 414 / 320 = 1.29375. The
// 320 width and the other widths here, zero included, stay at 1.
TEST(DesignScale, OnlyTheTwoWidePhonesStretch)
{
    const struct
    {
        double width;
        double scale;
    } cases[] = {{320, 1.0}, {375, 1.171875}, {414, 1.29375}, {768, 1.0}, {360, 1.0}, {0, 1.0}};
    for (const auto &c : cases) {
        ScreenWidth w(c.width);
        EXPECT_DOUBLE_EQ(designScale(), c.scale) << "width " << c.width;
    }
}

TEST(NavBarView, PartsSitAtTheirExactFramesOnA375Screen)
{
    ScreenWidth w(375);
    NavBarView bar;
    EXPECT_EQ(FrameQuick::frame(&bar), QRectF(0, 0, 375, 64));
    // Each size is a 320-point design value times 1.171875: 45 × 1.171875 = 52.734375 wide and 44
    // × 1.171875 = 51.5625 high, while the 10, 15 origin is not scaled.
    EXPECT_EQ(FrameQuick::frame(bar.btnLeft()), QRectF(10, 15, 52.734375, 51.5625));
    // 265 × 1.171875 = 310.546875, the right button's design left edge scaled.
    EXPECT_DOUBLE_EQ(FrameQuick::left(bar.btnRight()), 310.546875);
    EXPECT_EQ(FrameQuick::size(bar.btnRight()), QSizeF(52.734375, 51.5625));
    // 60 × 1.171875 = 70.3125 and 200 × 1.171875 = 234.375: the title's design left edge and
    // width, scaled.
    EXPECT_DOUBLE_EQ(FrameQuick::left(bar.labelTitle()), 70.3125);
    EXPECT_DOUBLE_EQ(FrameQuick::width(bar.labelTitle()), 234.375);
    EXPECT_EQ(FrameQuick::frame(bar.line()), QRectF(0, 63.5, 375, 0.5));
    // The hairline keeps one pixel inside the bar.
    EXPECT_EQ(bar.line()->geometry(), QRect(0, 63, 375, 1));
    EXPECT_EQ(bar.line()->palette().color(QPalette::Window), QColor(234, 234, 234));

    // Views in adding order: the title on top.
    const QObjectList kids = bar.children();
    ASSERT_EQ(kids.size(), 4);
    EXPECT_EQ(kids[0], bar.btnLeft());
    EXPECT_EQ(kids[1], bar.line());
    EXPECT_EQ(kids[2], bar.btnRight());
    EXPECT_EQ(kids[3], bar.labelTitle());

    EXPECT_EQ(bar.labelTitle()->textFormat(), Qt::PlainText);
    EXPECT_EQ(bar.labelTitle()->alignment(), Qt::AlignCenter);
    EXPECT_DOUBLE_EQ(VornFontHelper::pointsOf(bar.labelTitle()->font()), 18);
    EXPECT_FALSE(bar.btnLeft()->image(PlainButton::Normal).isNull()) << "All03.png";
    EXPECT_FALSE(bar.btnLeft()->image(PlainButton::Highlighted).isNull()) << "All01.png";
    EXPECT_TRUE(bar.btnRight()->text().isEmpty());
    EXPECT_TRUE(bar.btnRight()->image().isNull());
    EXPECT_EQ(bar.btnLeft()->tag(), 0);
}

TEST(NavBarView, DrawsTheArrowTheTitleAndTheLine)
{
    ScreenWidth w(375);
    QWidget screen;
    screen.resize(375, 120);
    screen.setAutoFillBackground(true);
    QPalette pal = screen.palette();
    pal.setColor(QPalette::Window, VornColorHelper::colorForViewControllerBackground());
    screen.setPalette(pal);
    auto *bar = new NavBarView(&screen);
    bar->labelTitle()->setText("巡更签到");
    const QImage shot = screen.grab().toImage();
    if (qEnvironmentVariableIsSet("QUORVEL_SNAPSHOT_DIR"))
        shot.save(qEnvironmentVariable("QUORVEL_SNAPSHOT_DIR") + "/navbar.png");

    // Row 63 is the hairline; row 5 lies inside the bar above it.
    EXPECT_EQ(QColor(shot.pixel(200, 63)), QColor(234, 234, 234));
    EXPECT_EQ(QColor(shot.pixel(200, 5)), QColor(248, 248, 248)) << "the bar itself is clear";
    // Counts pixels darker than mid-grey inside a widget's rectangle; the bar sits at the screen's
    // origin, so its parts' geometry matches the picture's coordinates.
    auto darkPixels = [&](const QRect &area) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += qGray(shot.pixel(x, y)) < 128;
        return n;
    };
    EXPECT_GT(darkPixels(bar->btnLeft()->geometry()), 20) << "the back arrow";
    EXPECT_GT(darkPixels(bar->labelTitle()->geometry()), 50) << "the title";
    EXPECT_EQ(darkPixels(bar->btnRight()->geometry()), 0) << "the right button starts empty";
}

TEST(NavBarView, FollowsTheOtherWidths)
{
    ScreenWidth w(320, 568);
    NavBarView bar;
    EXPECT_EQ(FrameQuick::frame(bar.btnLeft()), QRectF(10, 15, 45, 44));
    EXPECT_EQ(FrameQuick::frame(bar.btnRight()), QRectF(265, 15, 45, 44));
    EXPECT_EQ(FrameQuick::frame(bar.labelTitle()), QRectF(60, 15, 200, 44));

    // Built from a rect and a null parent, the bar makes neither the back button nor the title,
    // and the rect becomes its plain geometry.
    NavBarView plain(QRectF(0, 0, 100, 20), nullptr);
    EXPECT_EQ(plain.btnLeft(), nullptr);
    EXPECT_EQ(plain.labelTitle(), nullptr);
    EXPECT_EQ(plain.geometry(), QRect(0, 0, 100, 20));
}

TEST(NavBarView, AddToTitlesTheScreenAndItsBackButtonPopsOrCallsTheScreensAction)
{
    // Zero-length transitions make each push and pop finish at once; the duration is process-wide,
    // so it goes back to 300 at the end.
    ViewController::setTransitionDuration(0);
    {
        AppWindow window(new ViewController);
        window.show();
        auto *plain = new ViewController;
        window.nav()->pushViewController(plain, false);
        NavBarView *bar = NavBarView::addTo(plain, QStringLiteral("意见反馈"));
        EXPECT_EQ(bar->parentWidget(), plain);
        EXPECT_EQ(bar->labelTitle()->text(), QStringLiteral("意见反馈"));
        EXPECT_EQ(FrameQuick::frame(bar), QRectF(0, 0, DisplaySize::width(), 64));

        auto *leaving = new ViewController;
        window.nav()->pushViewController(leaving, false);
        int backs = 0;
        // When given an action, the back button runs it instead of popping the screen.
        NavBarView *own = NavBarView::addTo(leaving, QStringLiteral("对讲"), [&] { ++backs; });
        // The centre of the back button in its own coordinates; it is reused below for the first
        // bar's button.
        const QPointF centre = QRectF(QPointF(), FrameQuick::size(own->btnLeft())).center();
        testsupport::mouse(own->btnLeft(), QEvent::MouseButtonPress, centre);
        testsupport::mouse(own->btnLeft(), QEvent::MouseButtonRelease, centre);
        EXPECT_EQ(backs, 1);
        EXPECT_EQ(window.nav()->topViewController(), leaving) << "the screen's action, not the pop";

        window.nav()->popViewControllerAnimated(false);
        ASSERT_EQ(window.nav()->topViewController(), plain);
        // Without an action, the back button pops, leaving only the root, and the other screen's
        // action does not run again.
        testsupport::mouse(bar->btnLeft(), QEvent::MouseButtonPress, centre);
        testsupport::mouse(bar->btnLeft(), QEvent::MouseButtonRelease, centre);
        EXPECT_EQ(window.nav()->viewControllers().size(), 1);
        EXPECT_EQ(backs, 1);
    }
    testsupport::flushDeletes();
    ViewController::setTransitionDuration(300);
}

TEST(FrameQuick, SettersKeepTheRestOfTheFrame)
{
    QWidget v;
    FrameQuick::setFrame(&v, QRectF(5, 10, 40, 30));

    // setBottom keeps the height, so 100 − 30 puts the top at 70; setRight likewise puts the left
    // at 100 − 40 = 60.
    FrameQuick::setBottom(&v, 100);
    EXPECT_EQ(FrameQuick::frame(&v), QRectF(5, 70, 40, 30));
    FrameQuick::setRight(&v, 100);
    EXPECT_EQ(FrameQuick::frame(&v), QRectF(60, 70, 40, 30));
    FrameQuick::setLeft(&v, 1.5);
    FrameQuick::setTop(&v, 2.25);
    EXPECT_EQ(FrameQuick::frame(&v), QRectF(1.5, 2.25, 40, 30));
    FrameQuick::setWidth(&v, 10.125);
    FrameQuick::setHeight(&v, 7.75);
    EXPECT_EQ(FrameQuick::frame(&v), QRectF(1.5, 2.25, 10.125, 7.75));
    // 1.5 + 10.125 = 11.625 and 2.25 + 7.75 = 10.
    EXPECT_DOUBLE_EQ(FrameQuick::right(&v), 11.625);
    EXPECT_DOUBLE_EQ(FrameQuick::bottom(&v), 10.0);
    FrameQuick::setOrigin(&v, QPointF(3, 4));
    EXPECT_EQ(FrameQuick::size(&v), QSizeF(10.125, 7.75));
    FrameQuick::setSize(&v, QSizeF(20, 21));
    EXPECT_EQ(FrameQuick::origin(&v), QPointF(3, 4));

    // The widget shows the rounded edges.
    FrameQuick::setFrame(&v, QRectF(10, 15, 52.734375, 51.5625));
    // 52.734375 rounds to 53 and 51.5625 to 52, while the frame keeps the fractions.
    EXPECT_EQ(v.geometry(), QRect(10, 15, 53, 52));
    // Moved by other means: the widget's own geometry counts again.
    v.setGeometry(1, 2, 3, 4);
    EXPECT_EQ(FrameQuick::frame(&v), QRectF(1, 2, 3, 4));
}

// A card in a scrolled list: its frame stays in content coordinates whether
// it is set on the card or read back, and the card follows the scrolling.
TEST(FrameQuick, ContentOfAScrollViewKeepsContentCoordinates)
{
    ScrollView list;
    list.resize(320, 200);
    list.setContentSize(QSizeF(320, 1000));
    auto *card = new QWidget;
    ViewPlacement::place(&list, card, QRectF(10, 300, 100, 50));
    list.setContentOffset({0, 250});
    // Content y 300 less the offset 250 puts the widget at y 50.
    EXPECT_EQ(card->geometry(), QRect(10, 50, 100, 50));

    FrameQuick::setTop(card, 320);
    EXPECT_EQ(FrameQuick::frame(card), QRectF(10, 320, 100, 50));
    // On screen the widget sits at 320 − 250 = 70, while its frame reads back 320.
    EXPECT_EQ(card->geometry(), QRect(10, 70, 100, 50));
    FrameQuick::setHeight(card, 60.5);
    EXPECT_DOUBLE_EQ(FrameQuick::bottom(card), 380.5);

    list.setContentOffset({0, 0});
    // At offset 0, screen and content agree; the 60.5 height shows as 61 on the widget but stays
    // 60.5 in the list's frame.
    EXPECT_EQ(card->geometry(), QRect(10, 320, 100, 61));
    EXPECT_EQ(list.subviewFrame(card), QRectF(10, 320, 100, 60.5));
}

// A filled area on a black parent, as drawn: the plain fill covers it to the
// corners, a rounded one leaves its corners to the parent, a border draws
// over the fill at the edges.
// The slide moves every view along its own way at once, ends exactly at the
// frames asked, and a view gone meanwhile neither stops it nor is touched;
// a second slide takes over from the first.
TEST(FrameTween, ViewsSlideTogetherToTheirFramesAndAGoneOneIsPassedOver)
{
    // With manual time, the slide moves only when Ticker::advance is called.
    Ticker::setManual(true);
    QWidget owner;
    auto *a = new QWidget(&owner);
    auto *b = new QWidget(&owner);
    auto *gone = new QWidget(&owner);
    FrameQuick::setFrame(a, QRectF(0, 100, 320, 40));
    FrameQuick::setFrame(b, QRectF(10, 0, 100, 20));
    FrameQuick::setFrame(gone, QRectF(0, 0, 10, 10));
    // start() writes the slide's handle here; a later start given the same handle is expected to
    // replace that slide.
    Ticker::Handle slide = 0;
    FrameTween()
        .move(a, QRectF(0, 0, 320, 80))
        .move(b, QRectF(30, 40, 100, 20))
        .move(gone, QRectF(50, 50, 10, 10))
        .start(&owner, 200, slide);
    Ticker::advance(100);
    // Midway both have gone the same part of their way.
    const double t = (100 - FrameQuick::top(a)) / 100;
    EXPECT_GT(t, 0.3);
    EXPECT_LT(t, 0.7);
    EXPECT_NEAR(FrameQuick::height(a), 40 + 40 * t, 1e-9);
    EXPECT_NEAR(FrameQuick::left(b), 10 + 20 * t, 1e-9);
    EXPECT_NEAR(FrameQuick::top(b), 40 * t, 1e-9);
    // Deleted halfway through; the slide must still bring a and b to their end frames.
    delete gone;
    Ticker::advance(100);
    EXPECT_EQ(FrameQuick::frame(a), QRectF(0, 0, 320, 80));
    EXPECT_EQ(FrameQuick::frame(b), QRectF(30, 40, 100, 20));

    const Ticker::Handle first = slide;
    // Both slides start on one handle, so the second replaces the first before any time passes; a
    // never moves back and keeps its earlier end frame.
    FrameTween().move(a, QRectF(0, 100, 320, 40)).start(&owner, 200, slide);
    FrameTween().move(b, QRectF(0, 0, 100, 20)).start(&owner, 200, slide);
    EXPECT_NE(slide, first);
    Ticker::advance(200);
    EXPECT_EQ(FrameQuick::frame(a), QRectF(0, 0, 320, 80)) << "the second slide took the first one's place";
    EXPECT_EQ(FrameQuick::frame(b), QRectF(0, 0, 100, 20));
    Ticker::setManual(false);
}

TEST(FilledView, FillsPlainRoundedAndBorderedAreas)
{
    const QColor red(255, 0, 0);
    const struct
    {
        const char *name;
        double radius;
        QColor border;
        bool cornerFilled, edgeFilled;
    } cases[] = {
        {"plain", 0, QColor(), true, true},
        {"rounded", 8, QColor(), false, true},
        {"bordered", 0, QColor(0, 0, 255), false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget parent;
        // The black parent is what shows wherever the red fill leaves a corner or an edge
        // uncovered.
        FilledView::fill(&parent, Qt::black);
        parent.resize(60, 40);
        FilledView *view = FilledView::add(&parent, QRectF(10, 10, 40, 20), red);
        if (c.radius > 0)
            view->setCornerRadius(c.radius);
        if (c.border.isValid())
            view->setBorder(c.border);
        // The probed pixels are (10, 10), the area's corner; (30, 10), the middle of its top edge;
        // (30, 20), its centre; and (5, 5), the parent outside it.
        const QImage picture = parent.grab().toImage();
        EXPECT_EQ(picture.pixelColor(10, 10) == red, c.cornerFilled) << picture.pixelColor(10, 10).name().toStdString();
        EXPECT_EQ(picture.pixelColor(30, 10) == red, c.edgeFilled) << picture.pixelColor(30, 10).name().toStdString();
        EXPECT_EQ(picture.pixelColor(30, 20), red);
        EXPECT_EQ(picture.pixelColor(5, 5), QColor(Qt::black));
    }
}

// Fonts sized by number take half the design pixel value (28 → 14, 25 → 12.5); the named styles
// keep their own point sizes.
TEST(VornFontHelper, DesignPixelsAreHalvedNamedStylesAreNot)
{
    const struct
    {
        QFont font;
        double points;
        bool bold;
    } cases[] = {
        {VornFontHelper::fontFor28(), 14, false},      {VornFontHelper::fontFor20(), 10, false},
        {VornFontHelper::fontFor50(), 25, false},      {VornFontHelper::boldFontFor76(), 38, true},
        {VornFontHelper::boldFontFor32(), 16, true},   {VornFontHelper::fontWithSize(25), 12.5, false},
        {VornFontHelper::fontForNorm(), 14, false},    {VornFontHelper::fontForSubTitle(), 12, false},
        {VornFontHelper::fontForService(), 15, false},
    };
    for (const auto &c : cases) {
        EXPECT_DOUBLE_EQ(VornFontHelper::pointsOf(c.font), c.points);
        EXPECT_EQ(c.font.bold(), c.bold) << c.points;
    }
    // A point is one device-independent pixel here.
    EXPECT_EQ(QFontInfo(VornFontHelper::fontForNorm()).pixelSize(), 14);
    // 36 design pixels halve to 18 points, which is 18 pixels here.
    EXPECT_EQ(QFontInfo(VornFontHelper::fontFor36()).pixelSize(), 18);
}

TEST(VornColorHelper, PaletteValues)
{
    EXPECT_EQ(VornColorHelper::colorForSelect(), QColor(255, 90, 95));
    EXPECT_EQ(VornColorHelper::colorForLine(), QColor(234, 234, 234));
    const QColor dim = VornColorHelper::colorForBlackAlpha();
    // Masking off the alpha leaves 0: the colour is black, dimmed only through its 0.6 alpha.
    EXPECT_EQ(dim.rgb() & 0xffffff, 0u);
    EXPECT_NEAR(dim.alphaF(), 0.6, 0.005);
}

} // namespace
