/*
 * Reads staff entries sent by the server into map positions, a marker placing order, search
 * results and row and card measures, holding no state. position builds on degrees, and
 * placementOrder keeps only entries for which position gives a value. search filters with matches
 * independently of positions, so the list and the map can differ. The remaining functions are
 * plain geometry for the row labels and the bubble card.
 */
#include "desk/OnjobPersonnelLook.h"

#include "ui/TarnTool.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

double OnjobPersonnelLook::degrees(const QJsonValue &value)
{
    // JSON numbers pass through unchanged, zero included.
    if (value.isDouble())
        return value.toDouble();
    if (!value.isString())
        return 0;
    // Sign, digits with an optional fraction or a bare fraction, and an exponent only when digits
    // follow it. Examples: " 31.2abc" captures "31.2", "1e" captures "1", "abc" has no match and
    // reads 0.
    static const QRegularExpression leading(
        QStringLiteral("\\A\\s*([+-]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?)"));
    const QRegularExpressionMatch m = leading.match(value.toString());
    if (!m.hasMatch())
        return 0;
    // A number too large for a double reads as infinite and is refused later.
    return m.captured(1).toDouble();
}

std::optional<MapCoordinate> OnjobPersonnelLook::position(const VornOnjobPersonnelModel &entry)
{
    const double lat = degrees(entry.lat);
    // Truncation to 0 means the latitude lies strictly between -1 and 1. For example, 0.7 and -0.9
    // both give nothing. An infinite latitude skips this test and is refused by isValid.
    if (std::isfinite(lat) && std::trunc(lat) == 0)
        return std::nullopt;
    // The longitude is read only after the latitude passes.
    const MapCoordinate c{lat, degrees(entry.lng)};
    if (!MapGeometry::isValid(c))
        return std::nullopt;
    return c;
}

QList<int> OnjobPersonnelLook::placementOrder(const QList<VornOnjobPersonnelModel> &entries, const QString &selfId)
{
    QList<int> placed;
    // Overwritten on each match, so the last entry with the id wins.
    int self = -1;
    for (int i = 0; i < entries.size(); ++i) {
        if (!position(entries.at(i)))
            continue;
        placed.append(i);
        if (!selfId.isEmpty() && entries.at(i).id == selfId)
            self = i;
    }
    // Example: entries 0 to 3 all placed with self at 1 gives [0, 2, 3, 1]. An entry with the self
    // id but no position is never placed.
    if (self >= 0) {
        placed.removeOne(self);
        placed.append(self);
    }
    return placed;
}

bool OnjobPersonnelLook::matches(const VornOnjobPersonnelModel &entry, const QString &text)
{
    // An empty text would otherwise be found at position 0 of every name.
    if (text.isEmpty() || entry.name.isEmpty())
        return false;
    const auto within = [&](const QString &field) {
        // Case-sensitive; for example, a name holding the text only from index 60 on does not
        // match.
        const qsizetype at = field.indexOf(text);
        return at >= 0 && at < 50;
    };
    // The phone is tried only when the name misses and the phone is non-empty.
    return within(entry.name) || (!entry.phone.isEmpty() && within(entry.phone));
}

QList<VornOnjobPersonnelModel> OnjobPersonnelLook::search(const QList<VornOnjobPersonnelModel> &entries,
                                                          const QString &text)
{
    QList<VornOnjobPersonnelModel> found;
    for (const VornOnjobPersonnelModel &entry : entries)
        if (matches(entry, text))
            found.append(entry);
    return found;
}

QString OnjobPersonnelLook::jobText(const QString &job)
{
    return job.isEmpty() ? QString() : QStringLiteral("(%1)").arg(job);
}

double OnjobPersonnelLook::nameWidth(const QString &name, const QFont &font, double screenWidth)
{
    // On a 320-point screen the cap is 190.
    return std::min(TarnTool::widthForString(name, font, 30), screenWidth - 130);
}

OnjobPersonnelLook::CardFrames OnjobPersonnelLook::cardFrames()
{
    // At these constants the photo spans x 6 to 38, the name 44 to 94, and the call button 94 to
    // the card's right edge at 125, so it is 31 wide.
    const QRectF photo(kCardInset, kCardTop, kCardPhotoSide, kCardPhotoSide);
    const QRectF name(photo.right() + kCardInset, kCardTop, kCardNameWidth, kCardPhotoSide);
    const QRectF call(name.right(), kCardTop, kCardSize.width() - name.right(), kCardPhotoSide);
    return {photo, name, call};
}

double OnjobPersonnelLook::jobWidth(double x, double screenWidth)
{
    // Example: x 300 on a 320 screen gives -30, which is clamped to 0.
    return std::max(0.0, screenWidth - 50 - x);
}
