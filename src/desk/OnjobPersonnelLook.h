#pragma once

#include "desk/VornOnjobPersonnelModel.h"
#include "device/MapGeometry.h"

#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

// The on-duty staff screen's rules, without widgets: who has a position,
// the order markers are placed in, the search, and the row's texts and widths.
namespace OnjobPersonnelLook {

// A server value read as a decimal number the way the server's texts are
// read: a number as it is, a text by its leading number ("22.5", " 31.2abc"),
// anything else 0.
double degrees(const QJsonValue &value);
// Where the staff member is: nothing when "lat" has the integer value 0
// (missing, null, empty, or above -1 and below 1), and nothing when the
// position is not finite or lies outside the map's projection. A missing
// "lng" reads as 0.
std::optional<MapCoordinate> position(const VornOnjobPersonnelModel &entry);

// Indices of the entries placed on the map, in placing order: entries with a
// position in answer order, the signed-in staff member (the last entry with
// his id) held back to the end.
QList<int> placementOrder(const QList<VornOnjobPersonnelModel> &entries, const QString &selfId);

// A name that holds the text starting within its first 50 characters, else
// a telephone number that does; exact comparison. An entry without a name
// and an empty text never match.
bool matches(const VornOnjobPersonnelModel &entry, const QString &text);
QList<VornOnjobPersonnelModel> search(const QList<VornOnjobPersonnelModel> &entries, const QString &text);

// The job after the name: "(job)", or nothing for an empty one.
QString jobText(const QString &job);
// The name label's width for a screen width: what the name needs, at most W - 130.
double nameWidth(const QString &name, const QFont &font, double screenWidth);
// The job label's width when it starts at x: to 50 points from the right edge, never negative.
double jobWidth(double x, double screenWidth);

inline constexpr double kRowHeight = 80;
inline constexpr double kSectionHeader = 10;
inline constexpr double kSectionFooter = 1;
inline constexpr double kSearchBarHeight = 41;
// The region shown around a staff member, metres a side.
inline constexpr double kRegionMetres = 1000;
inline constexpr double kMapZoom = 19;

// A staff member's bubble on the map, its centre kBubbleLift above his
// position, and the card it carries at its top left: photo, name, call button
// in a row.
inline constexpr QSizeF kBubbleSize{140, 56};
inline constexpr double kBubbleLift = 40;
inline constexpr QSizeF kCardSize{125, 41};
inline constexpr double kCardInset = 6;
inline constexpr double kCardTop = 5;
inline constexpr double kCardPhotoSide = 32;
inline constexpr double kCardNameWidth = 50;
struct CardFrames
{
    QRectF photo;
    QRectF name;
    QRectF call; // to the card's right edge
};
CardFrames cardFrames();

inline const QString kEmptyList = QStringLiteral("没有相关工作人员哦~");
inline const QString kNoMatch = QStringLiteral("未搜索到相关工作人员哦~");

}
