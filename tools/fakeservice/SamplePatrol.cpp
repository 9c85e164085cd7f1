/*
 * Serves the sample patrol and inspection endpoints from one shared PatrolState. Tasks are never
 * stored: tasks() rebuilds a day's list from fixed state tables on each call, relative to today in
 * Shanghai time, and findTask rebuilds a plan id's day to find the task again. A point's state
 * combines its task's fixed states with any report kept in the reported map, so missionList,
 * missionDetail and report all see the same changes. Every handler that uses that map holds the
 * state's mutex.
 */
#include "fakeservice/SamplePatrol.h"

#include "fakeservice/FakeService.h"
#include "fakeservice/SampleJson.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>

// Sample answers of guard patrol (kind 2) and device inspection (kind 1).
//
// Today (in Asia/Shanghai) has 14 patrol and 8 inspection tasks, more than
// one page of 6, in every task state, one with a long route name; other days
// within a week have a few tasks (past days done, coming days not started),
// days further away none. Each task has six points (patrol) or devices
// (inspection) whose states follow the task's; a report changes its point's
// state, so the point list shows the check when it reloads.
namespace fake {

namespace {

constexpr long kShanghaiOffset = 8 * 3600;

// Days since 1970-01-01 of "yyyy-MM-dd"; false when it is no such date.
bool dayNumber(const std::string &text, long &day)
{
    int y = 0, m = 0, d = 0;
    char tail = 0;
    // The trailing %c turns any text after the day into a fourth conversion, so such input is
    // refused. Single-digit months and days such as "2024-3-5" still parse.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3 || m < 1 || m > 12 || d < 1 || d > 31)
        return false;
    // Days from civil (proleptic Gregorian).
    y -= m <= 2;
    // Years are counted from March so the leap day comes last, and are split into 400-year eras of
    // 146097 days. Worked example: 1970-01-01 becomes year 1969, era 4, yoe 369, doy 306, doe
    // 135080, and 4*146097 + 135080 - 719468 = 0.
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    day = era * 146097 + doe - 719468;
    return true;
}

long today()
{
    // Adding eight hours before dividing makes the day turn at Shanghai midnight rather than UTC
    // midnight.
    return (static_cast<long>(std::time(nullptr)) + kShanghaiOffset) / 86400;
}

// "HH:00".
std::string hourText(int hour)
{
    std::string text = std::to_string(hour) + ":00";
    if (hour < 10)
        text.insert(text.begin(), '0');
    return text;
}

// Seconds since 1970 of a clock time on a day, in Asia/Shanghai.
long moment(long day, int hour, int minute)
{
    // Inverse of today(): local midnight of the day minus the offset, plus the clock time. For
    // example, moment(day, 8, 0) is 00:00 UTC of that same day number.
    return day * 86400 - kShanghaiOffset + hour * 3600 + minute * 60;
}

struct Route
{
    const char *id;
    const char *name;
    int startHour;
};

// Tasks take routes in turn by task number modulo the route count. Today's 14 patrol tasks
// therefore use each of the 7 routes twice, and the 8 inspection tasks use each of the 4 routes
// twice.
const Route kPatrolRoutes[] = {
    {"L201", "北门岗", 6},   {"L202", "1-3号楼", 7}, {"L203", "东区地下车库及南门沿线环形巡逻路线", 8},
    {"L204", "中心花园", 9}, {"L205", "西区", 10},   {"L206", "会所泳池", 11},
    {"L207", "4-6号楼", 13},
};
const Route kInspectionRoutes[] = {
    {"L101", "消防设备", 8},
    {"L102", "配电房", 9},
    {"L103", "电梯机房及二次供水泵房设备", 10},
    {"L104", "监控中心", 14},
};

// State of each of today's tasks by its number; the list covers every state.
const int kTodayPatrolStates[] = {2, 2, 3, 4, 2, 1, 1, 3, 0, 0, 0, 0, 0, 0};
const int kTodayInspectionStates[] = {2, 4, 3, 1, 1, 0, 0, 0};

// The points of a task in each task state: every point state shows up.
std::vector<int> pointStatesFor(int taskState)
{
    // Each list has six entries, one per point of a kind, indexed by the point's position in
    // points(). In task state 4, every point except the third is -1.
    switch (taskState) {
    case 1:
        return {1, 2, 3, 0, 0, 0};
    case 2:
        return {1, 1, 1, 1, 1, 1};
    case 3:
        return {1, 2, 1, 3, 1, 1};
    case 4:
        return {-1, -1, 1, -1, -1, -1};
    default:
        return {0, 0, 0, 0, 0, 0};
    }
}

struct Task
{
    int kind = 2;
    long day = 0;
    int number = 0; // in the day, from 0
    std::string planId;
    const Route *route = nullptr;
    int state = 0;
};

// Lives as long as the handlers that capture it, so reports and refusals persist across requests.
// The handlers below read and write these maps only while holding the mutex.
struct PatrolState
{
    std::mutex mutex;
    // plan id + "/" + point id -> {state, ctime} after a report
    std::map<std::string, std::pair<int, long>> reported;
    // Every report received, refused ones too, with its fields and files.
    std::vector<RecordedRequest> reports;
    // plan id + "/" + point id -> reports refused so far (see kRefusingPoints)
    std::map<std::string, int> refusals;

