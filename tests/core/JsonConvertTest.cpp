/*
 * Tests four JsonConvert helpers. leadingInteger reads a number from the front of a text and
 * saturates at the qint64 limits. toInt turns any JSON value into an int, holding it to the int
 * range. textBytesAt gives the UTF-8 byte length of a string member, or -1 when the member is not
 * a string. boundArrays rewrites raw JSON text so that array elements past a bound become null.
 * The last test checks boundArrays against boundedCopy, which does the same bounding on parsed
 * values, over pseudo-random documents.
 */
#include "core/JsonConvert.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

// Expected results where the digits overflow qint64: the reading saturates instead of wrapping, so
// "9223372036854775808", one past the maximum, still reads as kMax64.
constexpr qint64 kMax64 = std::numeric_limits<qint64>::max();
constexpr qint64 kMin64 = std::numeric_limits<qint64>::min();
// Expected results where toInt clamps a text or number that lies outside int.
constexpr int kMaxInt = std::numeric_limits<int>::max();
constexpr int kMinInt = std::numeric_limits<int>::min();

TEST(JsonConvert, LeadingIntegerReadsSpacesSignAndDigits)
{
    // The cases show the rule. Optional leading whitespace comes first, then at most one sign
    // directly before the digits, then ASCII digits up to the first non-digit. Without a digit the
    // result is 0, so " - 5" and "--5" give 0, while "1e5" gives 1 because no exponent is read.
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
    // The quoted text is printed on failure, so a case with leading spaces or an empty text can
    // still be told apart.
    for (const auto &c : cases)
        EXPECT_EQ(JsonConvert::leadingInteger(QString::fromUtf8(c.text)), c.expected) << '"' << c.text << '"';

    // Other scripts' digits and spaces: only ASCII digits count, any space leads.
    EXPECT_EQ(JsonConvert::leadingInteger(QStringLiteral("\u0663\u0664")), 0) << "Arabic-Indic digits";
    // Full-width digits are not ASCII, so nothing is read and the result is 0.
    EXPECT_EQ(JsonConvert::leadingInteger(QStringLiteral("\uFF11\uFF12")), 0) << "full-width digits";
    // U+3000 counts as leading whitespace, so the digits after it are read and give 42.
    EXPECT_EQ(JsonConvert::leadingInteger(QStringLiteral("\u300042")), 42) << "ideographic space";
}

// Texts go through the leading-integer reading and are then clamped to int. Doubles are truncated
// toward zero (2.9 gives 2, -2.9 gives -2) and clamped (1e20 gives kMaxInt). true gives 1. Null,
// undefined and objects give 0.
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
    // Each length is tried in an object built in code and in one parsed from text. Both must
    // report the same count.
    for (const qsizetype length : {0, 1, 23, 24, 255, 256, 65535, 65536, 1 << 20}) {
        SCOPED_TRACE(length);
        const QString text(length, u'A');
        const QJsonObject built{{"vod", text}};
        // The text is all 'A', so its Latin-1 bytes equal its UTF-8 bytes and the expected byte
        // count equals the character count.
        const QJsonObject parsed = QJsonDocument::fromJson(R"({"vod":")" + text.toLatin1() + R"(","n":1})").object();
        EXPECT_EQ(JsonConvert::textBytesAt(built, "vod"), length);
        EXPECT_EQ(JsonConvert::textBytesAt(parsed, "vod"), length);
    }
    const QJsonObject others =
        QJsonDocument::fromJson(R"({"cjk":"张伟","escaped":"a\u00e9","n":12,"null":null,"o":{},"a":[]})").object();
    EXPECT_EQ(JsonConvert::textBytesAt(others, "cjk"), 6);
    EXPECT_EQ(JsonConvert::textBytesAt(others, "escaped"), 3);
    // Numbers, null, objects, arrays and a missing key all give -1. That keeps them apart from an
    // empty string, which gives 0 (the length-0 case above).
    for (const char *key : {"n", "null", "o", "a", "missing"})
        EXPECT_EQ(JsonConvert::textBytesAt(others, key), -1) << key;
}

