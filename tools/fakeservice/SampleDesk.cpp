/*
 * Serves the community desk's sample endpoints: notice publishing, visitor-code checks and the
 * owners' directory. loadDeskSamples registers three handlers. The notice and code handlers choose
 * a fixed JSON reply from the request's fields. The directory text is built once by
 * sampleDirectoryAnswer, which calls member for each owner, and is then sent unchanged.
 * sampleVisitorCodes lists the codes the testQRcode handler answers, so the two must change
 * together.
 */
#include "fakeservice/SampleDesk.h"

#include "fakeservice/FakeService.h"
#include "fakeservice/SampleJson.h"

#include <cstdio>
#include <memory>

// Sample answers of the community desk: notices, visitor codes and the owners'
// directory. See README.md, "Community desk".
namespace fake {

namespace {

const char *const kSurnames[] = {"王", "李", "张", "刘", "陈", "杨", "赵", "黄", "周", "吴", "徐", "孙", "胡", "朱"};
const char *const kGiven[] = {"先生", "女士", "建国", "秀英", "伟", "芳", "海峰", "丽娟", "志强", "晓燕", "阿姨"};
// Mobile prefixes the app's check accepts (13x, 14x, 15x but not 154, 18x).
const char *const kPrefixes[] = {"139", "138", "186", "135", "150", "187", "147", "158"};

template <class T, std::size_t N>
constexpr std::size_t countOf(const T (&)[N])
{
    return N;
}

// Builds one owner's JSON object from building and index alone, so the directory is the same on
// every run. For building 2, index 3, the digit halves are 2*37+11 = 85 and 3*113+2 = 341, giving
// "00850341" after kPrefixes[5]; the address is unit 2, room 2*100+3+1 = 204; the name joins
// kSurnames[17 % 14 = 3] and kGiven[11 % 11 = 0].
std::string member(int building, int index, int owners)
{
    char digits[16];
    // Each half is taken modulo 10000, so it fills exactly four digits for the non-negative inputs
    // used here, and the 16-byte buffer holds all eight digits plus the terminator.
    std::snprintf(digits, sizeof digits, "%04d%04d", (building * 37 + 11) % 10000, (index * 113 + building) % 10000);
    std::string userid = quoted(std::string(kPrefixes[std::size_t(building + index) % countOf(kPrefixes)]) + digits);
    const int floor = index / 2 + 1;
    std::string address = quoted(std::to_string(index % 2 + 1) + "单元" + std::to_string(floor * 100 + index % 4 + 1));
    std::string nickname = quoted(std::string(kSurnames[std::size_t(building * 7 + index) % countOf(kSurnames)]) +
                                  kGiven[std::size_t(index * 3 + building) % countOf(kGiven)]);
    // Owners 0, 5, 10 and so on get a picture, with or without a leading slash depending on
    // whether the building number is odd or even; owner 3 gets the short path, and the rest get an
    // empty string.
    std::string face = "\"\"";
    if (index % 5 == 0)
        face = building % 2 ? "\"Uploads/residents/wang.png\"" : "\"/Uploads/residents/chen.png\"";
    else if (index == 3)
        face = "\"a.pn\""; // shorter than an image path: the placeholder shows
    // The odd ones the server sends now and then.
    if (building == 1 && index == owners - 1)
        userid = "\"\""; // no telephone number: never found, never called
    // This position is counted from the end of the building: with 12 owners it is owner 10, and
    // with fewer than 2 owners it matches nobody.
    if (building == 2 && index == owners - 2)
        userid = "\"021-62345678\""; // a landline: not a mobile number
    if (building == 3 && index == 1)
        nickname = "null";
    if (building == 4 && index == 2) {
        userid = "13600001111"; // numbers as JSON numbers
        address = "1203";
    }
    return "{\"userid\":" + userid + ",\"address\":" + address + ",\"nickname\":" + nickname +
           ",\"m_comface\":" + face + "}";
}

} // namespace

const std::vector<SampleVisitorCode> &sampleVisitorCodes()
{
    // Built once on first call. Its codes match the branches of the testQRcode handler below,
    // which answers each of them.
    static const std::vector<SampleVisitorCode> codes{
        {"135790", "verified: 陈女士, 3栋502, 13912345678"},
        {"246802", "verified: 王阿姨, 5栋1201 (as JSON numbers), no telephone number"},
        {"086420", "verified: 赵师傅, A座302, a number that is no telephone number"},
        {"111111", "refused: status 1, 验证码已过期"},
        {"222222", "an answer without status (not a verified visitor)"},
    };
    return codes;
}

std::string sampleDirectoryAnswer(int buildings, int owners)
{
    std::string out = "{\"status\":0,\"msg\":\"\",\"volist\":[";
    for (int b = 0; b < buildings; ++b) {
        if (b)
            out += ',';
        // The first building holds the owners without a building.
        const std::string balcony = b == 0 ? "" : std::to_string(b) + "栋";
        out += "{\"balcony\":" + quoted(balcony) + ",\"list\":[";
        for (int i = 0; i < owners; ++i) {
            if (i)
                out += ',';
            out += member(b, i, owners);
        }
        out += "]}";
    }
    return out + "]}";
}

void loadDeskSamples(FakeService &service)
{
    // Each notice is kept in the service's request log; the answer depends on
    // markers in the title so that every refusal can be walked by hand.
    service.handle("index.php/Manage/insert", [](const RecordedRequest &r) {
        // Refusals are checked in a fixed order: a missing uid or title, then the #404, #405 and
        // #406 markers, then "#坏", which returns a bare JSON array instead of an object, and only
        // then the SMS and picture checks. A title with several markers gets the first one that
        // matches.
        const std::string title = r.field("title");
        if (r.field("uid").empty() || title.empty())
            return json(R"({"status":1,"msg":"参数错误"})");
        if (title.find("#404") != std::string::npos)
            return json(R"({"status":404,"msg":"短信余额不足"})");
        if (title.find("#405") != std::string::npos)
            return json(R"({"status":405,"msg":"会话超时"})");
        if (title.find("#406") != std::string::npos)
            return json(R"({"status":406,"msg":"发送出错"})");
        if (title.find("#坏") != std::string::npos)
            return json("[]");
        if (r.field("option") == "sms" && (r.field("smsContent").empty() || r.field("hdsmsCount").empty()))
            return json(R"({"status":1,"msg":"短信参数错误"})");
        for (const RecordedFile &file : r.files) {
            // An upload under "picture" must start with the 8-byte PNG signature; a shorter file,
            // including an empty one, compares unequal and is refused. Files under other field
            // names are not checked.
            if (file.field == "picture" && file.content.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0)
                return json(R"({"status":1,"msg":"图片格式错误"})");
        }
        return json(R"({"status":0,"msg":"发布成功"})");
    });

    service.handle("index.php/System/testQRcode", [](const RecordedRequest &r) {
        const std::string code = r.field("code");
        if (code == "135790")
            return json(R"({"status":0,"msg":"验证成功","balcony":"3","address":"502","userid":"13912345678",)"
                        R"("name":"陈女士"})");
        if (code == "246802")
            return json(R"({"status":0,"msg":"验证成功","balcony":5,"address":1201,"userid":"","name":"王阿姨"})");
        if (code == "086420")
            return json(R"({"status":0,"msg":"验证成功","balcony":"A座","address":"302",)"
                        R"("userid":"400-800 转 6","name":"赵师傅"})");
        if (code == "111111")
            return json(R"({"status":1,"msg":"验证码已过期"})");
        if (code == "222222")
            return json(R"({"msg":"ok","balcony":"9","address":"901","userid":"13900000000","name":"无名"})");
        return json(R"({"status":1,"msg":"验证码无效"})");
    });

    // Built once here (7 buildings of 12 owners) and shared with the handler through the pointer.
    // The eid value is only checked for being empty.
    auto directory = std::make_shared<std::string>(sampleDirectoryAnswer(7, 12));
    service.handle("index.php/Manage/getmember", [directory](const RecordedRequest &r) {
        if (r.field("eid").empty())
            return json(R"({"status":1,"msg":"参数错误"})");
        return json(*directory);
    });
}

} // namespace fake
