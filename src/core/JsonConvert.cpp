/*
 * Reads the server's loosely typed JSON. toInt and toText turn numbers, numeric texts and booleans
 * into clamped ints or decimal text, with leadingInteger parsing a text's digits. textBytesAt
 * measures a text by streaming it as CBOR into a counter. boundArrays scans raw JSON before
 * parsing and nulls array elements past a bound, using afterString and elementEnd to step over
 * strings and nested brackets. A per-thread row bound, set by RowBound while it lives, caps what
 * rowsToTake and firstRows yield.
 */
#include "core/JsonConvert.h"

#include "device/Log.h"

#include <QCborMap>
#include <QCborStreamWriter>
#include <QCborValue>
#include <QIODevice>
#include <QJsonObject>
#include <QLocale>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace JsonConvert {

namespace {
// NaN gives 0, values beyond the int range clamp to its ends, and the rest truncate toward zero:
// 3e10 gives the int maximum, -2.7 gives -2.
int clampToInt(double d)
{
    if (std::isnan(d))
        return 0;
    if (d >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (d <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(d);
}

// Counts what is written to it and keeps nothing.
class ByteCounter : public QIODevice
{
public:
    qint64 count = 0;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64 length) override
    {
        count += length;
        return length;
    }
};

// The head CBOR writes before a text of `length` bytes.
qint64 cborHeadBytes(qint64 length)
{
    // CBOR keeps lengths under 24 in the head byte itself, otherwise it adds 1, 2, 4 or 8 length
    // bytes: 30 bytes take a 2-byte head.
    return length < 24 ? 1 : length < 0x100 ? 2 : length < 0x10000 ? 3 : length < 0x100000000LL ? 5 : 9;
}

int clampToInt(qint64 n)
{
    return int(qBound(qint64(std::numeric_limits<int>::min()), n, qint64(std::numeric_limits<int>::max())));
}
}

qint64 leadingInteger(const QString &text)
{
    constexpr quint64 kMax = quint64(std::numeric_limits<qint64>::max());
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == u'-' || text.at(i) == u'+'))
        negative = text.at(i++) == u'-';
    // The magnitude stops at one past the largest qint64, which negated is the smallest.
    quint64 magnitude = 0;
    for (; i < n && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i) {
        const quint64 digit = text.at(i).unicode() - u'0';
        // Tested before multiplying, so magnitude stops at kMax + 1: "-9223372036854775808" reads
        // as the qint64 minimum, and any further digit ends the loop.
        if (magnitude > (kMax + 1 - digit) / 10) {
            magnitude = kMax + 1;
            break;
        }
        magnitude = magnitude * 10 + digit;
    }
    if (negative)
        return magnitude > kMax ? std::numeric_limits<qint64>::min() : -qint64(magnitude);
    return magnitude > kMax ? std::numeric_limits<qint64>::max() : qint64(magnitude);
}

int toInt(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Double:
        return clampToInt(value.toDouble());
    case QJsonValue::String:
        // Read first as 64 bits, then clamped, so "9999999999" gives the int maximum instead of
        // wrapping.
        return clampToInt(leadingInteger(value.toString()));
    case QJsonValue::Bool:
        return value.toBool() ? 1 : 0;
    default:
        return 0;
    }
}

QString toText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        const double d = value.toDouble();
        // Whole numbers under 9e15, where doubles hold every integer exactly, print through
        // qint64: 3.0 gives "3".
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15)
            return QString::number(qint64(d));
        // Other values use the shortest round-trip digits in fixed notation: 2.5 gives "2.5".
        return QString::number(d, 'f', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return QString();
    }
}

qsizetype textBytesAt(const QJsonObject &object, const QString &key)
{
    // A CBOR map shares the object's storage, and writing one of its texts
    // streams the stored bytes: no copy of the text is made.
    const QCborValue value = QCborMap::fromJsonObject(object).value(key);
    // Missing keys and non-text values alike give -1.
    if (!value.isString())
        return -1;
    ByteCounter counter;
    counter.open(QIODevice::WriteOnly);
    QCborStreamWriter writer(&counter);
    value.toCbor(writer);
    // What was written is the text after a head whose size depends on its length.
    for (const qint64 head : {1, 2, 3, 5, 9}) {
        // Smallest head first, kept where the lengths agree: 32 bytes written fail head 1 (31
        // needs two) and match head 2, giving 30.
        if (counter.count >= head && cborHeadBytes(counter.count - head) == head)
            return qsizetype(counter.count - head);
    }
    return -1;
}

