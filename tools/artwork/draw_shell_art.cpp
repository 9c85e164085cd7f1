// Draws the pictures of the login screen and the home hub as @2x PNGs: the
// eight tile icons, the default photos, the header arrow and the 80 frames
// of the loading mark.
// Build: g++ -std=c++20 -fPIC draw_shell_art.cpp $(pkg-config --cflags --libs Qt6Gui) -o draw_shell_art
// Run:   QT_QPA_PLATFORM=offscreen ./draw_shell_art <resources/images>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <functional>

namespace {

const QColor kAccent(255, 90, 95);

// Appends "@2x.png" to `name` inside `dir`.
void save(const QImage &img, const QString &dir, const QString &name)
{
    img.save(dir + "/" + name + "@2x.png");
}

// A picture of w x h points at twice the pixels, drawn in points.
QImage draw(int w, int h, const std::function<void(QPainter &)> &paint)
{
    // The canvas is w x h points at twice the pixels; `paint` receives a painter that is already
    // scaled, so it draws in points.
    QImage img(w * 2, h * 2, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(2, 2);
    paint(p);
    return img;
}

// Each tile icon: a coloured rounded square with a white glyph.
void tileBase(QPainter &p, const QColor &color)
{
    // Leaves the pen off and the brush white, so a glyph drawn next is a plain white fill; glyphs
    // that switch colours rely on this order.
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawRoundedRect(QRectF(2, 2, 40, 40), 11, 11);
    p.setBrush(Qt::white);
}

QPen stroke(double w = 2.6)
{
    return QPen(Qt::white, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void shield(QPainter &p)
{
    tileBase(p, QColor(74, 144, 226));
    QPainterPath s;
    s.moveTo(22, 10);
    s.lineTo(32, 14);
    s.cubicTo(32, 24, 28, 30, 22, 34);
    s.cubicTo(16, 30, 12, 24, 12, 14);
    s.closeSubpath();
    p.drawPath(s);
    // The check is stroked in the tile's colour, so it looks cut out of the white shield.
    p.setPen(QPen(QColor(74, 144, 226), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(17, 21), QPointF(21, 25), QPointF(27, 18)}));
}

void wrench(QPainter &p)
{
    tileBase(p, QColor(80, 190, 140));
    p.save();
    // Draws about the tile's centre, turned 45 degrees; save and restore keep the turn from
    // reaching later drawing.
    p.translate(22, 22);
    p.rotate(45);
    p.drawRoundedRect(QRectF(-2.5, -4, 5, 16), 2, 2);
    QPainterPath head;
    head.addEllipse(QPointF(0, -8), 7, 7);
    QPainterPath notch;
    // The notch runs from above the head down to its centre at y -8, cutting an open jaw out of
    // the disc.
    notch.addRect(QRectF(-2.5, -16, 5, 8));
    p.drawPath(head.subtracted(notch));
    p.restore();
}

void hammer(QPainter &p)
{
    tileBase(p, QColor(255, 150, 60));
    p.save();
    p.translate(22, 22);
    p.rotate(-35);
    p.drawRoundedRect(QRectF(-2, -4, 4, 17), 1.5, 1.5);
    p.drawRoundedRect(QRectF(-9, -11, 18, 7), 2, 2);
    p.restore();
}

void bubble(QPainter &p)
{
    tileBase(p, QColor(60, 185, 210));
    QPainterPath b;
    b.addRoundedRect(QRectF(10, 11, 24, 17), 6, 6);
    b.moveTo(15, 27);
    b.lineTo(14, 34);
    b.lineTo(21, 27);
    // A path's default odd-even rule would leave the tail's overlap with the box unfilled;
    // simplified() merges both into one outline.
    p.drawPath(b.simplified());
    p.setBrush(QColor(60, 185, 210));
    // Three dots in the tile's colour at x 16, 22 and 28 read as holes in the bubble.
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QPointF(16 + i * 6, 19.5), 1.8, 1.8);
}

void megaphone(QPainter &p)
{
    tileBase(p, kAccent);
    QPainterPath m;
    m.moveTo(11, 18);
    m.lineTo(17, 18);
    m.lineTo(29, 11);
    m.lineTo(29, 31);
    m.lineTo(17, 24);
    m.lineTo(11, 24);
    m.closeSubpath();
    p.drawPath(m);
    p.drawRoundedRect(QRectF(15, 24, 4, 8), 1.5, 1.5);
    p.setPen(stroke(2));
    p.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree: a 120-degree arc centred on three o'clock, to the
    // right of the horn.
    p.drawArc(QRectF(28, 15, 7, 12), -60 * 16, 120 * 16);
}

void qrCode(QPainter &p)
{
    tileBase(p, QColor(140, 110, 220));
    // Nested squares of 9, 5 and 2 points in white, tile colour, then white; the pen is still off
    // from tileBase.
    auto finder = [&](double x, double y) {
        p.setBrush(Qt::white);
        p.drawRect(QRectF(x, y, 9, 9));
        p.setBrush(QColor(140, 110, 220));
        p.drawRect(QRectF(x + 2, y + 2, 5, 5));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(x + 3.5, y + 3.5, 2, 2));
    };
    finder(11, 11);
    finder(24, 11);
    finder(11, 24);
    p.setBrush(Qt::white);
    // Each 1 fills a white cell of 2.3 points in a 4 x 4 grid starting at (24, 24) and ending at
    // 33.2.
    const int bits[4][4] = {{1, 0, 1, 1}, {0, 1, 0, 1}, {1, 1, 0, 0}, {0, 1, 1, 1}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (bits[r][c])
                p.drawRect(QRectF(24 + c * 2.3, 24 + r * 2.3, 2.3, 2.3));
}

void people(QPainter &p)
{
    tileBase(p, QColor(245, 180, 40));
    // The back figure is drawn first and half see-through, so the front figure overlaps it.
    p.setBrush(QColor(255, 255, 255, 170));
    p.drawEllipse(QPointF(28, 16), 4, 4);
    // A chord from 0 to 180 degrees is the upper half of the ellipse, used as shoulders.
    p.drawChord(QRectF(21, 21, 14, 14), 0, 180 * 16);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(19, 17), 5, 5);
    p.drawChord(QRectF(10, 23, 18, 16), 0, 180 * 16);
}

void book(QPainter &p)
{
    tileBase(p, QColor(100, 160, 90));
    p.drawRoundedRect(QRectF(13, 10, 19, 24), 2.5, 2.5);
    p.setBrush(QColor(100, 160, 90));
    // A strip in the tile's colour marks the spine; the face on the cover is drawn in the same
    // colour.
    p.drawRect(QRectF(15.5, 10, 2, 24));
    p.drawEllipse(QPointF(25, 19), 3, 3);
    p.drawChord(QRectF(20, 22.5, 10, 8), 0, 180 * 16);
    p.setBrush(Qt::white);
    for (int i = 0; i < 3; ++i)
        p.drawRoundedRect(QRectF(30.5, 13 + i * 6, 3, 3.5), 1, 1);
}

// A person's silhouette on a soft ground: the photo placeholder.
QImage photo(int side, const QColor &ground)
{
    return draw(side, side, [&](QPainter &p) {
        // Scales the 50-unit design to `side` points; for side 66 the factor is 1.32.
        const double s = side / 50.0;
        p.scale(s, s);
        p.setPen(Qt::NoPen);
        p.setBrush(ground);
        p.drawEllipse(QRectF(0, 0, 50, 50));
        QPainterPath clip;
        clip.addEllipse(QRectF(0, 0, 50, 50));
        // The clip cuts the body's ellipse, which reaches y 62, off at the edge of the disc.
        p.setClipPath(clip);
        p.setBrush(QColor(255, 255, 255, 235));
        p.drawEllipse(QPointF(25, 20), 9, 9);
        p.drawEllipse(QRectF(9, 32, 32, 30));
    });
}

// The loading mark: a ring of dots whose bright dot turns, bouncing gently.
QImage frame(int n)
{
    return draw(30, 30, [&](QPainter &p) {
        // n runs 1 to 80, so t runs 0 to 0.9875 and never reaches 1; frame 80 then leads back into
        // frame 1 without a repeated picture.
        const double t = (n - 1) / 80.0;
        // |sin(4πt)| repeats every 0.25 of t, giving four hops of up to 2 points per loop; the
        // extra +1 rests the mark one point below centre.
        const double bounce = std::abs(std::sin(t * 4 * M_PI)) * 2.0;
        p.translate(15, 15 - bounce + 1);
        p.setPen(Qt::NoPen);
        const int dots = 8;
        // lead = 16t, so the bright spot goes round the 8 dots twice per loop.
        const double lead = t * dots * 2;
        for (int i = 0; i < dots; ++i) {
            // Adding 32 keeps fmod's argument positive, since lead - i is never below -7. At n 1,
            // dot 0 gets d 0 and strength 1, dot 7 gets d 1 and 0.85, and dot 1 gets d 7, floored
            // at 0.25.
            double d = std::fmod(lead - i + dots * 4, dots);
            const double strength = std::max(0.25, 1.0 - d / dots * 1.2);
            QColor c = Qt::white;
            c.setAlphaF(strength);
            p.setBrush(c);
            const double a = i * 2 * M_PI / dots;
            // Dots sit on a 9-point circle, and their radius grows from 2.05 to 2.8 points with
            // strength.
            p.drawEllipse(QPointF(std::cos(a) * 9, std::sin(a) * 9), 1.4 + strength * 1.4, 1.4 + strength * 1.4);
        }
        p.setBrush(kAccent);
        p.drawEllipse(QPointF(0, 0), 3.2, 3.2);
    });
}

}

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(dir);

    // The array order sets the file index: Vorn_First_Model_0 is the shield and Vorn_First_Model_7
    // the book.
    const std::function<void(QPainter &)> icons[8] = {shield, wrench, hammer, bubble, megaphone, qrCode, people, book};
    for (int i = 0; i < 8; ++i)
        save(draw(44, 44, icons[i]), dir, QStringLiteral("Vorn_First_Model_%1").arg(i));

    save(photo(50, QColor(200, 205, 212)), dir, QStringLiteral("Default_Square_photo"));
    save(photo(66, QColor(255, 190, 192)), dir, QStringLiteral("Default_Square"));

    save(draw(22, 22,
              [](QPainter &p) {
                  // Only the pen is set, so the polyline is drawn as a stroke alone.
                  p.setPen(QPen(QColor(255, 255, 255, 200), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                  p.drawPolyline(QPolygonF({QPointF(9, 6), QPointF(14, 11), QPointF(9, 16)}));
              }),
         dir, QStringLiteral("Vorn_DevicePatrol_arrowRight"));

    for (int n = 1; n <= 80; ++n)
        save(frame(n), dir, n < 10 ? QStringLiteral("zhongjian000%1").arg(n) : QStringLiteral("zhongjian00%1").arg(n));
    return 0;
}
