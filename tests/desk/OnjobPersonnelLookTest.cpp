/*
 * Checks the pure rules of OnjobPersonnelLook without any screen: when a parsed entry gets a map
 * position, in which order entries become markers, which entries a search text finds, and how the
 * job text and the widths of name and job are worked out. Every entry is built by entryFrom from
 * raw JSON, so each case also runs through the model's own field parsing, strings and numbers
 * alike. Each test is a table of cases run under SCOPED_TRACE, so a failure names the case that
 * broke.
 */
#include "desk/OnjobPersonnelLook.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Builds an entry from JSON text the way an answer's row is built, so ids, coordinates and phones
// may arrive as strings or as numbers.
VornOnjobPersonnelModel entryFrom(const QByteArray &json)
{
    return JsonModel::fromJson<VornOnjobPersonnelModel>(QJsonDocument::fromJson(json).object());
}

TEST(OnjobPersonnelLook, APositionNeedsALatitudeAwayFromZeroAndInsideTheMap)
{
    struct Case
    {
        const char *json;
        // std::nullopt means the entry must get no position and so no marker.
        std::optional<MapCoordinate> position;
    } cases[] = {
        {R"({"lat":"31.2231","lng":"121.445"})", MapCoordinate{31.2231, 121.445}},
        {R"({"lat":31.2231,"lng":121.445})", MapCoordinate{31.2231, 121.445}},
        {R"({"lat":" 31.5abc","lng":"121.4x"})", MapCoordinate{31.5, 121.4}},
        {R"({"lat":"22.5"})", MapCoordinate{22.5, 0}},       // "lng" missing: longitude 0
        {R"({"lat":-1,"lng":"10"})", MapCoordinate{-1, 10}}, // -1 is not 0
        {R"({"lng":"121.445"})", std::nullopt},              // "lat" missing
        {R"({"lat":null,"lng":"121.445"})", std::nullopt},
        {R"({"lat":"","lng":"121.445"})", std::nullopt},
        {R"({"lat":"0","lng":"121.445"})", std::nullopt},
        {R"({"lat":"0.5","lng":"121.445"})", std::nullopt},
        {R"({"lat":-0.99,"lng":"121.445"})", std::nullopt},
        {R"({"lat":"north","lng":"121.445"})", std::nullopt},
        {R"({"lat":{"a":1},"lng":"121.445"})", std::nullopt},
        // Outside the projection, or not finite: never placed.
        {R"({"lat":"89","lng":"121.445"})", std::nullopt},
        {R"({"lat":"31.2","lng":"190"})", std::nullopt},
        {R"({"lat":"1e400","lng":"121.445"})", std::nullopt},
        {R"({"lat":"31.2","lng":"-1e400"})", std::nullopt},
        {R"({"lat":"NaN","lng":"121.445"})", std::nullopt},
        {R"({"lat":"31.2","lng":"Infinity"})", MapCoordinate{31.2, 0}}, // no leading number: 0
        {R"({"lat":1e308,"lng":121.445})", std::nullopt},
    };
    // The table shows how text is read: up to its first non-number, so " 31.5abc" gives 31.5 and
    // "Infinity" gives 0. A missing "lng" gives longitude 0. Latitudes 0, 0.5 and -0.99 are
    // refused while -1 is kept. Values outside the map or not finite are refused.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        const auto got = OnjobPersonnelLook::position(entryFrom(c.json));
        // ASSERT stops the case when only one side has a value, before got-> or c.position-> could
        // be read from an empty optional.
        ASSERT_EQ(got.has_value(), c.position.has_value());
        if (got) {
            // EXPECT_DOUBLE_EQ allows a few units of rounding, since "31.2231" as text and 31.2231
            // as a JSON number both go through a parse to the nearest double.
            EXPECT_DOUBLE_EQ(got->latitude, c.position->latitude);
            EXPECT_DOUBLE_EQ(got->longitude, c.position->longitude);
        }
    }
}

TEST(OnjobPersonnelLook, MarkersArePlacedInAnswerOrderWithTheSignedInMemberLast)
{
    const auto list = [](std::initializer_list<const char *> jsons) {
        QList<VornOnjobPersonnelModel> out;
        for (const char *j : jsons)
            out.append(entryFrom(j));
        return out;
    };
    struct Case
    {
        const char *name;
        QList<VornOnjobPersonnelModel> entries;
        QString self;
        // Indices into entries, in the order placementOrder must return them.
        QList<int> order;
    } cases[] = {
        {"self in the middle goes last",
         list({R"({"id":"1","lat":"31.1"})", R"({"id":"101","lat":"31.2"})", R"({"id":"3","lat":"31.3"})"}),
         "101",
         {0, 2, 1}},
        {"entries without a position are skipped",
         list({R"({"id":"1"})", R"({"id":"2","lat":"0.3"})", R"({"id":"3","lat":"31.3"})"}),
         "101",
         {2}},
        {"self without a position is not placed",
         list({R"({"id":"101","lat":""})", R"({"id":"3","lat":"31.3"})"}),
         "101",
         {1}},
        {"of several with his id, the last stays back",
         list({R"({"id":"101","lat":"31.1"})", R"({"id":"2","lat":"31.2"})", R"({"id":"101","lat":"31.3"})",
               R"({"id":"4","lat":"31.4"})"}),
         "101",
         {0, 1, 3, 2}},
        {"ids compare as text: 101 sent as a number",
         list({R"({"id":101,"lat":"31.1"})", R"({"id":"2","lat":"31.2"})"}),
         "101",
         {1, 0}},
        {"no signed-in id: answer order", list({R"({"id":"","lat":"31.1"})", R"({"lat":"31.2"})"}), "", {0, 1}},
        {"nobody placed", list({R"({"id":"1"})"}), "101", {}},
    };
    // Traced: with self "101" at index 1 of three, the result is [0, 2, 1]. When indices 0 and 2
    // both carry 101, only index 2 moves to the end, giving [0, 1, 3, 2]. A numeric id 101 matches
    // the text "101". An empty self id keeps answer order.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OnjobPersonnelLook::placementOrder(c.entries, c.self), c.order);
    }
}