    std::vector<Task> tasks(int kind, long day) const
    {
        std::vector<Task> out;
        const long offset = day - today();
        // Only days within a week of today have tasks; any other day gives an empty list, which
        // missionList sends as an empty page 0.
        if (offset < -7 || offset > 7)
            return out;
        const bool patrol = kind == 2;
        const Route *routes = patrol ? kPatrolRoutes : kInspectionRoutes;
        const int routeCount = patrol ? int(std::size(kPatrolRoutes)) : int(std::size(kInspectionRoutes));
        std::vector<int> states;
        if (offset == 0) {
            if (patrol)
                states.assign(std::begin(kTodayPatrolStates), std::end(kTodayPatrolStates));
            else
                states.assign(std::begin(kTodayInspectionStates), std::end(kTodayInspectionStates));
        } else if (offset < 0) {
            states = {2, 3, 2, 4};
        } else {
            states = {0, 0, 0};
        }
        for (int i = 0; i < int(states.size()); ++i) {
            Task t;
            t.kind = kind;
            t.day = day;
            t.number = i;
            // For kind 2, day 19800 and task 3, the id is "2" + "19800" + "03" = "21980003". The
            // zero pad keeps the task number at two digits for the at most 14 tasks.
            t.planId = std::to_string(kind) + std::to_string(day);
            t.planId += i < 10 ? "0" : "";
            t.planId += std::to_string(i);
            t.route = &routes[i % routeCount];
            t.state = states[i];
            out.push_back(t);
        }
        return out;
    }

    bool findTask(const std::string &planId, Task &found) const
    {
        // plan id: kind, day number, two-digit task number
        if (planId.size() < 4 || (planId[0] != '1' && planId[0] != '2'))
            return false;
        const int kind = planId[0] - '0';
        // Drops the kind digit and the two task digits, so "21980003" gives the day text "19800".
        // strtol must use all of it. The task is then found by rebuilding that day's list, so an
        // id stops resolving once its day is more than 7 days away from today.
        const std::string dayText = planId.substr(1, planId.size() - 3);
        char *end = nullptr;
        const long day = std::strtol(dayText.c_str(), &end, 10);
        if (!end || *end != '\0')
            return false;
        for (const Task &t : tasks(kind, day)) {
            if (t.planId == planId) {
                found = t;
                return true;
            }
        }
        return false;
    }

    struct Point
    {
        const SamplePatrolPoint *sample;
        int state;
        long ctime;
    };

    std::vector<Point> points(const Task &task) const
    {
        std::vector<Point> out;
        const std::vector<int> states = pointStatesFor(task.state);
        int i = 0;
        for (const SamplePatrolPoint &p : samplePatrolPoints()) {
            if (p.kind != task.kind)
                continue;
            // Relies on samplePatrolPoints having exactly six points of each kind, matching the
            // six states; a seventh point of one kind would index past the list.
            Point point{&p, states[size_t(i)], 0};
            // A checked point's time is the route's start hour plus 5 + 7*i minutes, so point 5 of
            // an 08:00 route shows 08:40. Points in state 0 or -1 keep a time of 0.
            if (point.state != 0 && point.state != -1)
                point.ctime = moment(task.day, task.route->startHour, 5 + 7 * i);
            const auto it = reported.find(task.planId + "/" + p.id);
            if (it != reported.end()) {
                point.state = it->second.first;
                point.ctime = it->second.second;
            }
            out.push_back(point);
            ++i;
        }
        return out;
    }

