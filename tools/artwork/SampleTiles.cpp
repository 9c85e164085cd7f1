#include "SampleTiles.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace sampletiles {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kEarthRadius = 6378137.0;

double worldX(double lng)
{
    return (lng + 180.0) / 360.0;
}

double worldY(double lat)
{
    const double phi = lat * kPi / 180.0;
    return 0.5 - std::log(std::tan(kPi / 4 + phi / 2)) / (2 * kPi);
}

// Roads: from, to (metres east and north of the centre) and width.
struct Road
{
    double x1, y1, x2, y2, width;
};

const Road kRoads[] = {
    // Avenues east to west, streets north to south.
    {-1500, 620, 1500, 620, 26},
    {-1500, 90, 1500, 90, 18},
    {-1500, -420, 1500, -420, 22},
    {-1500, -980, 1500, -980, 18},
    {-1080, -1500, -1080, 1500, 22},
    {-520, -1500, -520, 1500, 16},
    {260, -1500, 260, 1500, 24},
    {860, -1500, 860, 1500, 16},
    {-1500, 1180, 1500, 1180, 16},
    // A diagonal road across the north-east.
    {260, 620, 1500, 1400, 18},
    // Lanes inside the blocks.
    {-520, 360, 260, 360, 8},
    {-200, 90, -200, 620, 8},
    {-1080, -160, -520, -160, 8},
    {860, -700, 1500, -700, 8},
    {560, -420, 560, 90, 8},
    {-800, 620, -800, 1180, 8},
};

// Buildings of a block: rows of towers with gaps.
void drawBlock(QPainter &p, const QRectF &block, double tower, double gap, const QColor &colour)
{
    p.setBrush(colour);
    for (double y = block.top() + gap; y + tower * 0.6 <= block.bottom() - gap; y += tower * 0.6 + gap)
        for (double x = block.left() + gap; x + tower <= block.right() - gap; x += tower + gap)
            p.drawRect(QRectF(x, y, tower, tower * 0.6));
}

void drawMap(QPainter &p, double metresPerPixel)
{
    const QColor land(245, 243, 238);
    const QColor green(205, 232, 196);
    const QColor water(168, 208, 240);
    const QColor building(226, 219, 208);
    const QColor estate(250, 214, 190);
    const QColor casing(214, 210, 202);

    const double half = kHalfSideMetres;
    p.fillRect(QRectF(-half, -half, 2 * half, 2 * half), land);
    p.setPen(Qt::NoPen);

    // The river along the south and a park in the north-west.
    QPainterPath river;
    river.moveTo(-half, -1300);
    river.cubicTo(-500, -1180, 300, -1420, half, -1250);
    river.lineTo(half, -half);
    river.lineTo(-half, -half);
    river.closeSubpath();
    p.setBrush(water);
    p.drawPath(river);
    p.setBrush(green);
    p.drawRect(QRectF(-1060, 640, 250, 520));
    p.drawEllipse(QRectF(300, -960, 540, 520));
    p.setBrush(water);
    p.drawEllipse(QRectF(470, -800, 200, 160));

    // Blocks of buildings between the roads.
    const double tower = 34;
    drawBlock(p, QRectF(-1060, 110, 520, 490), tower, 22, building);
    drawBlock(p, QRectF(-500, 380, 740, 220), tower, 20, building);
    drawBlock(p, QRectF(280, 110, 560, 490), tower, 24, building);
    drawBlock(p, QRectF(880, 110, 600, 490), tower, 20, building);
    drawBlock(p, QRectF(-1060, -400, 520, 220), tower, 22, building);
    drawBlock(p, QRectF(-1060, -960, 520, 520), tower, 26, building);
    drawBlock(p, QRectF(-500, -960, 740, 520), tower, 22, building);
    drawBlock(p, QRectF(880, -680, 600, 240), tower, 20, building);
    drawBlock(p, QRectF(-780, 640, 1020, 520), tower, 24, building);
    drawBlock(p, QRectF(880, 640, 600, 520), tower, 28, building);

    // The sample estate: the block around the centre, its lawn, pond and towers.
    p.setBrush(QColor(238, 234, 226));
    p.drawRect(QRectF(-500, -400, 740, 470));
    p.setBrush(green);
    p.drawRoundedRect(QRectF(-170, -230, 240, 170), 30, 30);
    p.setBrush(water);
    p.drawEllipse(QRectF(-90, -180, 90, 60));
    drawBlock(p, QRectF(-500, -400, 300, 470), 40, 26, estate);
    drawBlock(p, QRectF(90, -400, 150, 470), 40, 22, estate);
    drawBlock(p, QRectF(-200, -40, 290, 110), 40, 20, estate);

    // Roads last: a casing under a white surface, wider roads first.
    const double minWidth = 1.5 * metresPerPixel;
    for (int pass = 0; pass < 2; ++pass) {
        for (const Road &r : kRoads) {
            const double w = std::max(r.width, minWidth) + (pass == 0 ? 2 * metresPerPixel : 0);
            p.setPen(QPen(pass == 0 ? casing : QColor(Qt::white), w, Qt::SolidLine, Qt::FlatCap));
            p.drawLine(QPointF(r.x1, r.y1), QPointF(r.x2, r.y2));
        }
    }
}

}

std::string pngTile(int z, int x, int y)
{
    if (z < kMinZoom || z > kMaxZoom || x < 0 || y < 0 || x >= (1 << z) || y >= (1 << z))
        return {};
    const double size = 256.0 * std::exp2(z);
    const double cx = worldX(kCenterLng) * size - x * 256.0;
    const double cy = worldY(kCenterLat) * size - y * 256.0;
    // Pixels per metre at the centre's latitude (the square is small enough to take it as flat).
    const double k = size / (2 * kPi * kEarthRadius * std::cos(kCenterLat * kPi / 180.0));
    const double half = kHalfSideMetres * k;
    if (cx + half < 0 || cx - half > 256 || cy + half < 0 || cy - half > 256)
        return {};

    QImage tile(256, 256, QImage::Format_RGB32);
    tile.fill(QColor(238, 236, 232));
    {
        QPainter p(&tile);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(cx, cy);
        p.scale(k, -k);
        drawMap(p, 1.0 / k);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    tile.save(&buffer, "PNG");
    return std::string(bytes.constData(), size_t(bytes.size()));
}

}
