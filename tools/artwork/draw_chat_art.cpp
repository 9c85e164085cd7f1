// Draws the chat's pictures (input bar buttons, speech bubbles, voice note
// buttons and their wave frames, the recording overlay, the level bar) and
// the 21 emoticon faces, named like the emoticons, as @2x PNGs.
// Build: g++ -std=c++20 -fPIC draw_chat_art.cpp $(pkg-config --cflags --libs Qt6Gui) -o draw_chat_art
// Run:   QT_QPA_PLATFORM=offscreen ./draw_chat_art <resources/images>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {
const QColor kGrey(150, 150, 150);
const QColor kGreen(162, 222, 110);
const QColor kRed(255, 90, 95);

// Pairs an image with a painter that is begun on it in the constructor. img is declared first, so
// it is built before the painter and destroyed after it.
struct Canvas
{
    QImage img;
    QPainter p;
    Canvas(int w, int h) : img(w * 2, h * 2, QImage::Format_ARGB32_Premultiplied)
    {
        img.fill(Qt::transparent);
        p.begin(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(2, 2);
    }
    void save(const QString &dir, const QString &name)
    {
        // end() finishes the painting before the write, so everything drawn is in the file.
        p.end();
        img.save(dir + "/" + name + "@2x.png");
    }
};

QPen pen(const QColor &c, double w)
{
    return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A grey ring inset 4 points on each side. For side 40 it is a 32-point circle spanning 4 to 36.
void circleButton(QPainter &p, double side)
{
    p.setPen(pen(kGrey, 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(4, 4, side - 8, side - 8));
}

void microphone(QPainter &p, QPointF c, double k, const QColor &col)
{
    p.setPen(pen(col, 1.6 * k));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(c.x() - 4 * k, c.y() - 10 * k, 8 * k, 14 * k), 4 * k, 4 * k);
    // The arc runs from 200° with a 140° sweep, which is the lower cradle under the capsule.
    p.drawArc(QRectF(c.x() - 7 * k, c.y() - 6 * k, 14 * k, 14 * k), 200 * 16, 140 * 16);
    p.drawLine(QPointF(c.x(), c.y() + 8 * k), QPointF(c.x(), c.y() + 11 * k));
    p.drawLine(QPointF(c.x() - 4 * k, c.y() + 11 * k), QPointF(c.x() + 4 * k, c.y() + 11 * k));
}

// Arcs of a sound wave; `frame` of them drawn, facing right or left.
void waves(QPainter &p, double side, int frame, bool facingLeft, const QColor &col)
{
    // save() and restore() keep the mirroring and pen changes from leaking to the caller.
    p.save();
    if (facingLeft) {
        // Translating by side and then scaling x by −1 maps x to side − x. The drawing code below
        // is written facing right only.
        p.translate(side, 0);
        p.scale(-1, 1);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(col);
    // The dot at the left middle is always drawn. Frame n adds n − 1 arcs, so frames 0 and 1 show
    // only the dot.
    p.drawEllipse(QRectF(0.5, side / 2 - 1.5, 3, 3));
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(col, 1.4));
    for (int i = 1; i <= frame - 1; ++i) {
        const double r = 3.5 * i;
        // Each arc is centred at (2, side/2) with radius 3.5·i, and spans ±50° around the
        // rightward direction. Frame 3, for example, draws radii 3.5 and 7.
        p.drawArc(QRectF(2 - r, side / 2 - r, 2 * r, 2 * r), -50 * 16, 100 * 16);
    }
    p.restore();
}

// The body is w − tail wide, shifted to leave the 6-point tail on the chosen side. The tail is a
// triangle from y 14 to 22 with its tip at y 18 on the outer edge. united() merges the two into
// one outline.
QPainterPath bubble(double w, double h, bool right)
{
    QPainterPath path;
    const double tail = 6;
    QRectF body = right ? QRectF(0.5, 0.5, w - tail - 1, h - 1) : QRectF(tail + 0.5, 0.5, w - tail - 1, h - 1);
    path.addRoundedRect(body, 8, 8);
    QPainterPath t;
    if (right) {
        // The tail's base starts 2 points inside the body edge, so the two shapes overlap and the
        // united outline has no gap.
        t.moveTo(w - tail - 2, 14);
        t.lineTo(w - 0.5, 18);
        t.lineTo(w - tail - 2, 22);
    } else {
        t.moveTo(tail + 2, 14);
        t.lineTo(0.5, 18);
        t.lineTo(tail + 2, 22);
    }
    t.closeSubpath();
    return path.united(t);
}

// A round face; `mood` picks the eyes and mouth.
void face(QPainter &p, int mood)
{
    // s = 22 matches the 22-point canvas main() gives each face. Mood 14 gets a pinker skin and
    // every other mood gets yellow.
    const double s = 22;
    const QColor skin = mood == 14 ? QColor(255, 170, 150) : QColor(255, 206, 84);
    p.setPen(pen(QColor(205, 150, 40), 0.8));
    p.setBrush(skin);
    p.drawEllipse(QRectF(1, 1, s - 2, s - 2));
    const QColor ink(90, 60, 20);
    p.setPen(pen(ink, 1.2));
    p.setBrush(Qt::NoBrush);
    // These helpers change pen or brush and then put back the ink pen and no brush (dotEyes resets
    // only the brush). That way the strokes that follow in a case stay plain outlines.
    auto dotEyes = [&] {
        p.setBrush(ink);
        p.drawEllipse(QPointF(7.5, 9), 1.1, 1.4);
        p.drawEllipse(QPointF(14.5, 9), 1.1, 1.4);
        p.setBrush(Qt::NoBrush);
    };
    // depth only makes the box taller. Depth 2 gives a box at y 8, 8 points high; depth 0 gives y
    // 9, 6 high. The arc from 200° to 340° is the lower curve of that box.
    auto smile = [&](double depth) { p.drawArc(QRectF(6, 9 - depth / 2, 10, 6 + depth), 200 * 16, 140 * 16); };
    // The arc from 20° to 160° is the top of a box placed low on the face, so the mouth bends
    // downward.
    auto frown = [&] { p.drawArc(QRectF(6.5, 13.5, 9, 6), 20 * 16, 140 * 16); };
    auto blush = [&] {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 120, 120, 150));
        p.drawEllipse(QPointF(5.5, 13), 2, 1.2);
        p.drawEllipse(QPointF(16.5, 13), 2, 1.2);
        p.setPen(pen(ink, 1.2));
        p.setBrush(Qt::NoBrush);
    };
    auto tear = [&](double x) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(90, 170, 255));
        p.drawEllipse(QPointF(x, 13.5), 1.2, 2);
        p.setPen(pen(ink, 1.2));
        p.setBrush(Qt::NoBrush);
    };
    // Each case number is the index of its name in main()'s list. A mood with no case gets only
    // the blank face.
    switch (mood) {
    case 0:
        dotEyes();
        smile(2);
        break; // 开心
    case 1:
        dotEyes();
        blush();
        p.drawLine(QPointF(9, 15), QPointF(13, 15));
        break; // 害羞
    case 2:
        dotEyes();
        p.drawEllipse(QRectF(10, 13.5, 3, 3));
        p.setPen(pen(kRed, 1));
        // The heart is a text glyph drawn with the painter's default font, in kRed, at the right
        // of the mouth.
        p.drawText(QRectF(14, 11, 8, 8), Qt::AlignCenter, QStringLiteral("♥"));
        break; // 飞吻
    case 3:
        p.drawLine(QPointF(6, 9), QPointF(9, 9));
        p.drawLine(QPointF(13, 9), QPointF(16, 9));
        p.drawEllipse(QRectF(10, 13.5, 2.5, 2.5));
        blush();
        break; // 亲亲
    case 4:
        p.drawEllipse(QRectF(6, 7, 3, 3.5));
        p.drawEllipse(QRectF(13, 7, 3, 3.5));
        p.drawEllipse(QRectF(9.5, 13, 3, 4));
        break; // 吃惊
    case 5:
        dotEyes();
        p.setBrush(Qt::white);
        // Teeth: a white-filled rounded mouth with a line across its middle.
        p.drawRoundedRect(QRectF(6, 12.5, 10, 4.5), 2, 2);
        p.drawLine(QPointF(6, 14.7), QPointF(16, 14.7));
        break; // 呲牙
    case 6:
        p.drawArc(QRectF(6, 8, 3, 2.5), 0, 180 * 16);
        p.drawArc(QRectF(13, 8, 3, 2.5), 0, 180 * 16);
        tear(6);
        tear(16);
        frown();
        break; // 大哭
    case 7:
        dotEyes();
        smile(1);
        p.setBrush(kRed);
        p.drawRoundedRect(QRectF(11, 15, 3.5, 3.5), 1.5, 1.5);
        break; // 鬼脸
    case 8:
        p.drawEllipse(QRectF(6.5, 8, 2.5, 2.5));
        p.drawEllipse(QRectF(13, 8, 2.5, 2.5));
        {
            QPainterPath z;
            z.moveTo(6, 16);
            // A zigzag mouth. The points run x 8 to 16, with odd i at y 14.5 and even i at y 16;
            // for example i = 1 gives (8, 14.5) and i = 2 gives (10, 16).
            for (int i = 1; i <= 5; ++i)
                z.lineTo(6 + 2 * i, i % 2 ? 14.5 : 16);
            p.drawPath(z);
        }
        break; // 害怕
    case 9:
        p.drawLine(QPointF(6, 9.5), QPointF(9, 8.5));
        p.drawLine(QPointF(13, 8.5), QPointF(16, 9.5));
        p.drawArc(QRectF(7, 10, 10, 6), 210 * 16, 100 * 16);
        break; // 阴险
    case 10:
        p.drawEllipse(QRectF(5.5, 6.5, 4, 4));
        p.drawEllipse(QRectF(12.5, 6.5, 4, 4));
        p.drawEllipse(QRectF(8.5, 12.5, 5, 6));
        break; // 惊恐
    case 11:
        dotEyes();
        {
            QPainterPath z;
            z.moveTo(6, 15);
            z.cubicTo(8, 13, 10, 17, 12, 15);
            z.cubicTo(14, 13, 15, 16, 16, 15);
            p.drawPath(z);
        }
        break; // 纠结
    case 12:
        p.drawLine(QPointF(6, 8), QPointF(9, 9.5));
        p.drawLine(QPointF(16, 8), QPointF(13, 9.5));
        frown();
        break; // 苦脸
    case 13:
        dotEyes();
        p.drawLine(QPointF(8, 15.5), QPointF(14, 15.5));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(90, 170, 255));
        p.drawEllipse(QPointF(17.5, 5.5), 1.3, 2);
        break; // 冷汗
    case 14:
        dotEyes();
        blush();
        smile(0);
        break; // 脸红
    case 15:
        dotEyes();
        frown();
        break; // 难过
    case 16:
        p.drawLine(QPointF(6, 9), QPointF(9, 9));
        p.drawLine(QPointF(13, 9), QPointF(16, 9));
        p.drawLine(QPointF(8, 15.5), QPointF(14, 16.5));
        break; // 失望
    case 17:
        p.setPen(Qt::NoPen);
        p.setBrush(kRed);
        // The heart eyes are two copies of one path placed at x 7.5 and 14.5. The ink pen is set
        // back before the smile is drawn.
        for (double x : {7.5, 14.5}) {
            QPainterPath h;
            h.moveTo(x, 10.5);
            h.cubicTo(x - 3, 8, x - 1.5, 5.5, x, 7.5);
            h.cubicTo(x + 1.5, 5.5, x + 3, 8, x, 10.5);
            p.drawPath(h);
        }
        p.setPen(pen(ink, 1.2));
        p.setBrush(Qt::NoBrush);
        smile(2);
        break; // 喜欢
    case 18:
        dotEyes();
        p.drawLine(QPointF(9, 15), QPointF(13, 14));
        p.setBrush(Qt::white);
        // A small white-filled ellipse in the top-right corner, apart from the face.
        p.drawEllipse(QRectF(16, 1, 4, 3));
        break; // 想想
    case 19:
        p.drawLine(QPointF(6, 7.5), QPointF(9, 10));
        p.drawLine(QPointF(9, 7.5), QPointF(6, 10));
        p.drawLine(QPointF(13, 7.5), QPointF(16, 10));
        p.drawLine(QPointF(16, 7.5), QPointF(13, 10));
        p.drawEllipse(QRectF(9.5, 13.5, 3, 3));
        break; // 糟糕
    case 20:
        // Only the left eye is a dot. The right eye is an arc, which makes the wink.
        p.setBrush(ink);
        p.drawEllipse(QPointF(7.5, 9), 1.1, 1.4);
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(12.5, 8, 4, 2.5), 0, 180 * 16);
        smile(2);
        break; // 眨眼
    }
}
}

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    // Creates the output directory, including any missing parents.
    QDir().mkpath(dir);

    {
        Canvas c(40, 40);
        circleButton(c.p, 40);
        c.p.setPen(pen(kGrey, 1.4));
        c.p.drawRoundedRect(QRectF(12, 15, 16, 11), 2, 2);
        c.p.drawEllipse(QRectF(16.5, 17, 7, 7));
        c.p.drawLine(QPointF(16, 15), QPointF(18, 13));
        c.p.drawLine(QPointF(18, 13), QPointF(22, 13));
        c.p.drawLine(QPointF(22, 13), QPointF(24, 15));
        c.save(dir, "Chat01");
    }
    {
        Canvas c(40, 40);
        circleButton(c.p, 40);
        c.p.setPen(pen(kGrey, 1.2));
        c.p.drawRoundedRect(QRectF(11, 14, 18, 12), 2, 2);
        // Two rows of five dots, at x 13.5 to 26.3, stepping 3.2 points, above a space-bar line.
        for (int r = 0; r < 2; ++r)
            for (int i = 0; i < 5; ++i)
                c.p.drawPoint(QPointF(13.5 + 3.2 * i, 17 + 3 * r));
        c.p.drawLine(QPointF(15, 23), QPointF(25, 23));
        c.save(dir, "Chat02");
    }
    {
        Canvas c(40, 40);
        circleButton(c.p, 40);
        // Frame 0 draws only the dot at the left middle of the 40-point button. Next, a frame-4
        // wave on a 20-point square is drawn after shifting the origin to (13, 10).
        waves(c.p, 40, 0, false, kGrey);
        c.p.save();
        c.p.translate(13, 10);
        waves(c.p, 20, 4, false, kGrey);
        c.p.restore();
        c.save(dir, "Chat03");
    }
    {
        Canvas c(60, 60);
        c.p.setPen(pen(QColor(220, 220, 220), 1));
        c.p.setBrush(Qt::white);
        c.p.drawPath(bubble(60, 60, false));
        c.save(dir, "Chat04");
    }
    {
        Canvas c(60, 60);
        c.p.setPen(pen(QColor(130, 195, 80), 1));
        c.p.setBrush(kGreen);
        c.p.drawPath(bubble(60, 60, true));
        c.save(dir, "Chat05");
    }
    {
        Canvas c(35, 35);
        c.p.setPen(pen(kGrey, 1.2));
        c.p.setBrush(Qt::NoBrush);
        c.p.drawEllipse(QRectF(4, 4, 27, 27));
        c.p.setBrush(kGrey);
        c.p.drawEllipse(QPointF(13, 15), 1.3, 1.6);
        c.p.drawEllipse(QPointF(22, 15), 1.3, 1.6);
        c.p.setBrush(Qt::NoBrush);
        c.p.drawArc(QRectF(11, 14, 13, 9), 200 * 16, 140 * 16);
        c.save(dir, "Chat06");
    }
    {
        Canvas c(235, 4);
        c.p.setPen(Qt::NoPen);
        c.p.setBrush(QColor(200, 200, 200));
        c.p.drawRect(QRectF(0, 3, 235, 1));
        c.p.drawRect(QRectF(0, 0, 1, 4));
        c.p.drawRect(QRectF(234, 0, 1, 4));
        c.save(dir, "Chat07");
    }
    // Each name and fill pair makes one 235 × 30 rounded bar, and the const char* name becomes a
    // QString in save().
    for (auto [name, fill] : {std::pair{"Chat08", QColor(250, 250, 250)}, std::pair{"Chat16", QColor(215, 215, 215)}}) {
        Canvas c(235, 30);
        c.p.setPen(pen(QColor(190, 190, 190), 1));
        c.p.setBrush(fill);
        c.p.drawRoundedRect(QRectF(0.5, 0.5, 234, 29), 5, 5);
        c.save(dir, name);
    }
    // The recording overlay: a dark card, a microphone, and its caption.
    auto overlay = [&](const char *name, int kind) {
        Canvas c(160, 160);
        c.p.setPen(Qt::NoPen);
        c.p.setBrush(QColor(0, 0, 0, 150));
        c.p.drawRoundedRect(QRectF(0, 0, 160, 160), 10, 10);
        QFont f;
        f.setPixelSize(12);
        c.p.setFont(f);
        if (kind == 0) {
            microphone(c.p, QPointF(62, 66), 2.2, Qt::white);
            c.p.setPen(Qt::white);
            c.p.drawText(QRectF(0, 124, 160, 20), Qt::AlignCenter, QStringLiteral("手指上滑，取消发送"));
        } else if (kind == 1) {
            c.p.setPen(pen(Qt::white, 3));
            QPainterPath a;
            a.moveTo(55, 95);
            a.cubicTo(50, 45, 100, 40, 105, 70);
            c.p.drawPath(a);
            // These two short lines meet at (105, 70), the end of the curve, and form the
            // arrowhead.
            c.p.drawLine(QPointF(105, 70), QPointF(96, 64));
            c.p.drawLine(QPointF(105, 70), QPointF(109, 60));
            c.p.setPen(Qt::NoPen);
            c.p.setBrush(QColor(200, 40, 40));
            c.p.drawRoundedRect(QRectF(20, 122, 120, 24), 4, 4);
            c.p.setPen(Qt::white);
            c.p.drawText(QRectF(0, 124, 160, 20), Qt::AlignCenter, QStringLiteral("松开手指，取消发送"));
        } else {
            c.p.setPen(pen(Qt::white, 3));
            c.p.drawEllipse(QRectF(50, 30, 60, 60));
            c.p.drawLine(QPointF(80, 44), QPointF(80, 68));
            c.p.setBrush(Qt::white);
            c.p.drawEllipse(QPointF(80, 77), 2, 2);
            c.p.setPen(Qt::white);
            c.p.drawText(QRectF(0, 124, 160, 20), Qt::AlignCenter, QStringLiteral("说话时间太短"));
        }
        c.save(dir, name);
    };
    overlay("Chat12", 0);
    overlay("Chat13", 1);
    overlay("Chat14", 2);
    {
        Canvas c(24, 76);
        c.p.setPen(Qt::NoPen);
        c.p.setBrush(Qt::white);
        // Seven bars stacked from the bottom, each 7 points tall with a 4-point gap. Bar i has its
        // top at 78 − 11(i + 1) and width 8 + 2.3i; for example, i = 0 gives y 67 and width 8, and
        // i = 6 gives y 1 and width 21.8.
        for (int i = 0; i < 7; ++i) {
            const double w = 8 + 2.3 * i;
            c.p.drawRoundedRect(QRectF(2, 76 - 11 * (i + 1) + 2, w, 7), 2, 2);
        }
        c.save(dir, "Chat15");
    }
    {
        Canvas c(100, 30);
        c.p.setPen(pen(QColor(220, 220, 220), 1));
        c.p.setBrush(Qt::white);
        c.p.drawRoundedRect(QRectF(0.5, 0.5, 99, 29), 6, 6);
        c.save(dir, "Chat17");
    }
    {
        Canvas c(100, 30);
        c.p.setPen(pen(QColor(130, 195, 80), 1));
        c.p.setBrush(kGreen);
        c.p.drawRoundedRect(QRectF(0.5, 0.5, 99, 29), 6, 6);
        c.save(dir, "Chat18");
    }
    // Frames 1 to 3 give Chat19–21, grey and facing right, and Chat22–24, green and facing left.
    for (int f = 1; f <= 3; ++f) {
        {
            Canvas c(12, 12);
            waves(c.p, 12, f, false, QColor(90, 90, 90));
            c.save(dir, QStringLiteral("Chat%1").arg(18 + f));
        }
        {
            Canvas c(12, 12);
            waves(c.p, 12, f, true, QColor(60, 110, 30));
            c.save(dir, QStringLiteral("Chat%1").arg(21 + f));
        }
    }
    // The order of names must match face()'s mood cases. The 21 names cover moods 0 through 20,
    // and each name is also the file name.
    const QStringList names{"开心", "害羞", "飞吻", "亲亲", "吃惊", "呲牙", "大哭", "鬼脸", "害怕", "阴险", "惊恐",
                            "纠结", "苦脸", "冷汗", "脸红", "难过", "失望", "喜欢", "想想", "糟糕", "眨眼"};
    for (int i = 0; i < names.size(); ++i) {
        Canvas c(22, 22);
        face(c.p, i);
        c.save(dir, names[i]);
    }
    return 0;
}
