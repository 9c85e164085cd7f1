// Draws the pictures of the repair home, its grab card and pick list and the
// new-order banner as @2x PNGs.
// Build: g++ -std=c++20 -fPIC draw_repair_art.cpp $(pkg-config --cflags --libs Qt6Gui) -o draw_repair_art
// Run:   QT_QPA_PLATFORM=offscreen ./draw_repair_art <resources/images>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {
const QColor kRed(255, 90, 95);
const QColor kDeepRed(232, 64, 78);

QImage canvas(int w, int h)
{
    QImage img(w * 2, h * 2, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

void begin(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(2, 2);
}

// A wrench, drawn around the origin pointing up-right, `size` long.
void wrench(QPainter &p, double size, const QColor &colour)
{
    p.save();
    p.rotate(-45);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    const double shaft = size * 0.16;
    p.drawRoundedRect(QRectF(-shaft / 2, -size * 0.32, shaft, size * 0.72), shaft / 2, shaft / 2);
    QPainterPath head;
    head.addEllipse(QPointF(0, -size * 0.38), size * 0.2, size * 0.2);
    QPainterPath jaw;
    jaw.addRect(QRectF(-size * 0.07, -size * 0.62, size * 0.14, size * 0.22));
    p.drawPath(head.subtracted(jaw));
    p.restore();
}

// The repair home's backdrop: a red band behind the day's figures and a pale
// floor for the buttons, parted by a soft curve.
QImage background()
{
    const int w = 375, h = 603;
    QImage img = canvas(w, h);
    QPainter p(&img);
    begin(p);
    p.fillRect(QRectF(0, 0, w, h), QColor(248, 248, 248));
    QLinearGradient band(0, 0, w, 260);
    band.setColorAt(0, kRed);
    band.setColorAt(1, kDeepRed);
    QPainterPath top;
    top.moveTo(0, 0);
    top.lineTo(w, 0);
    top.lineTo(w, 215);
    top.cubicTo(w * 0.7, 260, w * 0.3, 190, 0, 235);
    top.closeSubpath();
    p.fillPath(top, band);
    // Faint tools in the band's right half.
    p.setOpacity(0.12);
    p.translate(w - 70, 70);
    wrench(p, 90, Qt::white);
    p.translate(-60, 70);
    wrench(p, 50, Qt::white);
    return img;
}

// A card panel: white with a coloured head band for the title lines.
QImage panel(int w, int h, double band, const QColor &head, bool sadMark)
{
    QImage img = canvas(w, h);
    QPainter p(&img);
    begin(p);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 8, 8);
    p.fillPath(shape, Qt::white);
    p.setClipPath(shape);
    QLinearGradient g(0, 0, w, band);
    g.setColorAt(0, head);
    g.setColorAt(1, head.darker(110));
    p.fillRect(QRectF(0, 0, w, band), g);
    if (sadMark) {
        // A small broken circle at the band's left: the order got away.
        p.setPen(QPen(QColor(255, 255, 255, 170), 2, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(18, band / 2 - 14, 28, 28), 30 * 16, 300 * 16);
        p.drawLine(QPointF(26, band / 2 - 6), QPointF(38, band / 2 + 6));
    }
    p.setClipping(false);
    p.setPen(QPen(QColor(234, 234, 234), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
    return img;
}

// The close button's mark: a dark disc with a white cross and ring.
QImage closeMark()
{
    QImage img = canvas(45, 45);
    QPainter p(&img);
    begin(p);
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(QColor(64, 64, 64, 230));
    p.drawEllipse(QPointF(22.5, 22.5), 13, 13);
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(17.5, 17.5), QPointF(27.5, 27.5));
    p.drawLine(QPointF(27.5, 17.5), QPointF(17.5, 27.5));
    return img;
}

// The banner's picture: a white bell with a wrench badge on the red band.
QImage bannerMark()
{
    QImage img = canvas(90, 90);
    QPainter p(&img);
    begin(p);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    QPainterPath bell;
    bell.moveTo(45, 22);
    bell.cubicTo(58, 22, 62, 34, 62, 46);
    bell.lineTo(62, 56);
    bell.lineTo(68, 63);
    bell.lineTo(22, 63);
    bell.lineTo(28, 56);
    bell.lineTo(28, 46);
    bell.cubicTo(28, 34, 32, 22, 45, 22);
    p.drawPath(bell);
    p.drawEllipse(QPointF(45, 68), 5, 5);
    p.drawEllipse(QPointF(45, 20), 3, 3);
    p.setBrush(QColor(250, 190, 60));
    p.drawEllipse(QPointF(62, 30), 10, 10);
    p.translate(62, 30);
    wrench(p, 14, Qt::white);
    return img;
}
}

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    const auto save = [&](const QImage &img, const char *name) { img.save(dir + "/" + name + "@2x.png"); };
    save(background(), "RepairBackGround");
    save(panel(355, 250, 70, kRed, false), "OneList");
    save(panel(355, 250, 70, QColor(150, 150, 150), true), "PickList_Fail");
    save(panel(355, 324, 48, kRed, false), "MoreList");
    save(closeMark(), "Close");
    save(bannerMark(), "ApnsTop");
    return 0;
}
