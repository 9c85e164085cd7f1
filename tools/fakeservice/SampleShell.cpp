/*
 * Serves the shell's login, home, location, password, feedback and profile answers from a fixed
 * table of three sample accounts, kept in one ShellState for the life of the service. Login finds
 * an account by its name and compares the stored password digest, while the other account handlers
 * find it by the id sent as mid. A password change replaces the stored digest, so later logins
 * need the new one. Handlers that touch accounts lock the state's mutex; the location and feedback
 * answers keep no state.
 */
#include "fakeservice/FakeService.h"
#include "fakeservice/SampleJson.h"

#include <memory>
#include <mutex>

// Sample answers of the shell: login, home hub, location report, password
// change, feedback and profile.
//
// Sample accounts (password "123456" for each):
//   zhangwei   "type" 2, every right: every module tile opens
//   lina       "type" 0 (estate office): repair and chat are refused
//   wangqiang  "type" 1 with "rule_msg", "rule_erweima" and "rule_member" off
namespace fake {

namespace {

struct Account
{
    std::string account;
    std::string passwordMd5;
    std::string id;
    int type;
    std::string name;
    std::string job;
    std::string phone;
    std::string picurl;
    std::string smsaccount;
    // Each entry is 1 or 0, and loginAnswer sends it under the rule name at the same index.
    int rules[7]; // sign, check, repair, msg, inform, erweima, member
};

// MD5 of "123456"; the app sends the digest, never the password.
const char *const kDigest123456 = "e10adc3949ba59abbe56e057f20f883e";
// The login, home and profile answers send this as ename.
const char *const kEstateName = "阳光花园";

struct ShellState
{
    std::mutex mutex;
    std::vector<Account> accounts{
        {"zhangwei",
         kDigest123456,
         "101",
         2,
         "张伟",
         "保安队长",
         "13812345678",
         "Uploads/staff/zhangwei.png",
         "120",
         {1, 1, 1, 1, 1, 1, 1}},
        {"lina",
         kDigest123456,
         "102",
         0,
         "李娜",
         "客服主管",
         "13987654321",
         "Uploads/staff/lina.png",
         "0",
         {1, 1, 0, 0, 1, 1, 1}},
        {"wangqiang",
         kDigest123456,
         "103",
         1,
         "王强",
         "维修工",
         "18611112222",
         "Uploads/staff/wangqiang.png",
         "35",
         {1, 1, 1, 0, 1, 0, 0}},
    };

