// Draws the pictures of the settings, profile and about screens as @2x PNGs.
// Build: g++ -std=c++20 -fPIC draw_account_art.cpp $(pkg-config --cflags --libs Qt6Gui) -o draw_account_art
// Run:   QT_QPA_PLATFORM=offscreen ./draw_account_art <resources/images>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <functional>

namespace {
const QColor kAccent(255, 90, 95);

// Returns an image at twice the asked size in pixels, cleared to transparent. For example,
// canvas(26, 26) is 52×52 pixels, which matches the "@2x" that save() adds to the name.
QImage canvas(int w, int h)
{
    QImage img(w * 2, h * 2, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

void save(const QImage &img, const QString &dir, const QString &name)
{
    img.save(dir + "/" + name + "@2x.png");
}

// Creates the painter on the heap with antialiasing and a 2× scale, so all drawing uses logical
// points on the doubled canvas. Each caller deletes it before returning the image, and that delete
// ends the painting.
QPainter *begin(QImage &img)
{
    auto *p = new QPainter(&img);
    p->setRenderHint(QPainter::Antialiasing);
    p->scale(2, 2);
    return p;
}

// Row pictures: a rounded tile with a white glyph.
QImage rowTile(const QColor &tile, const std::function<void(QPainter &)> &glyph)
{
    // Draws a 24-point tile inset 1 point in a 26-point canvas. The glyph then gets a 1.8-point
    // white round pen and no brush, so each glyph draws outlines unless it sets its own brush.
    QImage img = canvas(26, 26);
    QPainter *p = begin(img);
    p->setPen(Qt::NoPen);
    p->setBrush(tile);
    p->drawRoundedRect(QRectF(1, 1, 24, 24), 6, 6);
    p->setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p->setBrush(Qt::NoBrush);
    glyph(*p);
    delete p;
    return img;
}

QImage person()
{
    // Arc angles are in sixteenths of a degree. A sweep from 0 to 180*16 is the upper half of the
    // box, which gives the shoulders.
    return rowTile(QColor(92, 160, 235), [](QPainter &p) {
        p.drawEllipse(QRectF(9.5, 5.5, 7, 7));
        p.drawArc(QRectF(6, 13.5, 14, 12), 0, 180 * 16);
    });
}

QImage lock()
{
    return rowTile(QColor(250, 170, 60), [](QPainter &p) {
        p.drawRoundedRect(QRectF(7, 11.5, 12, 9), 1.5, 1.5);
        p.drawArc(QRectF(9, 5.5, 8, 10), 0, 180 * 16);
        p.drawLine(QPointF(13, 15), QPointF(13, 17));
    });
}

QImage speech()
{
    return rowTile(QColor(80, 190, 130), [](QPainter &p) {
        QPainterPath bubble;
        bubble.addRoundedRect(QRectF(6, 6.5, 14, 10), 3, 3);
        bubble.moveTo(9, 16.5);
        bubble.lineTo(8, 20.5);
        bubble.lineTo(12.5, 16.5);
        // simplified() merges the tail subpath into the rounded rectangle, so the stroke does not
        // trace the seam where the two overlap.
        p.drawPath(bubble.simplified());
        p.drawLine(QPointF(9.5, 11.5), QPointF(16.5, 11.5));
    });
}

QImage info()
{
    return rowTile(kAccent, [](QPainter &p) {
        p.drawEllipse(QRectF(6, 6, 14, 14));
        // With the 1.8-point round-cap pen, drawPoint leaves a round dot above the stem.
        p.drawPoint(QPointF(13, 9.8));
        p.drawLine(QPointF(13, 12.5), QPointF(13, 16.5));
    });
}

// The placeholder photo: a pale silhouette on grey.
QImage photo()
{
    QImage img = canvas(60, 60);
    QPainter *p = begin(img);
    p->setPen(Qt::NoPen);
    p->setBrush(QColor(226, 228, 232));
    // The grey square covers the whole 60-point canvas. The body ellipse runs to y 72, past the
    // 60-point edge, so it is cut off into shoulders.
    p->drawRect(QRectF(0, 0, 60, 60));
    p->setBrush(QColor(250, 250, 252));
    p->drawEllipse(QRectF(20, 12, 20, 20));
    p->drawEllipse(QRectF(10, 36, 40, 36));
    delete p;
    return img;
}

// The logo: a house with a heart door in a rounded square.
QImage logo()
{
    QImage img = canvas(113, 113);
    QPainter *p = begin(img);
    p->setPen(Qt::NoPen);
    p->setBrush(kAccent);
    // An 81-point square with a 16-point margin on every side of the 113-point canvas (16 + 81 +
    // 16).
    p->drawRoundedRect(QRectF(16, 16, 81, 81), 20, 20);
    QPainterPath house;
    house.moveTo(56.5, 32);
    house.lineTo(80, 52);
    house.lineTo(74, 52);
    house.lineTo(74, 80);
    house.lineTo(39, 80);
    house.lineTo(39, 52);
    house.lineTo(33, 52);
    house.closeSubpath();
    p->setBrush(Qt::white);
    p->drawPath(house);
    QPainterPath heart;
    heart.moveTo(56.5, 74);
    // The heart is filled in the accent colour over the white house, so it reads as a door cut
    // into the house.
    heart.cubicTo(44, 65, 48, 55, 56.5, 61);
    heart.cubicTo(65, 55, 69, 65, 56.5, 74);
    p->setBrush(kAccent);
    p->drawPath(heart);
    delete p;
    return img;
}

// The call button: a handset in a green circle.
QImage call()
{
    QImage img = canvas(42, 42);
    QPainter *p = begin(img);
    p->setPen(Qt::NoPen);
    p->setBrush(QColor(76, 196, 120));
    p->drawEllipse(QRectF(1, 1, 40, 40));
    p->setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap));
    p->setBrush(Qt::NoBrush);
    // An arc starting at 135° and sweeping 135° forms the handset's curve. The two 7-point round
    // dots drawn next sit at its ends.
    p->drawArc(QRectF(12, 11, 20, 20), 135 * 16, 135 * 16);
    p->setPen(QPen(Qt::white, 7, Qt::SolidLine, Qt::RoundCap));
    p->drawPoint(QPointF(15.5, 13.5));
    p->drawPoint(QPointF(28.5, 26.5));
    delete p;
    return img;
}
}

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    // The output directory defaults to "." and is not created here, so it must already exist.
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    save(person(), dir, "Personal_Information");
    save(lock(), dir, "ChangePassword");
    save(speech(), dir, "Feedback");
    save(info(), dir, "AboutUs");
    save(photo(), dir, "Default_Square_photo");
    save(logo(), dir, "Vorn_AboutUs");
    save(call(), dir, "Vorn_AboutUs_Call");
    return 0;
}
