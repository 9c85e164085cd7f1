/*
 * Tests LoginRecord readers against a login record kept under "userInfo" in
 * UserDefaults::standard(). The fixture's store writes a JSON object there, and TearDown removes
 * it. Every reader takes fields from whatever record is stored at the moment of the call.
 */
#include "core/LoginRecord.h"
#include "device/UserDefaults.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

class LoginRecordTest : public ::testing::Test
{
protected:
    // UserDefaults::standard() is shared across tests, so the record is removed after each test
    // and cannot leak into the next one.
    void TearDown() override { UserDefaults::standard().removeObjectForKey("userInfo"); }
    void store(const char *json)
    {
        UserDefaults::standard().setObject(QJsonDocument::fromJson(json).object(), "userInfo");
    }
};

TEST_F(LoginRecordTest, NoRecordReadsAsEmpty)
{
    // With nothing stored, hasRecord is false, numeric readers give 0 and text readers give "".
    UserDefaults::standard().removeObjectForKey("userInfo");
    EXPECT_FALSE(LoginRecord::hasRecord());
    EXPECT_EQ(LoginRecord::type(), 0);
    EXPECT_EQ(LoginRecord::manageId(), "");
    EXPECT_EQ(LoginRecord::rule("rule_sign"), 0);
}

TEST_F(LoginRecordTest, ReadsNumbersAndTextsAlike)
{
    // Numbers and numeric texts are both accepted: type "1" reads as 1, id 101 as "101", and the
    // rule flags 1 and "1" both as 1.
    store(R"({"status":0,"type":"1","manage":{"id":101,"eid":8,"estate_id":null,"account":"zhangwei",
              "name":"张伟","ename":"阳光花园","smsaccount":"0","picurl":"Uploads/staff/zhangwei.png",
              "rule_sign":1,"rule_check":"1","rule_repair":0,"rule_msg":"0"}})");
    EXPECT_TRUE(LoginRecord::hasRecord());
    EXPECT_EQ(LoginRecord::type(), 1);
    EXPECT_EQ(LoginRecord::typeText(), "1");
    EXPECT_EQ(LoginRecord::manageId(), "101");
    EXPECT_EQ(LoginRecord::eid(), "8");
    // A null estate_id counts as absent: hasEstateId is false and estateId is "".
    EXPECT_FALSE(LoginRecord::hasEstateId());
    EXPECT_EQ(LoginRecord::estateId(), "");
    EXPECT_EQ(LoginRecord::account(), "zhangwei");
    EXPECT_EQ(LoginRecord::name(), "张伟");
    EXPECT_EQ(LoginRecord::ename(), "阳光花园");
    EXPECT_EQ(LoginRecord::smsaccount(), "0");
    EXPECT_EQ(LoginRecord::picurl(), "Uploads/staff/zhangwei.png");
    const struct
    {
        const char *flag;
        int value;
    } rules[] = {{"rule_sign", 1}, {"rule_check", 1}, {"rule_repair", 0}, {"rule_msg", 0}, {"rule_member", 0}};
    for (const auto &r : rules)
        EXPECT_EQ(LoginRecord::rule(r.flag), r.value) << r.flag;
}

TEST_F(LoginRecordTest, EveryReadSeesTheCurrentRecord)
{
    store(R"({"type":0,"manage":{"id":"7","estate_id":"3"}})");
    EXPECT_EQ(LoginRecord::manageId(), "7");
    EXPECT_TRUE(LoginRecord::hasEstateId());
    EXPECT_EQ(LoginRecord::typeText(), "0");
    // The second store replaces the whole record, and the next reads see the new values without
    // any reload step.
    store(R"({"type":2,"manage":{"id":"8"}})");
    EXPECT_EQ(LoginRecord::manageId(), "8");
    EXPECT_EQ(LoginRecord::type(), 2);
    UserDefaults::standard().removeObjectForKey("userInfo");
    EXPECT_FALSE(LoginRecord::hasRecord());
    EXPECT_EQ(LoginRecord::manageId(), "");
}

} // namespace