// Past the bound (2 here) every element of an array, at any depth, reads as
// null; strings, objects and text the scan cannot follow are left alone.
TEST(JsonConvert, BoundArraysNullsTheElementsPastTheBound)
{
    // Bound 2: the third element and all later ones become null. A nested array or object past the
    // bound becomes a single null, with the whitespace around it dropped. Brackets, commas and
    // escaped quotes inside strings are not taken as structure; in ["\\",1,...] the backslash
    // before the closing quote is itself escaped. Object members are not counted.
    const struct
    {
        const char *json;
        const char *bounded;
    } cases[] = {
        {R"([1,2,3,4])", R"([1,2,null,null])"},
        {R"([ 1 , 2 , {"a":[5,6,7]} , 4 ])", R"([ 1 , 2 ,null,null])"},
        {R"({"a":[[1,2,3],{"b":[1,2,3]},"x,]\"y",5],"c":1,"d":2,"e":3})",
         R"({"a":[[1,2,null],{"b":[1,2,null]},null,null],"c":1,"d":2,"e":3})"},
        {R"(["a]\"","b,c","[d","e"])", R"(["a]\"","b,c",null,null])"},
        {R"(["\\",1,"\\\"",2])", R"(["\\",1,null,null])"},
        {R"({"a":1,"b":2,"c":3})", R"({"a":1,"b":2,"c":3})"},
        {R"([1,2])", R"([1,2])"},
        // Left for the parser to refuse.
        {R"([1,2,3,])", R"([1,2,3,])"},
        {R"([1,2,"abc)", R"([1,2,"abc)"},
        {R"([1,2,3})", R"([1,2,3})"},
        {R"([1,2,{"a":3]])", R"([1,2,{"a":3]])"},
        {R"(}[1,2,3])", R"(}[1,2,3])"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(JsonConvert::boundArrays(c.json, 2), QByteArray(c.bounded)) << c.json;
}

// Reference bounding on parsed values. It recurses into object members and into kept array
// elements, and puts null in place of each element at index bound or later, so the length stays
// the same. For example, [1,[2,3,4],5] with bound 2 becomes [1,[2,3,null],null].
QJsonValue boundedCopy(const QJsonValue &value, qsizetype bound)
{
    if (value.isObject()) {
        QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            *it = boundedCopy(*it, bound);
        return object;
    }
    if (!value.isArray())
        return value;
    QJsonArray array;
    const QJsonArray original = value.toArray();
    for (qsizetype i = 0; i < original.size(); ++i)
        array.append(i < bound ? boundedCopy(original.at(i), bound) : QJsonValue(QJsonValue::Null));
    return array;
}

// Whatever the shape, the bounded text parses to the document with its
// arrays bounded.
TEST(JsonConvert, BoundArraysKeepsEverythingWithinTheBound)
{
    // A fixed seed makes every run build the same 200 documents. Each call takes a linear
    // congruential step and returns the higher bits of the seed modulo below.
    quint32 seed = 7;
    auto next = [&seed](quint32 below) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % below;
    };
    std::function<QJsonValue(int)> make = [&](int depth) -> QJsonValue {
        // Past depth 3 only the scalar kinds 0 to 2 can be drawn, which ends the recursion.
        // Otherwise both 4 and 5 fall to the object branch.
        switch (depth > 3 ? next(3) : next(6)) {
        case 0:
            return double(next(1000));
        case 1:
            // Strings and keys carry commas, brackets, braces, a quote, a backslash and a colon,
            // so a scan that ignored string escaping would miscount elements.
            return QStringLiteral("t,[]{}\"\\:%1").arg(next(10));
        case 2:
            return QJsonValue(QJsonValue::Null);
        case 3: {
            QJsonArray array;
            for (quint32 i = 0, n = next(12); i < n; ++i)
                array.append(make(depth + 1));
            return array;
        }
        default: {
            QJsonObject object;
            for (quint32 i = 0, n = next(6); i < n; ++i)
                object.insert(QStringLiteral("k%1,]").arg(i), make(depth + 1));
            return object;
        }
        }
    };
    for (int round = 0; round < 200; ++round) {
        QJsonArray root;
        for (quint32 i = 0, n = next(10); i < n; ++i)
            root.append(make(0));
        // Both layouts are tried, so whitespace between tokens is exercised as well as the compact
        // form.
        for (const auto format : {QJsonDocument::Compact, QJsonDocument::Indented}) {
            const QByteArray json = QJsonDocument(root).toJson(format);
            QJsonParseError error;
            // Bound 4. The bounded text must still parse, and it must equal the reference bounding
            // of the original tree.
            const QJsonDocument bounded = QJsonDocument::fromJson(JsonConvert::boundArrays(json, 4), &error);
            ASSERT_EQ(error.error, QJsonParseError::NoError) << json.toStdString();
            EXPECT_EQ(bounded.array(), boundedCopy(root, 4).toArray()) << json.toStdString();
        }
    }
}
}
