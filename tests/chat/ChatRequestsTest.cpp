/*
 * Tests how ChatHistoryRequest::read and ChatListRequest::read judge a server answer. Each takes
 * an optional JSON object, nullopt standing for no answer at all, and reports what may be imported
 * and what the user is told.
 */
#include "support/TestSupport.h"

#include "chat/ChatHistoryRequest.h"
#include "chat/ChatListRequest.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// A null pointer is no answer. Any other text is parsed and its top-level object is used.
std::optional<QJsonObject> answer(const char *json)
{
    if (!json)
        return std::nullopt;
    return QJsonDocument::fromJson(json).object();
}

TEST(ChatHistoryAnswer, AcceptedMessagesAndWhatTheOpeningSays)
{
    // Status 0, "0" or absent is accepted, and a volist that is not an array counts as zero
    // messages. Any other status is refused. msg becomes the alert, a number as its digits, while
    // a missing msg or missing answer gives an empty alert and 401 gives none.
    const struct
    {
        const char *json;
        int messages;      // -1: not accepted, nothing to import
        const char *alert; // nullptr: nothing said
    } cases[] = {
        {R"({"status":0,"volist":[{"id":"1"},{"id":"2"}]})", 2, nullptr},
        {R"({"status":"0","volist":[{"id":"1"}]})", 1, nullptr},
        // The common answer form: no status is success.
        {R"({"volist":[{"id":"1"}]})", 1, nullptr},
        // Accepted without messages: the store's newest page is shown again all the same.
        {R"({"status":0})", 0, nullptr},
        {R"({"status":0,"volist":"x"})", 0, nullptr},
        {R"({"status":0,"volist":null})", 0, nullptr},
        {R"({"status":1,"msg":"服务繁忙","volist":[{"id":"1"}]})", -1, "服务繁忙"},
        {R"({"status":401,"msg":"查询不到信息"})", -1, nullptr},
        {R"({"status":1})", -1, ""},
        {R"({"status":1,"msg":12})", -1, "12"},
        {nullptr, -1, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.json ? c.json : "no answer");
        const ChatHistoryRequest::Reading reading = ChatHistoryRequest::read(answer(c.json));
        ASSERT_EQ(reading.history.has_value(), c.messages >= 0);
        if (reading.history) {
            EXPECT_EQ(reading.history->volist.size(), c.messages);
        }
        ASSERT_EQ(reading.alert.has_value(), c.alert != nullptr);
        if (reading.alert) {
            EXPECT_EQ(*reading.alert, QString::fromUtf8(c.alert));
        }
    }
}

// Status 401, as a number or text, is refused and sets noneYet. Status 1 or no answer is refused
// without it, and a vo that is an object reads as no conversations.
TEST(ChatListAnswer, ConversationsOnlyFromAnAcceptedAnswer)
{
    const struct
    {
        const char *json;
        int conversations; // -1: none read, the cards stay
        bool noneYet;
    } cases[] = {
        {R"({"status":0,"vo":[{"mid":"1"},{"mid":"2"}]})", 2, false},
        {R"({"vo":[{"mid":"1"}]})", 1, false},
        {R"({"status":0,"vo":{"mid":"1"}})", 0, false},
        {R"({"status":0})", 0, false},
        {R"({"status":401,"vo":[{"mid":"1"}]})", -1, true},
        {R"({"status":"401"})", -1, true},
        {R"({"status":1,"vo":[{"mid":"1"}]})", -1, false},
        {nullptr, -1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.json ? c.json : "no answer");
        const ChatListRequest::Reading reading = ChatListRequest::read(answer(c.json));
        ASSERT_EQ(reading.conversations.has_value(), c.conversations >= 0);
        if (reading.conversations) {
            EXPECT_EQ(reading.conversations->size(), c.conversations);
        }
        EXPECT_EQ(reading.noneYet, c.noneYet);
    }
}

}
