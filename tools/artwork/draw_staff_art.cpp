// Draws the pictures of the on-duty staff screen (map/list switch, location
// pin, telephone icons) as @2x PNGs.
// Build: g++ -std=c++20 -fPIC draw_staff_art.cpp $(pkg-config --cflags --libs Qt6Gui) -o draw_staff_art
// Run:   QT_QPA_PLATFORM=offscreen ./draw_staff_art <resources/images>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {
const QColor kRed(255, 90, 95);
const QColor kGrey(64, 64, 64);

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

// Three lines with bullets: "show as a list".
QImage toList()
{
    QImage img = canvas(22, 22);
    QPainter p(&img);
    begin(p);
    p.setPen(QPen(kGrey, 1.8, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 3; ++i) {
        const double y = 5 + i * 6;
        p.drawPoint(QPointF(3.5, y));
        p.drawLine(QPointF(8, y), QPointF(19, y));
    }
    return img;
}

// A folded map: "show on the map".
QImage toMap()
{
    QImage img = canvas(22, 22);
    QPainter p(&img);
    begin(p);
    p.setPen(QPen(kGrey, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath fold;
    fold.moveTo(2, 5);
    fold.lineTo(8, 3);
    fold.lineTo(14, 5);
    fold.lineTo(20, 3);
    fold.lineTo(20, 17);
    fold.lineTo(14, 19);
    fold.lineTo(8, 17);
    fold.lineTo(2, 19);
    fold.closeSubpath();
    p.drawPath(fold);
    p.drawLine(QPointF(8, 3), QPointF(8, 17));
    p.drawLine(QPointF(14, 5), QPointF(14, 19));
    return img;
}

// A round position marker: red dot in a white ring with a soft halo.
QImage location()
{
    QImage img = canvas(24, 24);
    QPainter p(&img);
    begin(p);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 90, 95, 60));
    p.drawEllipse(QPointF(12, 12), 11, 11);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(12, 12), 6.5, 6.5);
    p.setBrush(kRed);
    p.drawEllipse(QPointF(12, 12), 4.5, 4.5);
    return img;
}

QPainterPath handset(double size)
{
    // A handset as two rounded ends joined by a bent grip.
    const double k = size / 16.0;
    QPainterPath path;
    path.moveTo(3 * k, 2 * k);
    path.cubicTo(1 * k, 3 * k, 1 * k, 7 * k, 5 * k, 11 * k);
    path.cubicTo(9 * k, 15 * k, 13 * k, 15 * k, 14 * k, 13 * k);
    path.lineTo(14.5 * k, 11.5 * k);
    path.lineTo(11.5 * k, 9.5 * k);
    path.lineTo(10 * k, 11 * k);
    path.cubicTo(8 * k, 10 * k, 6 * k, 8 * k, 5 * k, 6 * k);
    path.lineTo(6.5 * k, 4.5 * k);
    path.lineTo(4.5 * k, 1.5 * k);
    path.closeSubpath();
    return path;
}

// The small grey telephone before a number.
QImage callIcon()
{
    QImage img = canvas(16, 16);
    QPainter p(&img);
    begin(p);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(152, 152, 152));
    p.drawPath(handset(16));
    return img;
}

// The call button: a red circle with a white handset.
QImage phone(int side)
{
    QImage img = canvas(side, side);
    QPainter p(&img);
    begin(p);
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    const double r = side * 0.4;
    p.drawEllipse(QPointF(side / 2.0, side / 2.0), r, r);
    p.setBrush(Qt::white);
    p.translate(side / 2.0 - r * 0.55, side / 2.0 - r * 0.55);
    p.drawPath(handset(r * 1.1));
    return img;
}
}

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const auto save = [&](const QImage &img, const char *name) { img.save(dir + "/" + name + "@2x.png"); };
    save(toList(), "VornChangeToList");
    save(toMap(), "VornChangeToMap");
    save(location(), "VornOnJob_Location");
    save(callIcon(), "VornOnJob_Call");
    save(phone(40), "VornOnJob_Phone");
    save(phone(28), "VornOnJob_Phone_Small");
    return 0;
}
