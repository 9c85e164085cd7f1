// Draws the pictures of the patrol screens (state icons, the row arrow, the
// scanner's surround and its line) as @2x PNGs.
// Build: g++ -std=c++20 -fPIC draw_patrol_art.cpp $(pkg-config --cflags --libs Qt6Gui) -o draw_patrol_art
// Run:   QT_QPA_PLATFORM=offscreen ./draw_patrol_art <resources/images>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {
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

enum class Mark { None, Tick, Cross, Bang };

// A round state badge with a white ring, so it sits cleanly on the timeline.
QImage badge(const QColor &fill, Mark mark)
{
    QImage img = canvas(15, 15);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(2, 2);
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(fill);
    p.drawEllipse(QRectF(0.75, 0.75, 13.5, 13.5));
    QPen pen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (mark) {
    case Mark::Tick: {
        QPainterPath tick;
        tick.moveTo(4.3, 7.7);
        tick.lineTo(6.6, 10);
        tick.lineTo(10.8, 5.2);
        p.drawPath(tick);
        break;
    }
    case Mark::Cross:
        p.drawLine(QPointF(5, 5), QPointF(10, 10));
        p.drawLine(QPointF(10, 5), QPointF(5, 10));
        break;
    case Mark::Bang:
        p.drawLine(QPointF(7.5, 4), QPointF(7.5, 8.4));
        p.setBrush(Qt::white);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(7.5, 10.7), 0.95, 0.95);
        break;
    case Mark::None:
        p.setBrush(Qt::white);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(7.5, 7.5), 2.2, 2.2);
        break;
    }
    return img;
}

// The row's "more" chevron.
QImage chevron()
{
    QImage img = canvas(8, 14);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(2, 2);
    p.setPen(QPen(QColor(190, 190, 194), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath path;
    path.moveTo(1.5, 1.5);
    path.lineTo(6.5, 7);
    path.lineTo(1.5, 12.5);
    p.drawPath(path);
    return img;
}

// The dimmed surround of the camera picture with a clear scan box
// (50, 80, 220 x 220 on the 320 x 504 area under the bar) and its corners.
QImage scanSurround()
{
    const int w = 320, h = 504;
    const QRectF box(50, 80, 220, 220);
    QImage img = canvas(w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(2, 2);
    QPainterPath dim;
    dim.setFillRule(Qt::OddEvenFill);
    dim.addRect(QRectF(0, 0, w, h));
    dim.addRect(box);
    p.fillPath(dim, QColor(0, 0, 0, 140));
    p.setPen(QPen(QColor(255, 255, 255, 150), 0.8));
    p.drawRect(box);
    p.setPen(QPen(QColor(65, 174, 116), 3, Qt::SolidLine, Qt::SquareCap));
    const double c = 18;
    const QPointF corners[4] = {box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft()};
    const QPointF along[4][2] = {{{c, 0}, {0, c}}, {{-c, 0}, {0, c}}, {{-c, 0}, {0, -c}}, {{c, 0}, {0, -c}}};
    for (int i = 0; i < 4; ++i) {
        p.drawLine(corners[i], corners[i] + along[i][0]);
        p.drawLine(corners[i], corners[i] + along[i][1]);
    }
    return img;
}

// The moving line: bright in the middle, fading at both ends.
QImage scanLine()
{
    QImage img = canvas(220, 3);
    QPainter p(&img);
    p.scale(2, 2);
    QLinearGradient g(0, 0, 220, 0);
    g.setColorAt(0, QColor(65, 174, 116, 0));
    g.setColorAt(0.5, QColor(90, 230, 150, 255));
    g.setColorAt(1, QColor(65, 174, 116, 0));
    p.fillRect(QRectF(0, 0, 220, 3), g);
    return img;
}
}

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(dir);
    save(badge(QColor(190, 190, 194), Mark::None), dir, "Vorn_DevicePatrol_end");
    save(badge(QColor(65, 174, 116), Mark::Tick), dir, "Vorn_DevicePatrol_succeed");
    save(badge(QColor(255, 90, 95), Mark::Cross), dir, "Vorn_DevicePatrol_Fail");
    save(badge(QColor(250, 160, 40), Mark::Bang), dir, "Vorn_DevicePatrol_warn");
    save(chevron(), dir, "Vorn_AUVC_Arrow");
    save(scanSurround(), dir, "Vorn_DevicePatrol_Scan_BG");
    save(scanLine(), dir, "Vorn_DevicePatrol_Scan_Line");
    return 0;
}
