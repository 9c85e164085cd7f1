/*
 * Serves the sample patrol-history endpoints without storing anything. Each answer is computed
 * from the current Shanghai day, the points from samplePatrolPoints, and recordAt, which gives the
 * fixed shape of the record i days back. The calendar marks each past day of a month with
 * dayState, the record list pages through one point's 14 records, and the detail turns a date back
 * into its record number. All three therefore agree on which record a day holds until the date
 * turns.
 */
#include "fakeservice/FakeService.h"
#include "fakeservice/SampleJson.h"
#include "fakeservice/SamplePatrol.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

// Sample answers of the patrol history: the month calendar ("checkHistory"),
// a point's records ("recordHistory") and one record ("recordDetail").
//
// Every sample point and device has kRecords records, one a day going back
// from today (in Asia/Shanghai), 6 to a page. Record i (0 = today) has a
// fixed shape, so that the list and the details show every result, review
// state, photo count and position, with a few long texts.
namespace fake {

void loadPatrolHistorySamples(FakeService &service);

namespace {

constexpr long kShanghaiOffset = 8 * 3600;
constexpr int kRecords = 14;
constexpr int kPageSize = 6;

long today()
{
    return (static_cast<long>(std::time(nullptr)) + kShanghaiOffset) / 86400;
}

// Days since 1970 of a civil date, and back.
long daysFromCivil(int y, int m, int d)
{
    // Uses the same day numbering as dayNumber in the patrol samples, with 1970-01-01 as day 0, so
    // plan ids built here share its day numbers.
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(long z, int &y, int &m, int &d)
{
    // Inverse of daysFromCivil. It moves day 0 to 0000-03-01, splits the result into 400-year
    // eras, then recovers the year, the March-based month and the day. Traced for 0: era 4, doe
    // 135080, yoe 369, doy 306, mp 10, giving day 1, month 1 and year 369 + 1600 + 1 = 1970.
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(yoe + era * 400 + (m <= 2 ? 1 : 0));
}

std::string dayText(long day)
{
    int y = 0, m = 0, d = 0;
    civilFromDays(day, y, m, d);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
    return buf;
}

bool parseDay(const std::string &text, long &day)
{
    int y = 0, m = 0, d = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3 || m < 1 || m > 12 || d < 1 || d > 31)
        return false;
    day = daysFromCivil(y, m, d);
    return true;
}

const SamplePatrolPoint *findPoint(const std::string &id)
{
    for (const SamplePatrolPoint &p : samplePatrolPoints())
        if (p.id == id)
            return &p;
    return nullptr;
}

const char *addressOf(const SamplePatrolPoint &p)
{
    if (p.id == "203")
        return "阳光花园东区地下车库B1层入口坡道旁，靠近3号电梯厅与消防通道的交叉口";
    return p.kind == 2 ? "阳光花园" : "阳光花园设备区";
}

// Shape of one history record. status is the check result (0, 1 or 2); verify is the review value
// sent as is; verified decides whether a review time is sent; photos is how many of img1 to img3
// are filled; position decides whether real coordinates are sent.
struct Record
{
    int status;
    int verify;
    bool verified; // has a review time
    int photos;
    bool position;
    const char *content;
    const char *mark;
};

const char *const kLongProblem =
    "地下车库B1层东侧消防通道被两辆电动车和一堆装修垃圾堵住，通道门无法完全打开；"
    "应急照明有两盏不亮，墙上的疏散指示牌松动。已电话通知物业客服，请尽快安排清理并更换灯具。";

// The shape of record i: every result, review state and photo count comes up.
Record recordAt(int i)
{
    // Records 0-5 and 7-9 are fixed; records 6 and 10-13 use the default. Record 6 thus has result
    // 1, no photo and a position, and record 11 has result 0, one photo and no position.
    switch (i) {
    case 0:
        return {0, 0, false, 2, true, "", ""};
    case 1:
        return {1, 0, false, 3, true, kLongProblem, ""};
    case 2:
        return {2, 0, false, 1, false, kLongProblem, ""};
    case 3:
        return {0, 0, false, 0, false, "", ""};
    case 4:
        return {1, 0, false, 0, true, "", ""};
    case 5:
        return {2, 1, true, 3, false, "巡更点二维码标签被雨水泡坏，无法扫描。", ""};
    case 7:
        return {2,
                -1,
                true,
                2,
                false,
                "门禁故障，无法进入配电房。",
                "照片不清楚，无法确认门禁故障。请重新拍摄门禁面板和报错灯，并注明报修单号后再次上报。"};
    case 8:
        return {2, 1, false, 0, false, "车库积水，无法到达检查点。", ""};
    case 9:
        return {2, 7, true, 1, true, "临时施工围挡，检查点被封闭。", ""};
    default:
        return {i % 3 == 0 ? 1 : 0, 0, false, i % 2, i % 2 == 0, "消防栓箱门未关闭。", ""};
    }
}

long ctimeOf(int i)
{
    const long day = today() - i;
    // Record 1 is at 21:05; the others are at 8 + i%10 hours, so records 0 and 10 both fall at
    // 08:05 and record 13 at 11:05, each i days before today.
    const int hour = i == 1 ? 21 : 8 + i % 10;
    return day * 86400 - kShanghaiOffset + hour * 3600 + 5 * 60;
}

std::string planIdOf(const SamplePatrolPoint &p, int i)
{
    // Kind, day number and "00": the same form as the plan id of that day's task 0 in the patrol
    // samples.
    return std::to_string(p.kind) + std::to_string(today() - i) + "00";
}

std::string pointInfo(const SamplePatrolPoint &p)
{
    return "{\"labelID\":" + quoted(p.label) + ",\"name\":" + quoted(p.name) + ",\"address\":" + quoted(addressOf(p)) +
           "}";
}

std::string recordDetailJson(const SamplePatrolPoint &p, int i)
{
    const Record r = recordAt(i);
    static const char *const images[] = {"Uploads/record/building.png", "Uploads/record/extinguisher.png",
                                         "Uploads/record/leak.png"};
    std::string check = "{\"status\":\"" + std::to_string(r.status) + "\",\"content\":" + quoted(r.content);
    for (int k = 0; k < 3; ++k)
        check += ",\"img" + std::to_string(k + 1) + "\":" + quoted(k < r.photos ? images[k] : "");
    check += ",\"ctime\":\"" + std::to_string(ctimeOf(i)) + "\",\"verify\":\"" + std::to_string(r.verify) + "\"";
    // A reviewed record shows a review time three hours after its check. The reviewer name depends
    // on verify instead, so record 8 names a reviewer but has no review time.
    check += ",\"verify_time\":" + quoted(r.verified ? std::to_string(ctimeOf(i) + 3 * 3600) : "");
    check += ",\"mark\":" + quoted(r.mark) + ",\"verify_man\":" + quoted(r.verify != 0 ? "刘经理" : "");
    check += std::string(",\"lng\":") + (r.position ? "\"114.058512\"" : "\"0\"") +
             ",\"lat\":" + (r.position ? "\"22.543099\"" : "\"0\"") + "}";
    return "{\"status\":0,\"msg\":\"\",\"recordDetail\":{\"pointinfo\":" + pointInfo(p) +
           ",\"userinfo\":{\"name\":\"张伟\",\"job\":\"保安队长\"},\"checkinfo\":" + check + "}}";
}

// The outcome of a day for the calendar: -1, 1, 2, 0 or none.
const char *dayState(long day)
{
    // Future days are left out, and today is always "2". Earlier days cycle by day number modulo
    // 9: remainder 2 gives "-1", 7 gives "0", 5 is left out and the rest give "1". For example,
    // day 19802 gives "-1".
    const long offset = today() - day;
    if (offset < 0)
        return nullptr;
    if (offset == 0)
        return "2";
    switch (day % 9) {
    case 2:
        return "-1";
    case 5:
        return nullptr;
    case 7:
        return "0";
    default:
        return "1";
    }
}

} // namespace

void loadPatrolHistorySamples(FakeService &service)
{
    service.handle("index.php/Home/Guardtour/checkHistory", [](const RecordedRequest &r) {
        int y = 0, m = 0;
        char tail = 0;
        const std::string type = r.field("type");
        if ((type != "1" && type != "2") || std::sscanf(r.field("date").c_str(), "%4d-%2d%c", &y, &m, &tail) != 2 ||
            m < 1 || m > 12)
            return json(R"({"status":1,"msg":"参数错误","history":null})");
        // Nothing was recorded before the estate joined.
        if (y < 2015)
            return json(R"({"status":401,"msg":"暂无记录","history":null})");
        const long first = daysFromCivil(y, m, 1);
        // The month ends at the first day of the next month, and December rolls over into January
        // of the next year, so "2024-02" covers 29 days.
        const long next = m == 12 ? daysFromCivil(y + 1, 1, 1) : daysFromCivil(y, m + 1, 1);
        std::string history;
        for (long day = first; day < next; ++day) {
            const char *state = dayState(day);
            if (!state)
                continue;
            if (!history.empty())
                history += ',';
            history += quoted(dayText(day)) + ":" + state;
        }
        return json("{\"status\":0,\"msg\":\"\",\"history\":{" + history + "}}");
    });

    service.handle("index.php/Home/Guardtour/recordHistory", [](const RecordedRequest &r) {
        const SamplePatrolPoint *p = findPoint(r.field("point_id"));
        const std::string pageText = r.field("page");
        char *end = nullptr;
        const long page = std::strtol(pageText.c_str(), &end, 10);
        if (!p || pageText.empty() || !end || *end != '\0' || page < 0)
            return json(R"({"status":1,"msg":"暂无记录","recordHistory":null})");
        // With 14 records and pages of 6, page 2 holds records 12 and 13, and page 3 would start
        // at 18, so it gets 401. An unknown point or a bad page has already been answered with
        // status 1.
        if (page * kPageSize >= kRecords)
            return json(R"({"status":401,"msg":"暂无更多数据","recordHistory":null})");
        std::string list;
        for (long i = page * kPageSize; i < kRecords && i < (page + 1) * kPageSize; ++i) {
            if (!list.empty())
                list += ',';
            const int n = int(i);
            list += "{\"mid\":\"101\",\"point_id\":" + quoted(p->id) + ",\"plan_id\":" + quoted(planIdOf(*p, n)) +
                    ",\"status\":\"" + std::to_string(recordAt(n).status) + "\",\"ctime\":\"" +
                    std::to_string(ctimeOf(n)) +
                    "\",\"name\":\"张伟\",\"username\":" + quoted(n % 2 == 0 ? "老张" : "") + "}";
        }
        return json("{\"status\":0,\"msg\":\"\",\"recordHistory\":{\"pointinfo\":" + pointInfo(*p) + ",\"list\":[" +
                    list + "]}}");
    });

    service.handle("index.php/Home/Guardtour/recordDetail", [](const RecordedRequest &r) {
        const SamplePatrolPoint *p = findPoint(r.field("point_id"));
        long day = 0;
        if (!p || !parseDay(r.field("date"), day))
            return json(R"({"status":1,"msg":"记录不存在","recordDetail":null})");
        const long back = today() - day;
        // A day outside the sample records shows the record of today's shape.
        const int i = back >= 0 && back < kRecords ? int(back) : 0;
        return json(recordDetailJson(*p, i));
    });
}

} // namespace fake
