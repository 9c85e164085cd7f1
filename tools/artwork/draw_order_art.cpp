// Draws the pictures of the order detail (voice bubble and its three-step
// icon, the bottom bar's icons) as @2x PNGs, and the sample orders' photos.
// The price dialog's close button is the repair home's "Close"
// (draw_repair_art.cpp).
// Build: g++ -std=c++20 -fPIC draw_order_art.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/draw_order_art
// Run:   QT_QPA_PLATFORM=offscreen /tmp/draw_order_art resources/images tools/sample/images/repair
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {
const QColor kRed(255, 90, 95);
const QColor kGrey(152, 152, 152);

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

QPainter *begin(QImage &img)
{
    auto *p = new QPainter(&img);
    p->setRenderHint(QPainter::Antialiasing);
    p->scale(2, 2);
    return p;
}

// A speech bubble with its tail at the left, in the app's red.
QImage bubble()
{
    QImage img = canvas(120, 35);
    QPainter *p = begin(img);
    QPainterPath path;
    path.addRoundedRect(QRectF(5, 0.5, 114.5, 34), 8, 8);
    QPainterPath tail;
    tail.moveTo(6, 12);
    tail.lineTo(0.5, 17.5);
    tail.lineTo(6, 23);
    path = path.united(tail);
    p->setPen(Qt::NoPen);
    p->setBrush(kRed);
    p->drawPath(path);
    delete p;
    return img;
}

// The voice icon: a dot and up to two arcs; step 3 is the still picture.
QImage audio(int step)
{
    QImage img = canvas(15, 15);
    QPainter *p = begin(img);
    p->setPen(Qt::NoPen);
    p->setBrush(Qt::white);
    p->drawEllipse(QPointF(3, 7.5), 1.8, 1.8);
    p->setBrush(Qt::NoBrush);
    p->setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
    for (int arc = 1; arc < step; ++arc) {
        const double r = 3.5 * arc;
        p->drawArc(QRectF(3 - r, 7.5 - r, 2 * r, 2 * r), -50 * 16, 100 * 16);
    }
    delete p;
    return img;
}

QImage phone()
{
    QImage img = canvas(20, 20);
    QPainter *p = begin(img);
    p->setPen(Qt::NoPen);
    p->setBrush(kRed);
    QPainterPath handset;
    handset.moveTo(4, 3);
    handset.cubicTo(2, 5, 3, 11, 8, 15);
    handset.cubicTo(12, 18.5, 16, 18.5, 17.5, 16.5);
    handset.lineTo(14.5, 13);
    handset.lineTo(12, 14);
    handset.cubicTo(10, 13, 7.5, 10.5, 6.5, 8.5);
    handset.lineTo(7.5, 6);
    handset.closeSubpath();
    p->drawPath(handset);
    delete p;
    return img;
}

QImage reply()
{
    QImage img = canvas(20, 20);
    QPainter *p = begin(img);
    p->setPen(QPen(kRed, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p->setBrush(Qt::NoBrush);
    QPainterPath path;
    path.addRoundedRect(QRectF(2, 3, 16, 11), 3, 3);
    p->drawPath(path);
    p->drawLine(QPointF(6, 14), QPointF(5, 18));
    p->drawLine(QPointF(5, 18), QPointF(10, 14));
    p->setPen(QPen(kRed, 1.6, Qt::SolidLine, Qt::RoundCap));
    p->drawLine(QPointF(6, 7.5), QPointF(14, 7.5));
    p->drawLine(QPointF(6, 10.5), QPointF(11, 10.5));
    delete p;
    return img;
}

// A wrench over a tick: the repair is done.
QImage repairProcessed()
{
    QImage img = canvas(20, 20);
    QPainter *p = begin(img);
    p->setPen(QPen(kRed, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p->setBrush(Qt::NoBrush);
    p->drawEllipse(QRectF(2, 2, 16, 16));
    p->drawLine(QPointF(6, 10.5), QPointF(9, 13.5));
    p->drawLine(QPointF(9, 13.5), QPointF(14.5, 7));
    delete p;
    return img;
}

// Sample photos: simple scenes of what an owner would photograph.
QImage photo(int kind)
{
    QImage img(480, 480, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    switch (kind) {
    case 0: { // a pipe under a sink, dripping
        p.fillRect(img.rect(), QColor(214, 206, 190));
        p.fillRect(QRect(0, 0, 480, 150), QColor(235, 235, 238));
        p.setBrush(QColor(160, 165, 170));
        p.setPen(Qt::NoPen);
        p.drawRect(QRect(210, 150, 50, 180));
        p.drawRoundedRect(QRect(200, 300, 200, 48), 20, 20);
        p.setBrush(QColor(70, 140, 220));
        for (int i = 0; i < 4; ++i)
            p.drawEllipse(QPointF(236, 360 + i * 28), 7, 10);
        p.setBrush(QColor(90, 160, 230, 120));
        p.drawEllipse(QRectF(150, 420, 180, 40));
        break;
    }
    case 1: { // a ceiling lamp that is out
        p.fillRect(img.rect(), QColor(60, 62, 70));
        p.setBrush(QColor(110, 112, 120));
        p.setPen(Qt::NoPen);
        p.drawRect(QRect(235, 0, 10, 140));
        p.setBrush(QColor(200, 200, 190));
        p.drawChord(QRectF(140, 90, 200, 160), 0, 180 * 16);
        p.setBrush(QColor(150, 150, 140));
        p.drawEllipse(QRectF(215, 160, 50, 50));
        break;
    }
    case 2: { // a lift door standing open
        p.fillRect(img.rect(), QColor(225, 220, 210));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(170, 175, 185));
        p.drawRect(QRect(110, 60, 260, 400));
        p.setBrush(QColor(40, 40, 45));
        p.drawRect(QRect(200, 60, 80, 400));
        p.setBrush(QColor(250, 120, 60));
        p.drawEllipse(QRectF(400, 220, 30, 30));
        break;
    }
    default: { // a cracked floor tile
        p.fillRect(img.rect(), QColor(205, 200, 195));
        p.setPen(QPen(QColor(170, 165, 160), 4));
        for (int i = 1; i < 4; ++i) {
            p.drawLine(i * 120, 0, i * 120, 480);
            p.drawLine(0, i * 120, 480, i * 120);
        }
        p.setPen(QPen(QColor(70, 60, 55), 3));
        QPainterPath crack;
        crack.moveTo(130, 140);
        crack.lineTo(170, 180);
        crack.lineTo(160, 210);
        crack.lineTo(210, 235);
        p.drawPath(crack);
        break;
    }
    }
    return img;
}
}

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: draw_order_art <resources/images> <sample photo folder>\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const QString photos = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(dir);
    QDir().mkpath(photos);
    save(bubble(), dir, "bubble");
    for (int step = 1; step <= 3; ++step)
        save(audio(step), dir, QStringLiteral("audio00%1").arg(step));
    save(phone(), dir, "phone");
    save(reply(), dir, "reply");
    save(repairProcessed(), dir, "repairProcessed");
    const char *names[] = {"pipe", "lamp", "lift", "tile"};
    for (int i = 0; i < 4; ++i)
        photo(i).save(photos + "/" + names[i] + ".png");
    return 0;
}
