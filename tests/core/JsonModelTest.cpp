/*
 * Tests JsonModel schemas. Each model struct lists its members with JSON_FIELD, JSON_LONG_TEXT or
 * JSON_DATA in a static schema, and keyRenames can point a member at another key or at a dotted
 * path. fromJson builds a model, Schema::fill updates an existing one, and listFromJson maps an
 * array. The tests cover numbers turned into text, fields left as they were when a value is null,
 * missing or of the wrong kind, Nullable telling null from missing, list rows dropped or capped,
 * and texts cut by TextBound.
 */
#include "core/JsonModel.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// A nested model whose point_id is read from the key "id".
struct PointModel
{
    QString point_id;
    QString name;

    // A function-local static, so the schema is built once and every call returns the same object.
    static const JsonModel::Schema<PointModel> &schema()
    {
        static const auto s =
            JsonModel::Schema<PointModel>{
                JSON_FIELD(PointModel, point_id),
                JSON_FIELD(PointModel, name),
            }
                .keyRenames({{"point_id", "id"}});
        return s;
    }
};

// Covers each member kind: texts, an int, a string list, an optional nested model, a plain nested
// model and a list of nested models.
struct RecordModel
{
    QString status;
    QString count;
    QString note;
    int num = -1;
    QStringList photos;
    std::optional<PointModel> pointinfoModel;
    PointModel owner;
    QList<PointModel> deviceArray;

    // pointinfoModel is read through the dotted path recordDetail, then pointinfo. deviceArray is
    // read from "list".
    static const JsonModel::Schema<RecordModel> &schema()
    {
        static const auto s =
            JsonModel::Schema<RecordModel>{
                JSON_FIELD(RecordModel, status), JSON_FIELD(RecordModel, count),
                JSON_FIELD(RecordModel, note),   JSON_FIELD(RecordModel, num),
                JSON_FIELD(RecordModel, photos), JSON_FIELD(RecordModel, pointinfoModel),
                JSON_FIELD(RecordModel, owner),  JSON_FIELD(RecordModel, deviceArray),
            }
                .keyRenames({{"pointinfoModel", "recordDetail.pointinfo"}, {"deviceArray", "list"}});
        return s;
    }
};

// QJsonDocument gives an empty object for text that does not parse as an object.
QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

// The phone sits under info.phone. Nullable records whether that key held an explicit null.
struct ProfileModel
{
    JsonModel::Nullable<QString> phone;

    static const JsonModel::Schema<ProfileModel> &schema()
    {
        static const auto s =
            JsonModel::Schema<ProfileModel>{JSON_FIELD(ProfileModel, phone)}.keyRenames({{"phone", "info.phone"}});
        return s;
    }
};

// The unknown key and the nested "extra" key are ignored. Numeric ids become text, such as 55
// giving "55".
TEST(JsonModel, RenamesDottedPathsNestedModelsAndElementClasses)
{
    const auto m = JsonModel::fromJson<RecordModel>(parse(R"({
        "status": "1", "num": "12", "photos": ["a.png", 7, null],
        "recordDetail": {"pointinfo": {"id": 55, "name": "东门岗亭"}},
        "owner": {"id": "9", "name": "李娜", "extra": true},
        "list": [{"id": 1, "name": "一号楼"}, "not an object", {"id": 2}],
        "unknown": {"x": 1}
    })"));
    EXPECT_EQ(m.status, "1");
    EXPECT_EQ(m.num, 12);
    // The number 7 becomes "7" and the null element is dropped, leaving two entries.
    EXPECT_EQ(m.photos, (QStringList{"a.png", "7"}));
    ASSERT_TRUE(m.pointinfoModel.has_value());
    EXPECT_EQ(m.pointinfoModel->point_id, "55");
    EXPECT_EQ(m.pointinfoModel->name, "东门岗亭");
    EXPECT_EQ(m.owner.point_id, "9");
    // The string element is skipped because it is not an object. The second point has no "name",
    // so that member stays a null QString rather than an empty one.
    ASSERT_EQ(m.deviceArray.size(), 2);
    EXPECT_EQ(m.deviceArray[0].name, "一号楼");
    EXPECT_EQ(m.deviceArray[1].point_id, "2");
    EXPECT_TRUE(m.deviceArray[1].name.isNull());
}

// Numbers become plain decimal text, with no exponent and no trailing ".0". So 1e20 is written out
// in full, 3.0 becomes "3", true becomes "1", and a string such as "08" keeps its leading zero.
TEST(JsonModel, NumbersBecomeDecimalText)
{
    const struct
    {
        const char *json;
        const char *text;
    } cases[] = {
        {"3", "3"},
        {"3.0", "3"},
        {"-7", "-7"},
        {"2.5", "2.5"},
        {"0.1", "0.1"},
        {"1e3", "1000"},
        {"1e20", "100000000000000000000"},
        {"1234567890123", "1234567890123"},
        {"true", "1"},
        {"\"08\"", "08"},
        {"-0.25", "-0.25"},
    };
    for (const auto &c : cases) {
        // Each case is wrapped as {"count": value} and read into the text member count.
        const auto m = JsonModel::fromJson<RecordModel>(parse(("{\"count\":" + std::string(c.json) + "}").c_str()));
        EXPECT_EQ(m.count, c.text) << c.json;
    }
}