namespace {

bool isJsonSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The index after the string that opens at `at`, or -1.
qsizetype afterString(const QByteArray &json, qsizetype at)
{
    for (qsizetype k = at + 1; k < json.size(); ++k) {
        // A backslash skips the next character, so an escaped quote does not end the string.
        if (json[k] == '\\')
            ++k;
        else if (json[k] == '"')
            return k + 1;
    }
    return -1;
}

// The index of the ',' or ']' that ends the array element starting at `at`,
// or -1 when there is none or the element is empty.
qsizetype elementEnd(const QByteArray &json, qsizetype at)
{
    // Closers expected for brackets opened inside the element; a ',' or ']' ends the element only
    // when this is empty.
    std::string closers;
    bool empty = true;
    for (qsizetype k = at; k < json.size();) {
        const char c = json[k];
        if (c == '"') {
            k = afterString(json, k);
            if (k < 0)
                return -1;
            empty = false;
            continue;
        }
        // An empty element, as in "[1,]", gives -1, so the caller returns the text unchanged.
        if (closers.empty() && (c == ',' || c == ']'))
            return empty ? -1 : k;
        if (c == '[' || c == '{') {
            closers.push_back(c == '[' ? ']' : '}');
        } else if (c == ']' || c == '}') {
            if (closers.empty() || closers.back() != c)
                return -1;
            closers.pop_back();
        }
        empty = empty && isJsonSpace(c);
        ++k;
    }
    return -1;
}

}

QByteArray boundArrays(const QByteArray &json, qsizetype maxElements)
{
    // Per open bracket: whether it is an array, and the commas seen at its level.
    std::vector<std::pair<bool, qsizetype>> open;
    // Output is built only once a replacement is made; copied marks how much of json it already
    // holds.
    QByteArray out;
    qsizetype copied = 0;
    for (qsizetype i = 0; i < json.size();) {
        const char c = json[i];
        if (c == '"') {
            i = afterString(json, i);
            // Text the scan cannot follow, such as an unclosed string or a mismatched closer, is
            // returned unchanged.
            if (i < 0)
                return json;
            continue;
        }
        if (c == '[' || c == '{') {
            open.emplace_back(c == '[', 0);
        } else if (c == ']' || c == '}') {
            if (open.empty() || open.back().first != (c == ']'))
                return json;
            open.pop_back();
        } else if (c == ',' && !open.empty() && open.back().first && ++open.back().second >= maxElements) {
            // The element after this comma is past the bound: null in its place.
            const qsizetype end = elementEnd(json, i + 1);
            if (end < 0)
                return json;
            out.append(json.constData() + copied, i + 1 - copied);
            out.append("null");
            // Scanning resumes at the ',' or ']' that ended the element, so the next comma is
            // counted as usual.
            copied = end;
            i = end;
            continue;
        }
        ++i;
    }
    if (copied == 0)
        return json;
    out.append(json.constData() + copied, json.size() - copied);
    return out;
}

QJsonValue valueAtPath(const QJsonObject &object, const QString &keyPath)
{
    // Each dot-separated part is one object step; "a.b" looks up "b" in the object at "a".
    const QStringList keys = keyPath.split(u'.');
    QJsonValue current(object);
    for (const QString &key : keys) {
        if (!current.isObject())
            return QJsonValue(QJsonValue::Undefined);
        const QJsonObject o = current.toObject();
        const auto it = o.constFind(key);
        if (it == o.constEnd())
            return QJsonValue(QJsonValue::Undefined);
        current = it.value();
    }
    return current;
}

namespace {
// Per thread, so a RowBound on one worker leaves other threads at kMaxRows.
thread_local qsizetype t_maxRows = kMaxRows;
}

qsizetype maxRows()
{
    return t_maxRows;
}

// Restores the previous bound on destruction, so nested bounds unwind in reverse order; a negative
// count becomes 0.
RowBound::RowBound(qsizetype rows) : m_previous(t_maxRows)
{
    t_maxRows = qMax<qsizetype>(0, rows);
}

RowBound::~RowBound()
{
    t_maxRows = m_previous;
}

qsizetype rowsToTake(qsizetype count, const QString &what)
{
    if (count <= t_maxRows)
        return count;
    Log::line(rowsCutLine(count, what));
    return t_maxRows;
}

QString rowsCutLine(qsizetype count, const QString &what)
{
    return QStringLiteral("%1: %2 rows in one answer, the first %3 taken").arg(what).arg(count).arg(t_maxRows);
}

QJsonArray firstRows(const QJsonArray &array, const QString &what)
{
    const qsizetype taken = rowsToTake(array.size(), what);
    // Nothing cut: the array itself is returned rather than rebuilt.
    if (taken == array.size())
        return array;
    QJsonArray out;
    for (qsizetype i = 0; i < taken; ++i)
        out.append(array.at(i));
    return out;
}

}
