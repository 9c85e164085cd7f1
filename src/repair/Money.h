#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

// An amount of yuan held exactly, in cents. Prices and incomes arrive as
// decimal text or JSON numbers; a float would show wrong cents above about
// 131,072 yuan, so the text is read digit by digit and rounded to cents half
// away from zero (12.345 is 12.35, -0.005 is -0.01).
class Money
{
public:
    // More integer digits than this are refused (far beyond any order).
    static constexpr int kMaxIntegerDigits = 13;

    Money() = default;
    static Money fromCents(qint64 cents) { return Money(cents); }

    // The whole text is a decimal: optional spaces and sign, digits with an
    // optional "." and more digits (".5" and "5." are fine). Nothing for
    // anything else.
    static std::optional<Money> fromText(const QString &text);
    // The decimal at the start of the text, the rest ignored ("12.5abc" is
    // 12.50); nothing when the text does not start with a number.
    static std::optional<Money> fromLeadingText(const QString &text);
    // A JSON number or numeric text; nothing for null, missing and the rest.
    static std::optional<Money> fromJson(const QJsonValue &value);

    qint64 cents() const { return m_cents; }
    // Two decimals, "-" for a negative amount: "1234.50", "0.05".
    QString toText() const;
    // The integer part is not 0.
    bool hasWholeYuan() const { return m_cents >= 100 || m_cents <= -100; }

    bool operator==(const Money &o) const { return m_cents == o.m_cents; }

private:
    explicit Money(qint64 cents) : m_cents(cents) {}
    // Reads a decimal from `text` at `pos`; `end` gets where it stopped.
    static std::optional<Money> read(const QString &text, qsizetype &end);

    qint64 m_cents = 0;
};