    std::string taskJson(const Task &t) const
    {
        int checked = 0;
        for (const Point &p : points(t))
            checked += p.state >= 1 ? 1 : 0;
        long actStart = 0, actEnd = 0;
        // The first task in progress has no check time yet; the rest have theirs.
        const bool untouched = t.state == 0 || (t.state == 1 && t.number == 5 && t.kind == 2);
        if (!untouched && t.state != 4) {
            // Other started tasks get actual times from minute 2 to minute 48 of their start hour.
            actStart = moment(t.day, t.route->startHour, 2);
            actEnd = moment(t.day, t.route->startHour, 48);
        }
        const std::string start = hourText(t.route->startHour);
        const std::string end = hourText(t.route->startHour + 1);
        const size_t pointCount = points(t).size();
        // checked_count, act_start and status are sent as JSON strings, while point_count and
        // act_end are sent as bare numbers.
        return "{\"id\":" + quoted(t.planId) + ",\"line_id\":" + quoted(t.route->id) +
               ",\"line_name\":" + quoted(t.route->name) + ",\"start\":" + quoted(start) + ",\"end\":" + quoted(end) +
               ",\"point_count\":" + std::to_string(pointCount) + ",\"checked_count\":\"" + std::to_string(checked) +
               "\",\"act_start\":\"" + std::to_string(actStart) + "\",\"act_end\":" + std::to_string(actEnd) +
               ",\"status\":\"" + std::to_string(t.state) + "\"}";
    }
};

// The first report of these points in a task is refused, the next accepted,
// so that a person can walk the refusal and the second try by hand.
const char *const kRefusingPoints[] = {"205", "305"};
const char *const kRefusal = "服务器繁忙，上报未成功，请再次提交";

const char *standardFor(int kind)
{
    return kind == 2 ? "巡查门窗、照明与消防通道，确认无闲杂人员、无安全隐患。"
                     : "检查设备运行声音与温度，压力表读数在绿区，无漏水漏电。";
}

} // namespace

const std::vector<SamplePatrolPoint> &samplePatrolPoints()
{
    static const std::vector<SamplePatrolPoint> points{
        {2, "201", "XG-001", "1号楼大堂"},      {2, "202", "XG-002", "2号楼东门"},
        {2, "203", "XG-003", "地下车库B1入口"}, {2, "204", "XG-004", "中心花园凉亭"},
        {2, "205", "XG-005", "南门岗亭"},       {2, "206", "XG-006", "会所后门"},
        {1, "301", "SB-001", "1号楼消防水泵"},  {1, "302", "SB-002", "配电房变压器"},
        {1, "303", "SB-003", "2号楼客梯"},      {1, "304", "SB-004", "二次供水泵房"},
        {1, "305", "SB-005", "监控中心主机"},   {1, "306", "SB-006", "地下车库排风机"},
    };
    return points;
}

void loadPatrolSamples(FakeService &service)
{
    auto state = std::make_shared<PatrolState>();

    service.handle("index.php/Home/Guardtour/missionList", [state](const RecordedRequest &r) {
        const std::string type = r.field("type");
        long day = 0;
        if ((type != "1" && type != "2") || !dayNumber(r.field("date"), day))
            return json(R"({"status":1,"msg":"参数错误","missionList":null})");
        const std::string pageText = r.field("page");
        char *end = nullptr;
        const long page = std::strtol(pageText.c_str(), &end, 10);
        if (pageText.empty() || !end || *end != '\0' || page < 0)
            return json(R"({"status":1,"msg":"参数错误","missionList":null})");
        std::lock_guard<std::mutex> lock(state->mutex);
        const std::vector<Task> tasks = state->tasks(type == "1" ? 1 : 2, day);
        // Page 0 is always answered, even when it is empty; a later page past the end gets 401.
        // With 14 tasks and pages of 6, page 0 holds tasks 0-5, page 1 holds 6-11, page 2 holds
        // 12-13, and page 3 would start at 18, which is past 14.
        if (page > 0 && page * kSamplePatrolPageSize >= long(tasks.size()))
            return json(R"({"status":401,"msg":"暂无更多数据","missionList":null})");
        const long first = page * kSamplePatrolPageSize;
        const long last = std::min<long>(long(tasks.size()), first + kSamplePatrolPageSize);
        std::string list;
        for (long i = first; i < last; ++i) {
            if (!list.empty())
                list += ',';
            list += state->taskJson(tasks[size_t(i)]);
        }
        return json("{\"status\":0,\"msg\":\"\",\"missionList\":[" + list + "]}");
    });

    service.handle("index.php/Home/Guardtour/missionDetail", [state](const RecordedRequest &r) {
        std::lock_guard<std::mutex> lock(state->mutex);
        Task task;
        // The plan id must resolve, and its route must match line_id; a plan id sent with another
        // route's id is refused.
        if (!state->findTask(r.field("plan_id"), task) || task.route->id != r.field("line_id"))
            return json(R"({"status":1,"msg":"任务不存在"})");
        std::string list;
        int checked = 0;
        for (const PatrolState::Point &p : state->points(task)) {
            checked += p.state >= 1 ? 1 : 0;
            if (!list.empty())
                list += ',';
            list += "{\"id\":" + quoted(p.sample->id) + ",\"name\":" + quoted(p.sample->name) + ",\"status\":\"" +
                    std::to_string(p.state) + "\",\"ctime\":\"" + std::to_string(p.ctime) + "\"}";
        }
        // point_count is always "6", while check_count is counted from the points, including any
        // reported ones.
        return json("{\"status\":0,\"msg\":\"\",\"linename\":" + quoted(task.route->name) +
                    ",\"plan_start\":" + quoted(hourText(task.route->startHour)) +
                    ",\"plan_end\":" + quoted(hourText(task.route->startHour + 1)) + ",\"check_count\":\"" +
                    std::to_string(checked) + "\",\"point_count\":\"6\",\"missiondetail\":[" + list + "]}");
    });

    service.handle("index.php/Home/Guardtour/readDevice", [](const RecordedRequest &r) {
        const std::string label = r.field("label_id");
        const SamplePatrolPoint *point = nullptr;
        // Labels are unique in the sample list, so at most one point matches. An unknown label is
        // refused before point_id and type are compared.
        for (const SamplePatrolPoint &p : samplePatrolPoints())
            if (p.label == label)
                point = &p;
        if (!point)
            return json(R"({"status":1,"msg":"无效的二维码，请扫描巡更点或设备上的标签"})");
        if (point->id != r.field("point_id") || std::to_string(point->kind) != r.field("type"))
            return json(R"({"status":1,"msg":"二维码与当前检查点不符"})");
        return json("{\"status\":0,\"msg\":\"读取成功\",\"point_id\":" + quoted(point->id) +
                    ",\"location\":" + quoted(point->name) + ",\"standard\":" + quoted(standardFor(point->kind)) +
                    ",\"now\":" + std::to_string(static_cast<long>(std::time(nullptr))) + "}");
    });

    service.handle("index.php/Home/Guardtour/report", [state](const RecordedRequest &r) {
        const std::string status = r.field("status");
        if (r.field("plan_id").empty() || r.field("point_id").empty() ||
            (status != "0" && status != "1" && status != "2"))
            return json(R"({"status":1,"msg":"参数错误"})");
        // Only a normal report (status 0) may have no content; a problem or an unable-to-check
        // report must describe it.
        if (status != "0" && r.field("content").empty())
            return json(R"({"status":1,"msg":"请描述发现的问题"})");
        std::lock_guard<std::mutex> lock(state->mutex);
        state->reports.push_back(r);
        const std::string key = r.field("plan_id") + "/" + r.field("point_id");
        for (const char *refusing : kRefusingPoints) {
            // For points 205 and 305, the counter for this plan and point is read and then
            // incremented, so only the first report of each pair is refused. Each other plan for
            // the same point keeps its own count.
            if (r.field("point_id") == refusing && state->refusals[key]++ == 0)
                return json(std::string("{\"status\":1,\"msg\":\"") + kRefusal + "\"}");
        }
        // 0 normal -> checked, 1 problem -> problem reported, 2 unable to check.
        state->reported[r.field("plan_id") + "/" + r.field("point_id")] = {std::stoi(status) + 1,
                                                                           static_cast<long>(std::time(nullptr))};
        return json(R"({"status":0,"msg":"上报成功"})");
    });
}

} // namespace fake