// fill works on existing values. A null status, a missing count, a string where an object is
// expected, an object where a list is expected and an array where text is expected each leave the
// member untouched.
TEST(JsonModel, NullMissingOrWrongKindLeavesTheFieldAsItWas)
{
    RecordModel m;
    m.status = "kept";
    m.count = "kept";
    m.num = 4;
    m.owner.name = "kept";
    m.deviceArray = {PointModel{"1", "kept"}};
    RecordModel::schema().fill(m, parse(R"({"status": null, "num": null, "owner": "text",
                                             "list": {"id": 1}, "recordDetail": {"pointinfo": null},
                                             "note": ["array", "for", "text"]})"));
    EXPECT_EQ(m.status, "kept");
    EXPECT_EQ(m.count, "kept");
    EXPECT_EQ(m.num, 4);
    EXPECT_EQ(m.owner.name, "kept");
    ASSERT_EQ(m.deviceArray.size(), 1);
    // A null at the dotted path leaves the optional empty.
    EXPECT_FALSE(m.pointinfoModel.has_value());
    EXPECT_TRUE(m.note.isNull());

    // A dotted path through a non-object stops quietly.
    const auto broken = JsonModel::fromJson<RecordModel>(parse(R"({"recordDetail": "oops"})"));
    EXPECT_FALSE(broken.pointinfoModel.has_value());
}

// isNull is true only when the key is present and holds null. A missing key, a null parent or a
// wrong kind all give false and an empty value, while a number becomes its decimal text.
TEST(JsonModel, NullableTellsNullFromMissing)
{
    struct Case
    {
        const char *json;
        bool isNull;
        QString value;
    };
    const Case cases[] = {
        {R"({"info":{"phone":null}})", true, ""},
        {R"({"info":{}})", false, ""},
        {R"({"info":null})", false, ""},
        {R"({"info":{"phone":13800000000}})", false, "13800000000"},
        {R"({"info":{"phone":{"a":1}}})", false, ""},
    };
    for (const Case &c : cases) {
        const auto m = JsonModel::fromJson<ProfileModel>(parse(c.json));
        EXPECT_EQ(m.phone.isNull, c.isNull) << c.json;
        EXPECT_EQ(m.phone.value, c.value) << c.json;
    }
}

// The number, null and array elements are skipped. An object missing keys is still kept and has
// only the members it holds.
TEST(JsonModel, ListFromJsonSkipsNonObjects)
{
    const auto list = JsonModel::listFromJson<PointModel>(
        QJsonDocument::fromJson(R"([{"id":"a"}, 1, null, [], {"name":"b"}])").array());
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].point_id, "a");
    EXPECT_EQ(list[1].name, "b");
}

} // namespace

namespace {

// A model the app acts on by its id.
struct OrderModel
{
    QString id;
    // False for an empty id or one made only of whitespace. The test below shows listFromJson
    // dropping such items, and logging them, for a model that defines this check.
    bool hasUsableId() const { return !id.trimmed().isEmpty(); }

    static const JsonModel::Schema<OrderModel> &schema()
    {
        static const auto s = JsonModel::Schema<OrderModel>{JSON_FIELD(OrderModel, id)};
        return s;
    }
};

}

