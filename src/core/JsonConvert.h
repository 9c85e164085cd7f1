#pragma once

#include <QJsonValue>
#include <QString>

// How the server's loosely typed JSON values are read: numbers may arrive as
// text and texts as numbers, so every reader goes through these.
namespace JsonConvert {

// The leading integer of a text, as the server writes numbers in text:
// optional spaces and sign, then ASCII digits; what follows is ignored
// (" -12abc" is -12), and no digits read as 0. Too many digits read as the
// largest (or smallest) qint64.
qint64 leadingInteger(const QString &text);

// Integer value of a number (truncated) or of a text's leading integer
// ("12abc" is 12, "abc" is 0), either held to the int range; true is 1;
// anything else, missing included, 0.
int toInt(const QJsonValue &value);

// A text as it is; a number as decimal text (integers without ".0", no
// exponent); true/false as "1"/"0". Null, missing, objects and arrays give a
// null QString.
QString toText(const QJsonValue &value);

// Follows a dotted key path ("recordDetail.pointinfo") through nested objects;
// Undefined when any step is missing or not an object.
QJsonValue valueAtPath(const QJsonObject &object, const QString &keyPath);

}
