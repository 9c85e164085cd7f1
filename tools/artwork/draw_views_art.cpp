// Draws the pictures of the shared views (empty-state picture, refresh
// mascot frames, arrow, sheet button backgrounds) as @2x PNGs.
// Build: g++ -std=c++20 -fPIC draw_views_art.cpp $(pkg-config --cflags --libs Qt6Gui) -o draw_views_art
// Run:   QT_QPA_PLATFORM=offscreen ./draw_views_art <resources/images>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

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

// A sleepy cloud with a tray: "nothing here".
QImage prompt()
{
    // The tray is drawn first, so the cloud painted afterwards covers it where they overlap.
    QImage img = canvas(127, 72);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(225, 225, 228));
    p.drawRoundedRect(QRectF(22, 50, 83, 14), 7, 7);
    QPainterPath cloud;
    // The winding rule fills the overlap of the three circles and the base as solid; simplified()
    // then merges them into one outline.
    cloud.setFillRule(Qt::WindingFill);
    cloud.addEllipse(QRectF(36, 16, 30, 30));
    cloud.addEllipse(QRectF(56, 8, 36, 36));
    cloud.addEllipse(QRectF(80, 22, 22, 22));
    cloud.addRoundedRect(QRectF(36, 30, 66, 16), 8, 8);
    p.setBrush(QColor(255, 190, 192));
    p.drawPath(cloud.simplified());
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
    // Angles are in sixteenths of a degree: from 200 to 340 degrees is the lower part of each 8 x
    // 6 ellipse.
    p.drawArc(QRectF(56, 26, 8, 6), 200 * 16, 140 * 16);
    p.drawArc(QRectF(74, 26, 8, 6), 200 * 16, 140 * 16);
    p.drawLine(QPointF(66, 38), QPointF(72, 38));
    return img;
}

// A round bird bobbing through five frames.
QImage mascot(int frame)
{
    QImage img = canvas(50, 50);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(2, 2);
    // The five frames (0 to 4) cover one full cycle, so frame 4 leads smoothly back to frame 0;
    // bob moves the body by up to 3 points either way.
    const double phase = frame * 2 * M_PI / 5;
    const double bob = std::sin(phase) * 3;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 90, 95));
    p.drawEllipse(QRectF(10, 12 + bob, 30, 28));
    p.setBrush(QColor(255, 160, 163));
    // The wing's height swings from 2 to 14 points. Shifting its top by -wing/2 keeps its centre
    // at y 28 + bob.
    const double wing = std::cos(phase) * 6;
    p.drawEllipse(QRectF(6, 24 + bob - wing / 2, 12, 8 + wing));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(24, 18 + bob, 9, 9));
    p.setBrush(QColor(40, 40, 40));
    p.drawEllipse(QRectF(28, 21 + bob, 4, 4));
    p.setBrush(QColor(255, 200, 60));
    QPolygonF beak{{39, 25 + bob}, {46, 27 + bob}, {39, 29 + bob}};
    p.drawPolygon(beak);
    p.setBrush(QColor(234, 234, 234));
    // The shadow ignores bob, so it stays still while the bird moves above it.
    p.drawEllipse(QRectF(13, 44, 24, 3));
    return img;
}

QImage arrow()
{
    QImage img = canvas(23, 50);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(2, 2);
    p.setPen(QPen(QColor(87, 108, 137), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(11.5, 6), QPointF(11.5, 44));
    // The two short strokes meet the shaft's lower end, so the arrow points down.
    p.drawLine(QPointF(4, 36), QPointF(11.5, 44));
    p.drawLine(QPointF(19, 36), QPointF(11.5, 44));
    return img;
}

QImage noData()
{
    QImage img = canvas(100, 100);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(236, 236, 238));
    p.drawEllipse(QRectF(5, 5, 90, 90));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(28, 22, 44, 56), 4, 4);
    p.setPen(QPen(QColor(200, 200, 204), 3, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 4; ++i)
        p.drawLine(QPointF(35, 34 + i * 11), QPointF(i == 3 ? 52 : 65, 34 + i * 11));
    return img;
}

QImage buttonBackground(const QColor &fill, const QColor &border)
{
    QImage img = canvas(60, 30);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(2, 2);
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    // A 60 x 30 point shape, inset half a point so the 1-point border stays on the canvas.
    p.drawRoundedRect(QRectF(0.5, 0.5, 59, 29), 5, 5);
    return img;
}
}

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(dir);
    save(prompt(), dir, "Prompt");
    for (int i = 0; i < 5; ++i)
        save(mascot(i), dir, QStringLiteral("RefreshMascot%1").arg(i + 1, 2, 10, QChar('0')));
    save(arrow(), dir, "RefreshArrow");
    save(noData(), dir, "Vorn_DevicePatrol_NOData");
    save(buttonBackground(QColor(250, 250, 250), QColor(200, 200, 204)), dir, "Button22_15");
    save(buttonBackground(QColor(255, 90, 95), QColor(230, 70, 75)), dir, "Button44_17");
    save(buttonBackground(QColor(220, 70, 75), QColor(200, 60, 65)), dir, "Button33_17");
    return 0;
}
