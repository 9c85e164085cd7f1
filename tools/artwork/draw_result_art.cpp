// Draws the pictures of the check-in result and report screens (the
// confirmation badge, the add-photo square and the two choice marks) as @2x PNGs.
// Build: g++ -std=c++20 -fPIC draw_result_art.cpp $(pkg-config --cflags --libs Qt6Gui) -o draw_result_art
// Run:   QT_QPA_PLATFORM=offscreen ./draw_result_art <resources/images>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {
const QColor kAccent(255, 90, 95);
const QColor kGreen(76, 186, 120);
const QColor kGrey(190, 190, 190);

QImage canvas(int points)
{
    // Returns a transparent square of `points` x `points` points at twice the pixels; callers must
    // scale their painter by 2 to draw in points.
    QImage img(points * 2, points * 2, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// Draws a white tick inside a `size` x `size` box whose corner is the painter's origin, so callers
// translate to the box first; with size 60 the stroke runs (16.8, 31.2), (26.4, 40.8), (43.8,
// 21.6).
void tick(QPainter &p, double size, double width)
{
    QPen pen(Qt::white, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    path.moveTo(size * 0.28, size * 0.52);
    path.lineTo(size * 0.44, size * 0.68);
    path.lineTo(size * 0.73, size * 0.36);
    p.drawPath(path);
}

QImage checkSuccess()
{
    QImage img = canvas(80);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(2, 2);
    p.setPen(Qt::NoPen);
    // A faint halo: the same green at alpha 40, larger than the solid disc drawn over it.
    p.setBrush(QColor(kGreen.red(), kGreen.green(), kGreen.blue(), 40));
    p.drawEllipse(QRectF(2, 2, 76, 76));
    p.setBrush(kGreen);
    p.drawEllipse(QRectF(10, 10, 60, 60));
    // Moves the origin to the corner of the 60-point disc so the tick's box matches it.
    p.translate(10, 10);
    tick(p, 60, 6);
    return img;
}

QImage addPhoto()
{
    QImage img = canvas(40);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(2, 2);
    QPen dash(kGrey, 1, Qt::DashLine);
    // Dash lengths are in pen widths; at width 1 this means 3 points drawn, 2 skipped.
    dash.setDashPattern({3, 2});
    p.setPen(dash);
    p.setBrush(QColor(250, 250, 250));
    // The half-point inset keeps the whole 1-point border inside the canvas.
    p.drawRoundedRect(QRectF(0.5, 0.5, 39, 39), 3, 3);
    QPen plus(kGrey, 2, Qt::SolidLine, Qt::RoundCap);
    p.setPen(plus);
    p.drawLine(QPointF(20, 11), QPointF(20, 29));
    p.drawLine(QPointF(11, 20), QPointF(29, 20));
    return img;
}

QImage choose(bool selected)
{
    QImage img = canvas(22);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(2, 2);
    if (selected) {
        p.setPen(Qt::NoPen);
        p.setBrush(kAccent);
        p.drawEllipse(QRectF(1, 1, 20, 20));
        // Aligns the tick's 20-point box with the filled disc.
        p.translate(1, 1);
        tick(p, 20, 2);
    } else {
        p.setPen(QPen(kGrey, 1.2));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(1.5, 1.5, 19, 19));
    }
    return img;
}
}

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    // Nothing here creates `dir`, so it must already exist for the four files to be written.
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    checkSuccess().save(dir + "/checkSuccess@2x.png");
    addPhoto().save(dir + "/Vorn_DevicePatrol_AddPhoto@2x.png");
    choose(false).save(dir + "/Vorn_DevicePatrol_Choose_NO@2x.png");
    choose(true).save(dir + "/Vorn_DevicePatrol_Choose_YES@2x.png");
    return 0;
}
