#include "core/JsonConvert.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr qint64 kMax64 = std::numeric_limits<qint64>::max();
constexpr qint64 kMin64 = std::numeric_limits<qint64>::min();
constexpr int kMaxInt = std::numeric_limits<int>::max();
constexpr int kMinInt = std::numeric_limits<int>::min();

TEST(JsonConvert, LeadingIntegerReadsSpacesSignAndDigits)
{
    const struct
    {
        const char *text;
        qint64 expected;
    } cases[] = {
        {"", 0},
        {"abc", 0},
        {"x7", 0},
        {"-", 0},
        {"+", 0},
        {" - 5", 0},
        {"--5", 0},
        {"0", 0},
        {"-0", 0},
        {"7", 7},
        {"202", 202},
        {"007", 7},
        {"+12", 12},
        {"-12", -12},
        {" 7x", 7},
        {"\t\n -12abc", -12},
        {"12.9", 12},
        {"1e5", 1},
        {"12 34", 12},
        {"3000000000", 3000000000LL},
        {"-3000000000", -3000000000LL},
        {"9223372036854775807", kMax64},
        {"9223372036854775808", kMax64},
        {"99999999999999999999999", kMax64},
        {"-9223372036854775808", kMin64},
        {"-9223372036854775809", kMin64},
        {"-99999999999999999999999", kMin64},
        {"922337203685477580x", 922337203685477580LL},
    };
    for (const auto &c : cases)
        EXPECT_EQ(JsonConvert::leadingInteger(QString::fromUtf8(c.text)), c.expected) << '"' << c.text << '"';

    // Other scripts' digits and spaces: only ASCII digits count, any space leads.
    EXPECT_EQ(JsonConvert::leadingInteger(QStringLiteral("\u0663\u0664")), 0) << "Arabic-Indic digits";
    EXPECT_EQ(JsonConvert::leadingInteger(QStringLiteral("\uFF11\uFF12")), 0) << "full-width digits";
    EXPECT_EQ(JsonConvert::leadingInteger(QStringLiteral("\u300042")), 42) << "ideographic space";
}

TEST(JsonConvert, ToIntHoldsTextsAndNumbersToTheIntRange)
{
    const struct
    {
        QJsonValue value;
        int expected;
    } cases[] = {
        {QStringLiteral("12abc"), 12},
        {QStringLiteral("abc"), 0},
        {QStringLiteral("2147483647"), kMaxInt},
        {QStringLiteral("2147483648"), kMaxInt},
        {QStringLiteral("99999999999999999999999"), kMaxInt},
        {QStringLiteral("-2147483648"), kMinInt},
        {QStringLiteral("-2147483649"), kMinInt},
        {2.9, 2},
        {-2.9, -2},
        {1e20, kMaxInt},
        {-1e20, kMinInt},
        {true, 1},
        {false, 0},
        {QJsonValue(), 0},
        {QJsonValue(QJsonValue::Undefined), 0},
        {QJsonObject{{"a", 1}}, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(JsonConvert::toInt(c.value), c.expected) << c.value.toVariant().toString().toStdString();
}

// Sizes on both sides of each length the stored form spells differently, as
// parsed from an answer and as built in code.
TEST(JsonConvert, TextBytesAtMeasuresATextWithoutReadingIt)
{
    for (const qsizetype length : {0, 1, 23, 24, 255, 256, 65535, 65536, 1 << 20}) {
        SCOPED_TRACE(length);
        const QString text(length, u'A');
        const QJsonObject built{{"vod", text}};
        const QJsonObject parsed = QJsonDocument::fromJson(R"({"vod":")" + text.toLatin1() + R"(","n":1})").object();
        EXPECT_EQ(JsonConvert::textBytesAt(built, "vod"), length);
        EXPECT_EQ(JsonConvert::textBytesAt(parsed, "vod"), length);
    }
    const QJsonObject others =
        QJsonDocument::fromJson(R"({"cjk":"张伟","escaped":"a\u00e9","n":12,"null":null,"o":{},"a":[]})").object();
    EXPECT_EQ(JsonConvert::textBytesAt(others, "cjk"), 6);
    EXPECT_EQ(JsonConvert::textBytesAt(others, "escaped"), 3);
    for (const char *key : {"n", "null", "o", "a", "missing"})
        EXPECT_EQ(JsonConvert::textBytesAt(others, key), -1) << key;
}

}
