// Draws the history calendar's month-chooser arrow as an @2x PNG, and the
// third sample record photo of the sample service.
// Build: g++ -std=c++20 -fPIC draw_history_art.cpp $(pkg-config --cflags --libs Qt6Gui) -o draw_history_art
// Run:   QT_QPA_PLATFORM=offscreen ./draw_history_art <resources/images> <tools/sample/images/record>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {
// A small down-pointing chevron in a soft red ring: "open the chooser".
QImage chooserArrow()
{
    QImage img(44, 44, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(2, 2);
    p.setPen(QPen(QColor(240, 90, 80), 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(3, 3, 16, 16));
    QPainterPath chevron;
    chevron.moveTo(7.5, 9.5);
    chevron.lineTo(11, 13);
    chevron.lineTo(14.5, 9.5);
    p.setPen(QPen(QColor(240, 90, 80), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(chevron);
    return img;
}

// A wet concrete floor with a puddle under a dripping pipe.
QImage leakPhoto()
{
    QImage img(320, 240, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient wall(0, 0, 0, 140);
    wall.setColorAt(0, QColor(196, 200, 204));
    wall.setColorAt(1, QColor(170, 174, 178));
    p.fillRect(QRect(0, 0, 320, 140), wall);
    p.fillRect(QRect(0, 140, 320, 100), QColor(128, 130, 132));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(92, 110, 128));
    p.drawRect(QRectF(0, 40, 320, 18));
    p.setBrush(QColor(70, 84, 98));
    p.drawRect(QRectF(150, 36, 16, 26));
    p.setBrush(QColor(120, 160, 200, 200));
    for (int i = 0; i < 4; ++i)
        p.drawEllipse(QRectF(155, 70 + i * 18, 6, 9));
    p.setBrush(QColor(100, 130, 160, 170));
    p.drawEllipse(QRectF(90, 170, 150, 40));
    return img;
}
}

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 3)
        return 1;
    chooserArrow().save(QString::fromLocal8Bit(argv[1]) + "/Vorn_Device_pusll@2x.png");
    leakPhoto().save(QString::fromLocal8Bit(argv[2]) + "/leak.png");
    return 0;
}