TEST(OnjobPersonnelLook, SearchFindsNamesThenNumbersWithinTheFirstFiftyCharacters)
{
    QList<VornOnjobPersonnelModel> staff{
        entryFrom(R"({"id":"1","name":"张伟","phone":"13812345678"})"),
        entryFrom(R"({"id":"2","name":"张晓燕","phone":"13900001111"})"),
        entryFrom(R"({"id":"3","name":"Li Na","phone":13987654321})"),
        entryFrom(R"({"id":"4","phone":"13812340000"})"),           // no name: never found
        entryFrom(R"({"id":"5","name":"","phone":"13812340000"})"), // empty name: never found
        entryFrom(R"({"id":"6","name":"王强"})"),                   // no phone
    };
    // Forty-nine filler characters put "乙丙" at index 49 of entry 7's name, and fifty put "丁" at
    // index 50 of entry 8's, so a match starting at 49 is found and one starting at 50 is not.
    const QString longName = QString(49, u'甲') + QStringLiteral("乙丙");
    staff.append(entryFrom(QStringLiteral(R"({"id":"7","name":"%1","phone":"1"})").arg(longName).toUtf8()));
    const QString tooFar = QString(50, u'甲') + QStringLiteral("丁");
    staff.append(entryFrom(QStringLiteral(R"({"id":"8","name":"%1","phone":"2"})").arg(tooFar).toUtf8()));

    // Joins the ids found, comma-separated, so one string compare checks both membership and list
    // order.
    const auto ids = [&](const QString &text) {
        QStringList out;
        for (const auto &e : OnjobPersonnelLook::search(staff, text))
            out << e.id;
        return out.join(',');
    };
    struct Case
    {
        const char *what;
        QString text;
        QString ids;
    } cases[] = {
        {"a family name, in list order", "张", "1,2"},
        {"a whole name", "张晓燕", "2"},
        {"a number found in the phone", "1381234", "1"},
        {"a number sent as a number", "98765", "3"},
        {"exact: case counts", "li na", ""},
        {"exact: case as written", "Li", "3"},
        {"no match", "赵", ""},
        {"the empty text matches nothing", "", ""},
        {"a match starting at character 49", "乙丙", "7"},
        {"a match starting at character 50 is too far", "丁", ""},
        {"no phone: only the name can match", "王", "6"},
    };
    // The cases show that search is case-sensitive, keeps list order, finds nothing for empty
    // text, and tries the phone, string or number, when the name does not match.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ids(c.text), c.ids);
    }
}

TEST(OnjobPersonnelLook, TheJobFollowsTheNameInBracketsWithinTheRow)
{
    // A non-empty job is wrapped in brackets. Null and empty input both give an empty result.
    EXPECT_EQ(OnjobPersonnelLook::jobText(QStringLiteral("保安")), QStringLiteral("(保安)"));
    EXPECT_EQ(OnjobPersonnelLook::jobText(QString()), QString());
    EXPECT_EQ(OnjobPersonnelLook::jobText(QStringLiteral("")), QString());
    QFont font;
    font.setPixelSize(16);
    // Three common phone widths. For w = 375, a long name is cut to 245. A job starting at 80 +
    // 245 + 5 = 330 then gets width 0, and one starting at 120 gets 375 - 170 = 205.
    for (const double w : {320.0, 375.0, 414.0}) {
        SCOPED_TRACE(w);
        EXPECT_LT(OnjobPersonnelLook::nameWidth(QStringLiteral("张伟"), font, w), 40);
        // A very long name is cut to W - 130; the job then has no room.
        const double cut = OnjobPersonnelLook::nameWidth(QString(60, u'长'), font, w);
        EXPECT_DOUBLE_EQ(cut, w - 130);
        EXPECT_DOUBLE_EQ(OnjobPersonnelLook::jobWidth(80 + cut + 5, w), 0);
        EXPECT_DOUBLE_EQ(OnjobPersonnelLook::jobWidth(120, w), w - 170);
    }
}

}
