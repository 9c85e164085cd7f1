/*
 * Runs real HTTP requests against the fake service's sample data: login by account and password
 * digest, the hub, location, password, feedback and profile endpoints, picture serving that stays
 * inside the upload folder, and the service's own start and recording behaviour. The fixture loads
 * the sample data after the base ServiceTest setup, and post sends form fields through runRequest
 * and returns the parsed answer. The last two tests need no sample data, so each starts its own
 * FakeService on port 0.
 */
#include "CoreTestSupport.h"

#include "core/CodeAnswer.h"
#include "core/Md5.h"
#include "core/StatusAnswer.h"

#include <httplib.h>

#include <QTcpServer>

namespace {

class SampleShellTest : public ServiceTest
{
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        // Loaded after the base setup, so each test of this fixture starts with the sample data in
        // the running service.
        s_service->loadSampleData();
    }

    std::optional<QJsonObject> post(const QString &path, const QMap<QString, QString> &fields)
    {
        ZepHttpRequest request(url(path));
        // setPostValue takes the value first and the key second, the reverse of the map's
        // key/value order.
        for (auto it = fields.constBegin(); it != fields.constEnd(); ++it)
            request.setPostValue(it.value(), it.key());
        const auto outcome = runRequest(request);
        // EXPECT rather than ASSERT: an unfinished request is reported, and the caller still gets
        // whatever answer the outcome holds.
        EXPECT_TRUE(outcome->finished());
        return outcome->answer;
    }
};

TEST_F(SampleShellTest, LoginDependsOnAccountAndDigest)
{
    // Each case gives the account, the plain password, the expected status and, on success, the
    // type the service reports; a type of -1 marks a refused login, whose type is not checked.
    const struct
    {
        QString account;
        QString password;
        int status;
        int type;
    } cases[] = {
        {"zhangwei", "123456", 0, 2},  {"lina", "123456", 0, 0},    {"wangqiang", "123456", 0, 1},
        {"zhangwei", "654321", 1, -1}, {"nobody", "123456", 1, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.account.toStdString());
        // The password goes out as its MD5 hex digest, and clientid simply reuses the account.
        const auto answer = post("index.php/Home/Managenew/login",
                                 {{"account", c.account}, {"password", md5Hex(c.password)}, {"clientid", c.account}});
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(StatusAnswer(*answer).status(), c.status);
        if (c.status == 0) {
            EXPECT_EQ(answer->value("type").toInt(), c.type);
            EXPECT_EQ(answer->value("manage").toObject().value("account").toString(), c.account);
        }
    }
    // The plain password is refused: the service expects the digest.
    const auto plain = post("index.php/Home/Managenew/login", {{"account", "zhangwei"}, {"password", "123456"}});
    EXPECT_NE(StatusAnswer(*plain).status(), 0);
}

TEST_F(SampleShellTest, HubLocationPasswordFeedbackAndProfile)
{
    const auto hub = post("index.php/Home/Property/index", {{"mid", "101"}});
    EXPECT_EQ(hub->value("minfo").toObject().value("name").toString(), "张伟");
    EXPECT_EQ(hub->value("minfo").toObject().value("ename").toString(), "阳光花园");

    const auto location = post("index.php/Home/Managenew/change_user_coordinate",
                               {{"mid", "101"}, {"lat", "31.230416"}, {"lng", "121.473701"}});
    EXPECT_EQ(CodeAnswer(*location).code(), 200);
    EXPECT_GT(CodeAnswer(*location).timeInterval(), 0);

    // The wrong-old-password call must come before the change, because afterwards the stored
    // digest no longer matches the old password either.
    const auto wrongOld = post("index.php/Home/Managenew/updatepwd", {{"account", "wangqiang"},
                                                                      {"mid", "103"},
                                                                      {"oldpassword", md5Hex("000000")},
                                                                      {"password", md5Hex("abcdef")},
                                                                      {"type", "1"}});
    EXPECT_EQ(StatusAnswer(*wrongOld).msg(), "原密码错误");
    const auto changed = post("index.php/Home/Managenew/updatepwd", {{"account", "wangqiang"},
                                                                     {"mid", "103"},
                                                                     {"oldpassword", md5Hex("123456")},
                                                                     {"password", md5Hex("abcdef")},
                                                                     {"type", "1"}});
    EXPECT_EQ(StatusAnswer(*changed).status(), 0);

    EXPECT_EQ(
        StatusAnswer(*post("index.php/Home/Managenew/face", {{"mid", "101"}, {"content", "电梯有异响"}})).status(), 0);
    // Empty feedback content is refused with a nonzero status.
    EXPECT_NE(StatusAnswer(*post("index.php/Home/Managenew/face", {{"mid", "101"}, {"content", ""}})).status(), 0);

    const auto profile = post("index.php/Home/Managenew/userinfo", {{"mid", "102"}, {"type", "0"}});
    const QJsonObject info = profile->value("info").toObject();
    EXPECT_EQ(info.value("name").toString(), "李娜");
    // A profile without a job answers JSON null for it, not an empty string.
    EXPECT_TRUE(info.value("job").isNull());
}

TEST_F(SampleShellTest, PicturesAreServedAndPathsCannotLeaveTheFolder)
{
    httplib::Client client("127.0.0.1", s_service->port());
    const auto picture = client.Get("/Uploads/staff/zhangwei.png");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->status, 200);
    EXPECT_EQ(picture->get_header_value("Content-Type"), "image/png");
    EXPECT_EQ(picture->body.substr(0, 4), "\x89PNG");
    // A dot-dot segment, a missing file and a percent-encoded dot-dot all get 404, so neither
    // plain nor encoded traversal reaches a file outside the upload folder.
    for (const char *bad : {"/Uploads/../sample_service_main.cpp", "/Uploads/staff/missing.png", "/Uploads/%2e%2e/x"}) {
        const auto refused = client.Get(bad);
        ASSERT_TRUE(refused) << bad;
        EXPECT_EQ(refused->status, 404) << bad;
    }
}

TEST(FakeServiceStart, PortInUseFailsPromptly)
{
    fake::FakeService first;
    // start(0) picks a free port and returns it; a second start on that taken port must return -1
    // at once instead of waiting.
    ASSERT_GT(first.start(0), 0);
    fake::FakeService second;
    EXPECT_EQ(second.start(first.port()), -1);
}

TEST(FakeServiceRecording, UrlEncodedFieldsAreRecorded)
{
    fake::FakeService service;
    ASSERT_GT(service.start(0), 0);
    service.answerJson("index.php/Manage/insert", R"({"status":0})");
    httplib::Client client("127.0.0.1", service.port());
    // The leading double slash is still matched to the registered path, and the URL-encoded UTF-8
    // body is recorded as decoded fields with no multipart parts.
    const auto res = client.Post("//index.php/Manage/insert", "content=%E4%BD%A0%E5%A5%BD&mid=101",
                                 "application/x-www-form-urlencoded");
    ASSERT_TRUE(res);
    const auto recorded = service.requestsTo("index.php/Manage/insert");
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].field("content"), "你好");
    EXPECT_EQ(recorded[0].field("mid"), "101");
    EXPECT_TRUE(recorded[0].parts.empty());
}

} // namespace
