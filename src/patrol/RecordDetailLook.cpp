/*
 * Builds the texts of a record detail screen from a check's and a point's server fields:
 * coordinates with hemisphere letters, times, check and review states, and the photo list.
 * Coordinates go through degrees, so a missing or unreadable value counts as 0, and 0 is what
 * hides a position.
 */
#include "patrol/RecordDetailLook.h"

#include "patrol/PatrolLook.h"
#include "ui/TarnTool.h"
#include "ui/VornColorHelper.h"

#include <cmath>

namespace {
double degrees(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    // Non-numbers, infinities and NaN all read as 0.
    return ok && std::isfinite(v) ? v : 0;
}

// The hemisphere letter carries the sign; the number is the distance from 0.
QString coordinate(double value, QChar positive, QChar negative)
{
    // Example: -0.5 gives "0.50°W" for a longitude; 0 also takes the negative letter.
    return QString::asprintf("%.2f°", std::abs(value)) + (value > 0 ? positive : negative);
}
}

QString RecordDetailLook::longitudeText(const QString &lng)
{
    return coordinate(degrees(lng), u'E', u'W');
}

QString RecordDetailLook::latitudeText(const QString &lat)
{
    return coordinate(degrees(lat), u'N', u'S');
}

QString RecordDetailLook::inspectionPosition(const VornProblemDetailPointinfoModel &point,
                                             const VornProblemDetailCheckinfoModel &check)
{
    // Only both at 0 hide the coordinates; with just one at 0, both are still printed.
    if (degrees(check.lng) == 0 && degrees(check.lat) == 0)
        return QStringLiteral("设备所在位置或经纬度：%1").arg(point.address);
    return QStringLiteral("设备所在位置或经纬度：%1(%2，%3)")
        .arg(point.address, longitudeText(check.lng), latitudeText(check.lat));
}

std::optional<QString> RecordDetailLook::patrolCoordinates(const VornProblemDetailCheckinfoModel &check)
{
    // Here either coordinate at 0 drops the whole line.
    if (degrees(check.lng) == 0 || degrees(check.lat) == 0)
        return std::nullopt;
    return QStringLiteral("经纬度：%1，%2").arg(longitudeText(check.lng), latitudeText(check.lat));
}

QString RecordDetailLook::timeText(const QString &seconds)
{
    if (seconds.trimmed().isEmpty())
        return QStringLiteral("--");
    // A text that is no number passes 0 on.
    return TarnTool::timeToStringForSecond(double(seconds.trimmed().toLongLong()));
}

QString RecordDetailLook::inspectionHeading(const VornProblemDetailCheckinfoModel &check)
{
    // Status 0, or no number, reads as normal; any other value reads as a problem.
    return QStringLiteral("检查情况（%1）")
        .arg(check.status.trimmed().toInt() == 0 ? QStringLiteral("正常") : QStringLiteral("发现问题，需要上报"));
}

std::optional<QString> RecordDetailLook::inspectionBoxText(const VornProblemDetailCheckinfoModel &check)
{
    // Only status 1 has a box.
    if (check.status.trimmed().toInt() != 1)
        return std::nullopt;
    return PatrolLook::orDash(check.content);
}

QString RecordDetailLook::patrolBoxText(const VornProblemDetailCheckinfoModel &check)
{
    if (check.status.trimmed().toInt() == 1)
        return QStringLiteral("发现问题，需要上报\n%1").arg(PatrolLook::orDash(check.content));
    return QStringLiteral("巡更完毕，一切正常");
}

RecordDetailLook::Review RecordDetailLook::review(const VornProblemDetailCheckinfoModel &check)
{
    Review r;
    // An unreadable verify reads as 0, pending, which shows no lines; only a pass takes
    // colorForParkGreen.
    const int value = check.verify.trimmed().toInt();
    r.color = VornColorHelper::colorForSelect();
    const QString reviewer = QStringLiteral("审核人：%1").arg(PatrolLook::orDash(check.verify_man));
    const QString reviewed = QStringLiteral("审核时间：%1").arg(timeText(check.verify_time));
    if (value == 0) {
        r.state = QStringLiteral("待审核");
    } else if (value == 1) {
        r.state = QStringLiteral("审核通过");
        r.color = VornColorHelper::colorForParkGreen();
        r.lines = {reviewer, reviewed};
    } else if (value == -1) {
        r.state = QStringLiteral("审核不通过");
        r.lines = {PatrolLook::orDash(check.mark), reviewer, reviewed};
    } else {
        r.state = QStringLiteral("其他");
        r.lines = {reviewer, reviewed};
    }
    return r;
}

QMap<QString, QString> RecordDetailLook::dictImage(const VornProblemDetailCheckinfoModel &check)
{
    QMap<QString, QString> dict;
    // Keys follow the slot, not the count: with only img1 and img3 set, the keys are image1 and
    // image3.
    const QString paths[] = {check.img1, check.img2, check.img3};
    for (int i = 0; i < 3; ++i)
        if (!paths[i].trimmed().isEmpty())
            dict.insert(QStringLiteral("image%1").arg(i + 1), paths[i].trimmed());
    return dict;
}

QStringList RecordDetailLook::addImage(const QMap<QString, QString> &dictImage)
{
    QStringList list;
    // Back in slot order, skipping keys that are absent or empty.
    for (const char *key : {"image1", "image2", "image3"}) {
        const QString value = dictImage.value(QString::fromLatin1(key));
        if (!value.isEmpty())
            list.append(value);
    }
    return list;
}

double RecordDetailLook::photoSide(double boxWidth)
{
    // Example: a 340-wide box gives 100; a width under 40 gives 0.
    return std::max(0.0, (boxWidth - 40) / 3);
}
