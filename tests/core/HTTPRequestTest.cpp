/*
 * Tests the static helpers of HTTPRequest. TestDic reads a reply from its first brace, returns the
 * object or nothing, and raises an alert only when the text after the brace fails to parse.
 * getString cuts a reply at its first brace, and error logs the failure and shows the network
 * alert. CoreTest provides alertMessages and logged.
 */
#include "CoreTestSupport.h"

#include "core/HTTPRequest.h"

namespace {

class HTTPRequestTest : public CoreTest
{};

TEST_F(HTTPRequestTest, TestDicChecksTheChatSendAnswer)
{
    const struct
    {
        const char *answer;
        bool returned;
        QString alert; // empty: none
    } cases[] = {
        {R"({"status":0,"msg":"发送成功"})", true, ""},
        {R"(<br/>notice {"status":"2","msg":"x"})", true, ""},
        {R"({"msg":"no status"})", true, ""},
        {R"({"status":401,"msg":"没有更多"})", false, ""},
        {R"({"status":"401"})", false, ""},
        {R"({"status":0} )", false, "提示/数据错误/确定"},
        {"no brace at all", false, "提示/数据错误/确定"},
        {"", false, "提示/数据错误/确定"},
        {R"({"status":0,})", false, "提示/数据错误./确定"},
        {R"({"a":1}{"b":2})", false, "提示/数据错误./确定"},
        {R"({not json})", false, "提示/数据错误./确定"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        // Clears earlier alerts so alertMessages shows only this case.
        AlertService::instance().closeAllForTesting();
        const auto result = HTTPRequest::TestDic(QString::fromUtf8(c.answer));
        EXPECT_EQ(result.has_value(), c.returned);
        EXPECT_EQ(alertMessages(), c.alert.isEmpty() ? QStringList() : QStringList{c.alert});
    }
    const auto kept = HTTPRequest::TestDic(R"(xx{"status":"2","msg":"x"})");
    ASSERT_TRUE(kept.has_value());
    // Leading text is skipped and a string status is kept as a string.
    EXPECT_EQ(kept->value("status").toString(), "2");
}

TEST_F(HTTPRequestTest, GetStringAndError)
{
    EXPECT_EQ(HTTPRequest::getString("abc{\"a\":1}"), "{\"a\":1}");
    EXPECT_EQ(HTTPRequest::getString("{x"), "{x");
    // getString returns from the first '{' to the end, even when unclosed; with no brace it
    // returns an empty string.
    EXPECT_TRUE(HTTPRequest::getString("none").isEmpty());

    HTTPRequest::error(QUrl("http://127.0.0.1:1/index.php/Manage/insert"), "Connection refused");
    EXPECT_TRUE(logged("http://127.0.0.1:1/index.php/Manage/insert"));
    EXPECT_TRUE(logged("Connection refused"));
    EXPECT_EQ(alertMessages(), QStringList{"提示/请检查网络连接/确定"});
}

} // namespace
