// Draws the community desk's pictures (notice form, visitor pages, owners'
// directory) as @2x PNGs.
// Build: g++ -std=c++20 -fPIC draw_desk_art.cpp $(pkg-config --cflags --libs Qt6Gui) -o draw_desk_art
// Run:   QT_QPA_PLATFORM=offscreen ./draw_desk_art <resources/images>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {
const QColor kRed(255, 90, 95);
const QColor kGreen(76, 190, 110);

QImage canvas(int w, int h)
{
    QImage img(w * 2, h * 2, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

struct Pen
{
    // The painter is begun on img here and ends when the Pen is destroyed at the end of the
    // drawing function.
    explicit Pen(QImage &img) : p(&img)
    {
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(2, 2);
    }
    QPainter p;
};

// A dashed box with a camera and a plus: "add a picture".
QImage addPicture()
{
    QImage img = canvas(60, 60);
    Pen d(img);
    // A 1.5-point grey dashed border, 57 points wide and inset 1.5, so the stroke stays inside the
    // 60-point canvas.
    d.p.setPen(QPen(QColor(190, 190, 190), 1.5, Qt::DashLine));
    d.p.setBrush(Qt::white);
    d.p.drawRoundedRect(QRectF(1.5, 1.5, 57, 57), 4, 4);
    d.p.setPen(Qt::NoPen);
    d.p.setBrush(QColor(170, 170, 170));
    d.p.drawRoundedRect(QRectF(16, 20, 28, 20), 3, 3);
    d.p.drawRect(QRectF(25, 16, 10, 5));
    d.p.setBrush(Qt::white);
    d.p.drawEllipse(QPointF(30, 30), 6, 6);
    d.p.setBrush(QColor(170, 170, 170));
    d.p.drawEllipse(QPointF(30, 30), 3.5, 3.5);
    // A red plus centred at (45, 49) over the lower right of the camera.
    d.p.setPen(QPen(kRed, 2.4, Qt::SolidLine, Qt::RoundCap));
    d.p.drawLine(QPointF(45, 44), QPointF(45, 54));
    d.p.drawLine(QPointF(40, 49), QPointF(50, 49));
    return img;
}

// A switch: a track with its knob at the left (off) or right (on).
QImage toggle(bool on)
{
    QImage img = canvas(56, 36);
    Pen d(img);
    const QRectF track(4, 6, 48, 24);
    // Off draws a light grey track with a thin outline; on fills it green with no outline.
    d.p.setPen(on ? Qt::NoPen : QPen(QColor(210, 210, 210), 1));
    d.p.setBrush(on ? QColor(76, 200, 100) : QColor(238, 238, 238));
    d.p.drawRoundedRect(track, 12, 12);
    d.p.setPen(QPen(QColor(200, 200, 200), 0.8));
    d.p.setBrush(Qt::white);
    // The track spans x 4 to 52 with 12-point end radii, so its end caps are centred at 16 and 40.
    // The 10.5-point knob sits in one of those caps.
    d.p.drawEllipse(QPointF(on ? 40 : 16, 18), 10.5, 10.5);
    return img;
}

// The scan button's ground: a rounded orange-red bar with a small QR mark.
QImage scanButton()
{
    QImage img = canvas(90, 35);
    Pen d(img);
    d.p.setPen(Qt::NoPen);
    d.p.setBrush(QColor(246, 140, 60));
    // Only the filled bar is drawn: the whole 90 × 35 canvas with 4-point corners.
    d.p.drawRoundedRect(QRectF(0, 0, 90, 35), 4, 4);
    return img;
}

// A 60-point filled circle with a thick white mark: a tick when tick is true, otherwise a cross.
QImage badge(const QColor &ground, bool tick)
{
    QImage img = canvas(64, 64);
    Pen d(img);
    d.p.setPen(Qt::NoPen);
    d.p.setBrush(ground);
    d.p.drawEllipse(QRectF(2, 2, 60, 60));
    d.p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (tick) {
        QPainterPath path;
        path.moveTo(18, 33);
        path.lineTo(28, 43);
        path.lineTo(47, 22);
        d.p.drawPath(path);
    } else {
        d.p.drawLine(QPointF(22, 22), QPointF(42, 42));
        d.p.drawLine(QPointF(42, 22), QPointF(22, 42));
    }
    return img;
}

// A handset on a round ground.
QImage phone(int side, const QColor &ground)
{
    QImage img = canvas(side, side);
    Pen d(img);
    d.p.setPen(Qt::NoPen);
    d.p.setBrush(ground);
    d.p.drawEllipse(QRectF(1, 1, side - 2, side - 2));
    // Moves the origin to the centre and turns it −45°, so the handset drawn level below comes out
    // tilted. u scales the 40-point design, so side 33 gives u = 0.825.
    d.p.translate(side / 2.0, side / 2.0);
    d.p.rotate(-45);
    const double u = side / 40.0;
    QPainterPath handset;
    handset.addRoundedRect(QRectF(-11 * u, -4 * u, 22 * u, 6 * u), 3 * u, 3 * u);
    handset.addRoundedRect(QRectF(-12 * u, -4 * u, 7 * u, 11 * u), 3 * u, 3 * u);
    handset.addRoundedRect(QRectF(5 * u, -4 * u, 7 * u, 11 * u), 3 * u, 3 * u);
    d.p.setBrush(Qt::white);
    // simplified() merges the bar and its two ends into one shape before filling it.
    d.p.drawPath(handset.simplified());
    return img;
}

// A small house: the room icon of a directory row.
QImage room()
{
    QImage img = canvas(18, 18);
    Pen d(img);
    d.p.setPen(Qt::NoPen);
    d.p.setBrush(QColor(150, 150, 150));
    QPainterPath roof;
    roof.moveTo(9, 1.5);
    roof.lineTo(17, 8.5);
    roof.lineTo(1, 8.5);
    roof.closeSubpath();
    d.p.drawPath(roof);
    // The wall starts at y 8, half a point above the roof's base at 8.5, so the two fills overlap
    // with no seam.
    d.p.drawRect(QRectF(3.5, 8, 11, 8.5));
    d.p.setBrush(Qt::white);
    d.p.drawRect(QRectF(7.5, 11, 3, 5.5));
    return img;
}
}

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    // This tool needs the directory argument. Without it, it prints usage and exits with status 2.
    if (argc < 2) {
        std::fprintf(stderr, "usage: draw_desk_art <resources/images>\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(dir);
    // Reports a failed write to stderr but keeps going, and main still returns 0.
    const auto save = [&](const QImage &img, const char *name) {
        if (!img.save(dir + "/" + name + "@2x.png"))
            std::fprintf(stderr, "cannot write %s\n", name);
    };
    save(addPicture(), "Notice01");
    save(toggle(false), "Notice02");
    save(toggle(true), "Notice03");
    save(scanButton(), "GuestV01");
    save(badge(kGreen, true), "GuestV03");
    save(phone(40, kGreen), "GuestV04");
    save(badge(kRed, false), "GuestV05");
    save(room(), "Contacts01");
    // The two directory phones are the same size and differ only in the ground colour.
    save(phone(33, QColor(76, 190, 110)), "Contacts02");
    save(phone(33, QColor(50, 150, 80)), "Contacts03");
    return 0;
}
