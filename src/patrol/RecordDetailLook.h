#pragma once

#include "patrol/VornProblemDetailModel.h"

#include <QColor>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// What the record and problem detail screens write: position texts, result
// and review lines, the photo paths. Plain functions, no widgets.
namespace RecordDetailLook {

// "114.06°E" / "122.42°W", "22.54°N" / "33.87°S".
QString longitudeText(const QString &lng);
QString latitudeText(const QString &lat);
// The inspection card's position line: the address alone at 0, 0.
QString inspectionPosition(const VornProblemDetailPointinfoModel &point, const VornProblemDetailCheckinfoModel &check);
// The patrol card's coordinates line, only when neither value is 0.
std::optional<QString> patrolCoordinates(const VornProblemDetailCheckinfoModel &check);
// A time of the record, "--" when the answer has none.
QString timeText(const QString &seconds);

QString inspectionHeading(const VornProblemDetailCheckinfoModel &check);
// The problem text in the inspection box: only for a problem found.
std::optional<QString> inspectionBoxText(const VornProblemDetailCheckinfoModel &check);
QString patrolBoxText(const VornProblemDetailCheckinfoModel &check);

// The review of a problem report: its state and the lines under it.
struct Review
{
    QString state;
    QColor color;
    QStringList lines;
};
Review review(const VornProblemDetailCheckinfoModel &check);

// "image1".."image3" -> the photo paths that are not empty.
QMap<QString, QString> dictImage(const VornProblemDetailCheckinfoModel &check);
// The paths under "image1", "image2", "image3" that are not empty, in this order.
QStringList addImage(const QMap<QString, QString> &dictImage);
// Side of a photo in a box this wide (points).
double photoSide(double boxWidth);
constexpr double kPhotoGap = 10; // points

}