// One answer within the size limit can hold 100,000 items; a model without
// a usable id is never acted on.
TEST(JsonModel, ListsTakeABoundedNumberOfRowsAndDropItemsWithoutAUsableId)
{
    struct Case
    {
        const char *what;
        QJsonArray array;
        QStringList ids;
        const char *logged; // "" none
    };
    // 1500 rows, each with a numeric id, to pass the 1000-row cap. The expected result is the
    // first 1000 ids as text.
    QJsonArray many;
    for (int i = 1; i <= 1500; ++i)
        many.append(QJsonObject{{"id", i}});
    QStringList first1000;
    for (int i = 1; i <= 1000; ++i)
        first1000 << QString::number(i);
    // Of the six items, "7" and the numeric 8 survive. The object id, the blank " ", the array id
    // and the missing id are dropped, and the expected log line names item 1.
    const Case cases[] = {
        {"ids of every kind",
         QJsonArray{QJsonObject{{"id", "7"}}, QJsonObject{{"id", QJsonObject{{"x", 1}}}}, QJsonObject{{"id", 8}},
                    QJsonObject{{"id", " "}}, QJsonObject{{"id", QJsonArray{9}}}, QJsonObject{}},
         {"7", "8"},
         "answer item 1 without a usable id dropped"},
        {"1500 rows", many, first1000, "answer list: 1500 rows in one answer, the first 1000 taken"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::LogCapture log;
        QStringList ids;
        for (const OrderModel &m : JsonModel::listFromJson<OrderModel>(c.array))
            ids << m.id;
        EXPECT_EQ(ids, c.ids);
        EXPECT_TRUE(log.has(c.logged)) << log.lines.join('\n').toStdString();
    }
    // Models without the question keep every object.
    EXPECT_EQ(JsonModel::listFromJson<PointModel>(QJsonArray{QJsonObject{}, QJsonObject{{"id", QJsonObject{}}}}).size(),
              2);
}

namespace {

// Each member takes text in a different way: plain text, Nullable, a raw QJsonValue, a list of
// texts, long text, data, and a nested model.
struct BoundedModel
{
    QString name;
    JsonModel::Nullable<QString> job;
    QJsonValue building;
    QStringList phones;
    QString body;
    QString voice;
    PointModel point;

    static const JsonModel::Schema<BoundedModel> &schema()
    {
        static const auto s = JsonModel::Schema<BoundedModel>{
            JSON_FIELD(BoundedModel, name),   JSON_FIELD(BoundedModel, job),      JSON_FIELD(BoundedModel, building),
            JSON_FIELD(BoundedModel, phones), JSON_LONG_TEXT(BoundedModel, body), JSON_DATA(BoundedModel, voice),
            JSON_FIELD(BoundedModel, point),
        };
        return s;
    }
};

// A hostile server's 10 MB texts are cut as the answer is read, whatever
// kind of member takes them; a long body has a larger bound, data none;
// texts at the bound, numbers and short texts are kept as they are.
TEST(JsonModel, TextsAreCutAsTheyAreRead)
{
    // Each character of this text is a single UTF-16 unit, so its length in units is ten million.
    const QString huge(10 * 1000 * 1000, QChar(u'楼'));
    // Exactly kShort long, so it must come back uncut.
    const QString atBound(TextBound::kShort, QChar(u'a'));
    const QJsonObject answer{
        {"name", huge},
        {"job", huge},
        {"building", huge},
        {"phones", QJsonArray{huge, "13800138000", 42}},
        {"body", huge},
        {"voice", huge},
        {"point", QJsonObject{{"id", atBound}, {"name", huge}}},
    };
    // An expected cut is the first kShort units followed by the ellipsis U+2026.
    const QString shortCut = huge.left(TextBound::kShort) + QChar(0x2026);
    const auto m = JsonModel::fromJson<BoundedModel>(answer);
    EXPECT_EQ(m.name, shortCut);
    EXPECT_EQ(m.job.value, shortCut);
    EXPECT_FALSE(m.job.isNull);
    // A raw QJsonValue member that holds a string is cut as well.
    EXPECT_EQ(m.building, QJsonValue(shortCut));
    // Each list element is cut on its own, and the number 42 becomes "42".
    EXPECT_EQ(m.phones, (QStringList{shortCut, "13800138000", "42"}));
    // A JSON_LONG_TEXT member is cut at the larger kLong bound.
    EXPECT_EQ(m.body, huge.left(TextBound::kLong) + QChar(0x2026));
    // A JSON_DATA member is not cut at all.
    EXPECT_EQ(m.voice.size(), huge.size());
    EXPECT_EQ(m.point.point_id, atBound);
    EXPECT_EQ(m.point.name, shortCut);

    // A number or a short building name stays a number or the text.
    const auto plain = JsonModel::fromJson<BoundedModel>(parse(R"({"building":7,"name":"张伟"})"));
    EXPECT_EQ(plain.building, QJsonValue(7));
    EXPECT_EQ(plain.name, "张伟");
}

// Keeps at most max UTF-16 units but never splits a surrogate pair, and appends an ellipsis when
// anything is dropped. For example, "ab" followed by the two-unit character with max 3 would split
// the pair at unit 3, so only "ab…" remains. With max 0 the result is only "…", kUnbounded keeps
// the text whole, and a null text stays null.
TEST(TextBound, CutsAfterWholeCharacters)
{
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // two UTF-16 units
    struct Case
    {
        QString text;
        qsizetype max;
        QString cut;
    };
    const Case cases[] = {
        {"abc", 3, "abc"},
        {"abcd", 3, QStringLiteral("abc…")},
        {"ab" + emoji, 3, QStringLiteral("ab…")},
        {"ab" + emoji, 4, "ab" + emoji},
        {"a" + emoji + "b", 3, "a" + emoji + QStringLiteral("…")},
        {"abc", 0, QStringLiteral("…")},
        {"abc", JsonModel::kUnbounded, "abc"},
        {QString(), 3, QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TextBound::cut(c.text, c.max), c.cut) << c.text.toStdString() << " at " << c.max;
}

}
