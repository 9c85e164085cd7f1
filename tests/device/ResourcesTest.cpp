#include "device/Resources.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

// A picture asked for at the size it is drawn has no more pixels than that
// box on the screen, keeps its aspect and the logical size of the full one
// (views lay it out alike), and is never blown up past its file.
TEST(ResourcePictures, AtTheSizeDrawnHoldNoMorePixelsThanTheBox)
{
    const qreal ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
    struct Case
    {
        const char *name;
        QSizeF drawn;
        QSize pixels; // at a screen ratio of 1; empty: the file's own
    };
    const Case cases[] = {
        {"zhongjian0001", {30, 30}, {30, 30}},      // 60x60 @2x: the hub's loading frame
        {"Vorn_First_Model_1", {44, 44}, {44, 44}}, // 88x88 @2x
        {"Vorn_First_Model_1", {44, 22}, {22, 22}}, // fits the box, square kept
        {"Default_Square_photo.png", {50.5, 50.5}, {51, 51}},
        {"Vorn_First_Model_1", {200, 200}, {}}, // larger than the file: the file's
        {"Vorn_First_Model_1", {0, 0}, {}},     // nothing drawn: the file's
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SCOPED_TRACE(c.drawn.width());
        const QPixmap full = Resources::image(QString::fromLatin1(c.name));
        ASSERT_FALSE(full.isNull());
        const QPixmap drawn = Resources::image(QString::fromLatin1(c.name), c.drawn);
        ASSERT_FALSE(drawn.isNull());
        const QSize expected =
            c.pixels.isEmpty() ? full.size() : (QSizeF(c.pixels) * ratio).toSize().boundedTo(full.size());
        EXPECT_EQ(drawn.size(), expected);
        EXPECT_NEAR(drawn.deviceIndependentSize().width(), full.deviceIndependentSize().width(), 0.01);
        EXPECT_NEAR(drawn.deviceIndependentSize().height(), full.deviceIndependentSize().height(), 0.01);
    }
    EXPECT_TRUE(Resources::image(QStringLiteral("no-such-picture"), QSizeF(30, 30)).isNull());
}
