/*
 * Checks the check-in handler's three jobs without the screens: resultFor turns a server answer
 * (an optional JSON object) into either a model or an error holding the text to show, and
 * photoFileFields writes picture views to PNG cache files and names them as form file fields. The
 * last two tests send the read-device and report requests to the fixture's fake service, wait with
 * spinUntil for the asynchronous callback, and compare the fields and file parts recorded by
 * lastRequest with the expected values.
 */
#include "PatrolTestSupport.h"

#include "patrol/VornScanTwoDimensionCodeHandler.h"
#include "ui/VornTapImageView.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>

#include <memory>

using namespace patroltest;

namespace {

// Invalid JSON or a non-object gives an empty object rather than no object, so the "no JSON
// object" case passes std::nullopt directly.
QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

TEST(CheckInAnswer, ModelOrTheTextToShow)
{
    // An empty error means the answer must become a model whose point_id and nowTime match as
    // text; a non-empty one is the alert text expected in the error's domain.
    struct Case
    {
        const char *name;
        std::optional<QJsonObject> answer;
        QString error; // empty: a model
        QString pointId, nowTime;
    };
    // The cases accept a missing status and a status sent as the string "0", read numbers into
    // strings (203 becomes "203"), and fall back to the same general text when msg is missing or
    // only spaces, or when there is no object at all.
    const Case cases[] = {
        {"accepted",
         parse(
             R"({"status":0,"msg":"读取成功","point_id":203,"location":"地下车库B1入口","standard":"x","now":1709618700})"),
         "", "203", "1709618700"},
        {"no status counts as accepted", parse(R"({"point_id":"301"})"), "", "301", ""},
        {"status as text", parse(R"({"status":"0","now":"5"})"), "", "", "5"},
        {"refused with the server's words", parse(R"({"status":1,"msg":"二维码与当前检查点不符"})"),
         "二维码与当前检查点不符", "", ""},
        {"refused without msg", parse(R"({"status":1})"), "请求失败，请稍后重试", "", ""},
        {"refused with a blank msg", parse(R"({"status":2,"msg":"  "})"), "请求失败，请稍后重试", "", ""},
        {"no JSON object", std::nullopt, "请求失败，请稍后重试", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const HandlerResult<VornScanTwoDimensionCodeModel> result =
            VornScanTwoDimensionCodeHandler::resultFor(c.answer);
        if (c.error.isEmpty()) {
            ASSERT_FALSE(isHandlerError(result));
            const auto &model = std::get<VornScanTwoDimensionCodeModel>(result);
            EXPECT_EQ(model.point_id, c.pointId);
            EXPECT_EQ(model.nowTime, c.nowTime);
        } else {
            ASSERT_TRUE(isHandlerError(result));
            EXPECT_EQ(std::get<HandlerError>(result).domain, c.error);
            // Every refusal carries code 401, whichever non-zero status the server sent.
            EXPECT_EQ(std::get<HandlerError>(result).code, 401);
        }
    }
    // A server message is outside text: cut before it becomes an alert.
    const QJsonObject longRefusal{{"status", 1}, {"msg", QString(5000, QChar(u'错'))}};
    const auto cut = VornScanTwoDimensionCodeHandler::resultFor(longRefusal);
    ASSERT_TRUE(isHandlerError(cut));
    // 5000 characters come back as exactly kMaxMessageLength characters.
    EXPECT_EQ(std::get<HandlerError>(cut).domain.size(), VornScanTwoDimensionCodeHandler::kMaxMessageLength);
}

// One solid colour, so that any pixel of a written file shows which view it came from.
QPixmap picture(const QColor &colour)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(colour);
    return QPixmap::fromImage(image);
}

// Only VornTapImageView entries are written; the plain QObject still takes a position. Fields are
// numbered from one by position (img1, img3) and files from zero (IDImageCache_0, IDImageCache_2).
TEST(CheckInPhotos, OnlyPictureViewsBecomeFileFieldsNumberedByPosition)
{
    VornTapImageView first(QRectF(0, 0, 40, 30));
    first.setImage(picture(Qt::red));
    QObject other;
    VornTapImageView third(QRectF(0, 0, 40, 30));
    third.setImage(picture(Qt::blue));
    // A file left from an earlier report is replaced.
    QFile stale(VornScanTwoDimensionCodeHandler::cacheFilePath(2));
    QDir().mkpath(QFileInfo(stale).absolutePath());
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write(QByteArray(100000, 'x'));
    stale.close();

    testsupport::LogCapture log;
    const QMap<QString, QString> fields = VornScanTwoDimensionCodeHandler::photoFileFields({&first, &other, &third});
    EXPECT_EQ(fields.keys(), (QStringList{"img1", "img3"}));
    EXPECT_EQ(QFileInfo(fields.value("img1")).fileName(), "IDImageCache_0.png");
    EXPECT_EQ(QFileInfo(fields.value("img3")).fileName(), "IDImageCache_2.png");
    EXPECT_FALSE(QFile::exists(VornScanTwoDimensionCodeHandler::cacheFilePath(1)));
    EXPECT_EQ(QImage(fields.value("img1")).pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(QImage(fields.value("img3")).pixelColor(5, 5), QColor(Qt::blue));
    EXPECT_LT(QFileInfo(fields.value("img3")).size(), 100000);
    // One size log line per written picture, and none for the skipped object.
    EXPECT_EQ(log.lines.filter("图片大小：").size(), 2);
    EXPECT_TRUE(log.has("图片大小：0"));
}

using CheckInRequests = PatrolScreenTest;

// getReadDeviceData takes plan, line, point, label, date and type in that order; mid, phonetype,
// flag and appversion are added by the handler.
TEST_F(CheckInRequests, ReadDeviceSendsTheLabelWithTheTaskAndThePoint)
{
    std::optional<HandlerResult<VornScanTwoDimensionCodeModel>> result;
    VornScanTwoDimensionCodeHandler::getReadDeviceData("2199990003", "L203", "203", "XG-003", "2024-03-05", "2",
                                                       [&](const auto &r) { result = r; });
    ASSERT_TRUE(spinUntil([&] { return result.has_value(); }));
    const fake::RecordedRequest r = lastRequest(kReadDevice);
    const std::map<std::string, std::string> expected{
        {"mid", "101"},         {"plan_id", "2199990003"}, {"line_id", "L203"}, {"point_id", "203"},
        {"label_id", "XG-003"}, {"date", "2024-03-05"},    {"type", "2"},       {"phonetype", "ios"},
        {"flag", "2"},          {"appversion", "1.0.0"},
    };
    EXPECT_EQ(r.fields, expected);
    ASSERT_FALSE(isHandlerError(*result));
    EXPECT_EQ(std::get<VornScanTwoDimensionCodeModel>(*result).location, "地下车库B1入口");

    // A label of another point is refused with the server's words.
    result.reset();
    VornScanTwoDimensionCodeHandler::getReadDeviceData("2199990003", "L203", "203", "XG-001", "2024-03-05", "2",
                                                       [&](const auto &r) { result = r; });
    ASSERT_TRUE(spinUntil([&] { return result.has_value(); }));
    ASSERT_TRUE(isHandlerError(*result));
    EXPECT_EQ(std::get<HandlerError>(*result).domain, "二维码与当前检查点不符");
}

// reportDeviceData takes point_id before line_id, unlike getReadDeviceData. Empty coordinates are
// still sent as empty fields.
TEST_F(CheckInRequests, ReportVariantsSendTheirFieldsAndPhotoParts)
{
    VornTapImageView first(QRectF(0, 0, 40, 30));
    first.setImage(picture(Qt::green));
    QObject other;
    VornTapImageView third(QRectF(0, 0, 40, 30));
    third.setImage(picture(Qt::yellow));
    struct Case
    {
        const char *name;
        const char *type, *status, *content, *lng, *lat, *flag;
        QList<QObject *> photos;
        std::vector<std::string> files;
    };
    const Case cases[] = {
        {"patrol result",
         "2",
         "1",
         "门禁损坏",
         "113.930000",
         "22.530000",
         "2",
         {&first, &other, &third},
         {"img1", "img3"}},
        {"inspection result", "1", "0", "", "113.930000", "22.530000", "2", {&first}, {"img1"}},
        {"unable to check", "2", "2", "门被锁住", "", "", "0", {&other, &third}, {"img2"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared per case, so lastRequest(kReport) can only be this case's report.
        s_service->clearRequests();
        std::optional<HandlerResult<VornScanTwoDimensionCodeModel>> result;
        VornScanTwoDimensionCodeHandler::reportDeviceData("2199990003", "203", "L203", "2024-03-05", c.type, c.status,
                                                          c.content, c.photos, c.lng, c.lat, c.flag,
                                                          [&](const auto &r) { result = r; });
        ASSERT_TRUE(spinUntil([&] { return result.has_value(); }));
        EXPECT_FALSE(isHandlerError(*result));
        const fake::RecordedRequest r = lastRequest(kReport);
        const std::map<std::string, std::string> expected{
            {"mid", "101"},          {"plan_id", "2199990003"},
            {"point_id", "203"},     {"line_id", "L203"},
            {"date", "2024-03-05"},  {"type", c.type},
            {"phonetype", "ios"},    {"status", c.status},
            {"content", c.content},  {"lng", c.lng},
            {"lat", c.lat},          {"flag", c.flag},
            {"appversion", "1.0.0"},
        };
        EXPECT_EQ(r.fields, expected);
        std::vector<std::string> files;
        for (const fake::RecordedFile &f : r.files) {
            files.push_back(f.field);
            EXPECT_EQ(f.contentType, "image/png");
            // The file index is the field's last digit minus one: "img3" gives '3' - '1' = 2, so
            // IDImageCache_2.png. This holds only for single-digit fields.
            EXPECT_EQ(f.filename, "IDImageCache_" + std::to_string(f.field.back() - '1') + ".png");
            // Bytes 1 to 3 of a PNG signature spell "PNG".
            EXPECT_EQ(f.content.substr(1, 3), "PNG");
        }
        // Sorted, so the check does not depend on the order the parts were recorded in.
        std::sort(files.begin(), files.end());
        EXPECT_EQ(files, c.files);
    }
}

}
