/*
 * Serves the sample open-order list and grab answers over one SampleRepairDesk shared with the
 * duty answers, so a won grab raises the count and income those report. Each handler locks the
 * desk's mutex for its whole answer. The list answer pages through the desk's orders, and grabs
 * alternately win and lose, shrinking the list until it is empty; the next list ask then answers
 * 401 and refills it.
 */
#include "fakeservice/FakeService.h"
#include "fakeservice/SampleJson.h"
#include "fakeservice/SampleRepair.h"

#include <algorithm>
#include <ctime>
#include <string>

// Sample open orders, the grabs and (through SampleRepairDuty.cpp) the
// worker's duty. The open orders go round so that a person sees each offer:
//   several (7 orders, 5 to a page) -> a won grab; colleagues take all but one
//   one -> that grab is lost to another worker (401); the list is empty
//   none (401) -> a new batch arrives for the next ask
namespace fake {

namespace {

std::string number(long long value)
{
    return std::to_string(value);
}

std::string text(const char *value)
{
    // A null pointer gives JSON null, which order 5307 uses for its missing item and address.
    return value ? std::string("\"") + value + "\"" : std::string("null");
}

SampleOpenOrder residence(const char *id, const char *item, long long dueAt, const char *address, const char *content,
                          double fee)
{
    // A due time of 0 is sent as a null ordertime.
    return {id, 1,
            std::string(R"({"id":")") + id + R"(","type":1,"bxname":)" + text(item) + R"(,"ordertime":)" +
                (dueAt ? number(dueAt) : std::string("null")) + R"(,"serviceadd":)" + text(address) + R"(,"content":)" +
                text(content) + "}",
            fee};
}

SampleOpenOrder publicArea(const char *id, const char *content, double fee)
{
    return {id, 2,
            std::string(R"({"id":")") + id +
                R"(","type":2,"bxname":null,"ordertime":null,"serviceadd":null,"content":)" + text(content) + "}",
            fee};
}

Reply openOrders(SampleRepairDesk &desk, const RecordedRequest &r)
{
    std::lock_guard<std::mutex> lock(desk.mutex);
    // The refill shows only on the next ask; this ask still answers 401.
    if (desk.open.empty()) {
        desk.open = sampleOpenOrderBatch();
        return json(R"({"status":401,"msg":"暂无更多数据","list":null})");
    }
    // A missing, non-numeric or negative page reads as 0. With 7 orders, page 1 holds indexes 5
    // and 6, and page 2 answers 401.
    const long long page = std::max(0LL, std::atoll(r.field("page").c_str()));
    const std::size_t first = std::size_t(page) * kSampleOpenOrderPageSize;
    if (first >= desk.open.size())
        return json(R"({"status":401,"msg":"暂无更多数据","list":null})");
    const std::size_t last = std::min(desk.open.size(), first + kSampleOpenOrderPageSize);
    std::string list;
    for (std::size_t i = first; i < last; ++i)
        list += (i > first ? "," : "") + desk.open[i].json;
    return json(R"({"status":0,"msg":"","list":[)" + list + "]}");
}

Reply grab(SampleRepairDesk &desk, const RecordedRequest &r)
{
    std::lock_guard<std::mutex> lock(desk.mutex);
    // An id that is not on the desk gets the same 401 as a lost grab and leaves grabs unchanged.
    const auto it = std::find_if(desk.open.begin(), desk.open.end(),
                                 [&](const SampleOpenOrder &o) { return o.id == r.field("id"); });
    if (it == desk.open.end())
        return json(R"({"status":401,"msg":"订单已被抢走"})");
    ++desk.grabs;
    // Found grabs alternate: odd ones win, and even ones lose and remove the order as if a
    // colleague had taken it.
    if (desk.grabs % 2 == 0) {
        desk.open.erase(it);
        return json(R"({"status":401,"msg":"订单已被抢走"})");
    }
    ++desk.grabbedToday;
    // The fee is read before erase. Winning order 5301 from the start turns 168.5 into 218.5 and
    // the count 2 into 3.
    desk.incomeToday += it->fee;
    desk.open.erase(it);
    // After a win only one offer remains. The next grab of it is an even grab, so it is lost and
    // empties the list.
    if (desk.open.size() > 1)
        desk.open.resize(1);
    return json(R"({"status":0,"msg":"抢单成功"})");
}

} // namespace

std::vector<SampleOpenOrder> sampleOpenOrderBatch()
{
    const long long now = static_cast<long long>(std::time(nullptr));
    return {
        residence("5301", "厨房水管漏水", now + 2 * 3600, "阳光花园3栋2单元801", "水槽下面的水管接口一直在滴水", 50),
        publicArea("5302", "5栋电梯门关不上，按钮没有反应", 80),
        residence("5303", "卫生间灯不亮", now + 26 * 3600, "阳光花园1栋1单元302", "换了灯泡也不亮", 30),
        residence("5304", "空调不制冷", now + 5 * 3600,
                  "阳光花园6栋3单元1203室，进小区北门右转第二个路口，楼下有蓝色自行车棚", "开机半小时还是热风", 120),
        publicArea("5305", "地下车库B区照明灯一直闪烁，晚上看不清路面，车辆进出很不安全，请尽快派人处理，谢谢", 60),
        residence("5306", "门锁卡住", now + 3 * 24 * 3600, "阳光花园2栋1单元101", "钥匙插进去转不动", 45),
        residence("5307", nullptr, 0, nullptr, "热水器打不着火", 40),
    };
}

void loadRepairBannerSamples(FakeService &service)
{
    auto desk = std::make_shared<SampleRepairDesk>();
    // The desk is filled before the handlers are registered, so the first list ask already has
    // orders; the same desk goes to the duty handlers.
    desk->open = sampleOpenOrderBatch();
    service.handle("index.php/Repair/getRepairList", [desk](const RecordedRequest &r) { return openOrders(*desk, r); });
    service.handle("index.php/Repair/acceptOrder", [desk](const RecordedRequest &r) { return grab(*desk, r); });
    loadRepairDutySamples(service, desk);
}

} // namespace fake
