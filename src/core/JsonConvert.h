#pragma once

#include <QJsonArray>
#include <QJsonObject>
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

// The UTF-8 size of the text at `key`, read without copying the text (a
// copy of a hostile 15 MB text would be 30 MB of UTF-16); -1 when the value
// is not a text.
qsizetype textBytesAt(const QJsonObject &object, const QString &key);

// At most this many rows are taken from one answer's list: far above any
// page, so that 100,000 items within the answer's size limit cost no more
// than a long page.
inline constexpr qsizetype kMaxRows = 1000;
// The bound of the answer being read on this thread: kMaxRows, or what a
// RowBound in force says.
qsizetype maxRows();
// While it lives, this thread's reading takes at most `rows` rows from each
// list (a request of its own bound, ZepHttpRequest::setMaxRows; a reader that
// shares one bound among its lists).
class RowBound
{
public:
    explicit RowBound(qsizetype rows);
    ~RowBound();
    RowBound(const RowBound &) = delete;
    RowBound &operator=(const RowBound &) = delete;

private:
    qsizetype m_previous;
};
// How many of `count` rows to take (maxRows()); a longer list is cut with a log line
// naming `what` (off the UI thread, within a Log::Held).
qsizetype rowsToTake(qsizetype count, const QString &what);
// That log line, for work on another thread to hand back.
QString rowsCutLine(qsizetype count, const QString &what);
// The first rows of an answer's array, as above.
QJsonArray firstRows(const QJsonArray &array, const QString &what);

// JSON text whose arrays hold at most `maxElements` elements as sent; each
// element past them is replaced by null, so an array keeps its length (and
// the log line that names it) while a document of 100,000 rows costs no more
// than one of a thousand and some nulls. Only strings and brackets of an
// element past the bound are followed (it is not parsed, so a fault inside
// it goes unnoticed); text the scan cannot follow is given back as it is,
// for the parser to refuse.
QByteArray boundArrays(const QByteArray &json, qsizetype maxElements = kMaxRows);

// Follows a dotted key path ("recordDetail.pointinfo") through nested objects;
// Undefined when any step is missing or not an object.
QJsonValue valueAtPath(const QJsonObject &object, const QString &keyPath);

}