    // Returns the first account with that name, or null; the pointer is const because login only
    // reads it.
    const Account *byAccount(const std::string &account)
    {
        for (const auto &a : accounts)
            if (a.account == account)
                return &a;
        return nullptr;
    }
    // Returns the first account with that id, or null; the pointer is mutable so the password
    // change can write through it.
    Account *byId(const std::string &id)
    {
        for (auto &a : accounts)
            if (a.id == id)
                return &a;
        return nullptr;
    }
};

std::string loginAnswer(const Account &a)
{
    static const char *const ruleNames[7] = {"rule_sign",   "rule_check",   "rule_repair", "rule_msg",
                                             "rule_inform", "rule_erweima", "rule_member"};
    std::string rules;
    for (int i = 0; i < 7; ++i)
        rules += std::string(",\"") + ruleNames[i] + "\":" + std::to_string(a.rules[i]);
    // Estate-office accounts carry "estate_id" as well; "eid" is a number for one account, as the server mixes them.
    const std::string estate = a.type == 0 ? ",\"estate_id\":\"8\"" : "";
    // eid is a bare number for type 1 accounts and a quoted string otherwise; the rule fields
    // follow the account fields inside manage.
    return "{\"status\":0,\"msg\":\"登录成功\",\"type\":" + std::to_string(a.type) + ",\"manage\":{\"id\":\"" + a.id +
           "\",\"eid\":" + (a.type == 1 ? "8" : "\"8\"") + estate + ",\"account\":\"" + a.account + "\",\"name\":\"" +
           a.name + "\",\"ename\":\"" + kEstateName + "\",\"smsaccount\":\"" + a.smsaccount + "\",\"picurl\":\"" +
           a.picurl + "\"" + rules + "}}";
}

} // namespace

void loadShellSamples(FakeService &service)
{
    auto state = std::make_shared<ShellState>();

    service.handle("index.php/Home/Managenew/login", [state](const RecordedRequest &r) {
        std::lock_guard<std::mutex> lock(state->mutex);
        const Account *a = state->byAccount(r.field("account"));
        // An unknown account and a wrong digest get the same answer.
        if (!a || a->passwordMd5 != r.field("password"))
            return json(R"({"status":1,"msg":"账号或密码错误"})");
        return json(loginAnswer(*a));
    });

    service.handle("index.php/Home/Property/index", [state](const RecordedRequest &r) {
        std::lock_guard<std::mutex> lock(state->mutex);
        const Account *a = state->byId(r.field("mid"));
        if (!a)
            return json(R"({"status":1,"msg":"用户不存在"})");
        // Only account 101 has pending counts; the other accounts get zeros.
        const std::string counts =
            a->id == "101" ? R"("repair_count":"3","talkback_count":2)" : R"("repair_count":"0","talkback_count":0)";
        return json("{\"status\":0,\"msg\":\"\",\"minfo\":{\"picurl\":\"" + a->picurl + "\",\"job\":\"" + a->job +
                    "\",\"name\":\"" + a->name + "\",\"account\":\"" + a->account + "\",\"ename\":\"" + kEstateName +
                    "\",\"eid\":\"8\"}," + counts + "}");
    });

    service.handle("index.php/Home/Managenew/change_user_coordinate", [](const RecordedRequest &r) {
        // This answer reads no account state: any non-empty mid, lat and lng succeed, and both
        // answers carry a time_interval of 300.
        if (r.field("mid").empty() || r.field("lat").empty() || r.field("lng").empty())
            return json(R"({"code":401,"message":"参数错误","data":null,"time_interval":300})");
        return json(R"({"code":200,"message":"更新成功","data":null,"time_interval":300})");
    });

    service.handle("index.php/Home/Managenew/updatepwd", [state](const RecordedRequest &r) {
        std::lock_guard<std::mutex> lock(state->mutex);
        Account *a = state->byId(r.field("mid"));
        // The account name sent must belong to the mid, and this is checked before the old digest.
        if (!a || a->account != r.field("account"))
            return json(R"({"status":1,"msg":"用户不存在"})");
        if (a->passwordMd5 != r.field("oldpassword"))
            return json(R"({"status":1,"msg":"原密码错误"})");
        // Only the length is checked, and a 32-character value is stored as it is given.
        if (r.field("password").size() != 32)
            return json(R"({"status":1,"msg":"新密码格式错误"})");
        a->passwordMd5 = r.field("password");
        return json(R"({"status":0,"msg":"修改成功"})");
    });

    service.handle("index.php/Home/Managenew/face", [](const RecordedRequest &r) {
        // Only empty content is refused, and the feedback is not kept.
        if (r.field("content").empty())
            return json(R"({"status":1,"msg":"反馈内容不能为空"})");
        return json(R"({"status":0,"msg":"感谢您的反馈"})");
    });

    service.handle("index.php/Home/Managenew/userinfo", [state](const RecordedRequest &r) {
        std::lock_guard<std::mutex> lock(state->mutex);
        const Account *a = state->byId(r.field("mid"));
        if (!a)
            return json(R"({"status":1,"msg":"获取个人资料失败"})");
        // One account has no job on file, as happens with new staff.
        const std::string job = a->id == "102" ? "null" : "\"" + a->job + "\"";
        return json("{\"status\":0,\"msg\":\"\",\"info\":{\"name\":\"" + a->name + "\",\"phone\":\"" + a->phone +
                    "\",\"job\":" + job + ",\"ename\":\"" + kEstateName + "\",\"picurl\":\"" + a->picurl + "\"}}");
    });
}

} // namespace fake
