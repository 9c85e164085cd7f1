/*
 * Parses decimal amounts into whole cents without going through floating point, and prints them
 * back with two decimals. read is the one scanner: fromText requires that only spaces follow the
 * number, and fromLeadingText ignores whatever follows. fromJson first turns a JSON number into
 * its shortest text, so numbers and strings pass the same digit rules.
 */
#include "repair/Money.h"

#include <QJsonArray>
#include <QJsonDocument>

std::optional<Money> Money::read(const QString &text, qsizetype &end)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == u'-' || text.at(i) == u'+')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    auto isDigit = [&](qsizetype k) { return k < n && text.at(k) >= u'0' && text.at(k) <= u'9'; };

    qint64 whole = 0;
    int wholeDigits = 0;
    bool any = false;
    while (isDigit(i)) {
        any = true;
        const int d = text.at(i).unicode() - u'0';
        // Leading zeros do not count towards the limit.
        if (whole > 0 || d > 0)
            ++wholeDigits;
        // With at most 13 significant digits, whole * 100 stays far inside qint64. Leading zeros
        // are not counted, so "0000012" counts only 2.
        if (wholeDigits > kMaxIntegerDigits)
            return std::nullopt;
        whole = whole * 10 + d;
        ++i;
    }
    int fraction[3] = {0, 0, 0};
    // A dot counts only with a digit on one side of it: "." alone is no number, while "5." and
    // ".5" are.
    if (i < n && text.at(i) == u'.' && (any || isDigit(i + 1))) {
        ++i;
        int k = 0;
        while (isDigit(i)) {
            any = true;
            // Digits after the third are consumed but play no part.
            if (k < 3)
                fraction[k] = text.at(i).unicode() - u'0';
            ++k;
            ++i;
        }
    }
    if (!any)
        return std::nullopt;
    end = i;
    // Half away from zero: the third decimal alone decides, as the digits
    // after it can only add to a half that is already there.
    qint64 cents = whole * 100 + fraction[0] * 10 + fraction[1] + (fraction[2] >= 5 ? 1 : 0);
    // 12.345 gives 1200 + 30 + 4 + 1 = 1235 cents. The sign is applied last, so -12.345 is -1235.
    return Money(negative ? -cents : cents);
}

std::optional<Money> Money::fromText(const QString &text)
{
    qsizetype end = 0;
    std::optional<Money> money = read(text, end);
    if (!money)
        return std::nullopt;
    while (end < text.size() && text.at(end).isSpace())
        ++end;
    if (end != text.size())
        return std::nullopt;
    return money;
}

std::optional<Money> Money::fromLeadingText(const QString &text)
{
    qsizetype end = 0;
    return read(text, end);
}

std::optional<Money> Money::fromJson(const QJsonValue &value)
{
    if (value.isString())
        return fromText(value.toString());
    if (value.isDouble()) {
        // The shortest text that reads back as the same double: 1234.5 stays
        // "1234.5", not the float's 1234.4999...
        const QByteArray shortest = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        // mid strips the brackets from "[1234.5]". A number written with an exponent is not a
        // plain decimal, so fromText refuses it.
        return fromText(QString::fromLatin1(shortest.mid(1, shortest.size() - 2)));
    }
    return std::nullopt;
}

QString Money::toText() const
{
    // Sign and magnitude are printed apart, so -5 cents reads "-0.05".
    const qint64 magnitude = m_cents < 0 ? -m_cents : m_cents;
    return QStringLiteral("%1%2.%3")
        .arg(m_cents < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 100)
        .arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}
