/*
 * Keeps one in-memory OrdersState of the worker's orders and income rows, built from the clock at
 * load time, and serves the list, detail, reply, price offer, finish and income answers over it,
 * each under its mutex. Order rows are sorted into the three tabs by listTab and paged by
 * kPageSize. Reply, offer and finish change the stored Order, and a finish also puts a new row at
 * the front of the incomes, so later detail, list and income answers show the change. Amounts are
 * checked and summed in whole cents through positiveAmount and twoDecimals.
 */
#include "fakeservice/SampleRepairOrders.h"

#include "fakeservice/Base64.h"
#include "fakeservice/FakeService.h"
#include "fakeservice/SampleJson.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

// Sample answers of the worker's own orders: the three order lists
// ("myorder": 9 to serve, 8 finished, 7 cancelled, 6 to a page, both kinds),
// the order detail with photos, a voice description and replies, the reply,
// offer and finish requests (which change the sample order), and the income
// list (14 finished orders, 6 to a page, pages not in time order).
namespace fake {

namespace {

// The page size for both the order tabs and the income list: page n covers indexes 6n to 6n+5.
constexpr std::size_t kPageSize = 6;

// The owner's voice description: tools/sample/voice/order-voice.amr, made by
// tools/artwork/make_order_voice.cpp with the app's own AMR conversion.
const std::string &sampleVoice()
{
    // The file is read once, on first use, and kept as base64 for the life of the process; if the
    // file cannot be opened, the bytes read are empty.
    static const std::string voice = [] {
        std::ifstream file(std::string(QUORVEL_SAMPLE_DIR) + "/voice/order-voice.amr", std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        return base64(bytes);
    }();
    return voice;
}

long long now()
{
    return static_cast<long long>(std::time(nullptr));
}

struct Reporter
{
    int type; // 2 patrol guard, 1 inspector, else owner
    std::string name;
    std::string userid;
};

struct ReplyEntry
{
    std::string face;
    std::string nickname;
    long long ctime;
    std::string content;
};

struct Order
{
    std::string id;
    int type;      // 1 residence, 2 public area
    int serStatus; // 0 待接单, 1 待服务, 2 已完成, 3 已取消
    std::string bxname;
    std::string content;
    std::string serviceadd;
    long long ordertime;
    long long ctime;
    std::optional<std::string> price; // null when none
    std::optional<Reporter> reporter;
    // Relative upload paths; an empty string means no photo in that slot.
    std::string img[3];
    // When set, the detail answer sends the sample voice as vod.
    bool voice = false;
    int checkid = 0;
    std::vector<ReplyEntry> replies;
    // The finish answer sets it. The sample finished orders carry one an hour after their due
    // time.
    long long endtime = 0;

    // Statuses 0 and 1 both land in tab 1, so order 1003 shows with the orders to serve; 2 is tab
    // 2 and any other value is tab 3.
    int listTab() const { return serStatus <= 1 ? 1 : serStatus == 2 ? 2 : 3; }
    // This is the list row's status field: it becomes 1 once any reply exists, as on 1001, 1004
    // and every finished sample.
    int replied() const { return replies.empty() ? 0 : 1; }
};

struct Income
{
    std::string typeName;
    long long endtime;
    std::string price; // as quoted
};

// Every handler shares this through one shared_ptr, and the mutex guards both vectors.
struct OrdersState
{
    std::mutex mutex;
    std::vector<Order> orders;
    std::vector<Income> incomes;
};

std::vector<Order> sampleOrders()
{
    // Every time in the samples is relative to this load-time clock, so due and creation times
    // stay near the present whenever the service starts.
    const long long t = now();
    const long long day = 86400;
    const Reporter owner{0, "陈晓梅", "13912345678"};
    const Reporter guard{2, "李强", "13698765432"};
    const Reporter inspector{1, "王刚", "15011112222"};
    std::vector<Order> o;
    // To serve ("1"): the first has everything the detail can show.
    o.push_back({"1001",
                 1,
                 1,
                 "厨房水管漏水",
                 "水槽下面的水管接口一直在滴水，地上已经积了一摊水，麻烦尽快来看看。",
                 "阳光花园3栋2单元801",
                 t + 2 * 3600,
                 t - 3 * 3600,
                 "0.00",
                 owner,
                 {"Uploads/repair/pipe.png", "Uploads/repair/tile.png", "Uploads/repair/lamp.png"},
                 true,
                 0,
                 {{"Uploads/residents/chen.png", "陈晓梅", t - 2 * 3600, "师傅下午能来吗？"},
                  {"Uploads/staff/zhangwei.png", "张伟", t - 3600, "下午两点到，请家里留人。"}}});
    // A public-area order from a guard with no price, item, address or due time, and an empty
    // first photo slot.
    o.push_back({"1002",
                 2,
                 1,
                 "",
                 "5栋电梯门关不上，按钮没有反应，巡逻时发现。",
                 "",
                 0,
                 t - 5 * 3600,
                 std::nullopt,
                 guard,
                 {"", "Uploads/repair/lift.png", "Uploads/repair/tile.png"},
                 true,
                 88,
                 {}});
    o.push_back({"1003",
                 1,
                 0,
                 "客厅灯不亮",
                 "客厅吸顶灯打开没反应，换了灯泡也不行。",
                 "阳光花园1栋1单元302",
                 t + day,
                 t - 7200,
                 "120.00",
                 owner,
                 {"Uploads/repair/lamp.png", "", ""},
                 false,
                 0,
                 {}});
    o.push_back({"1004",
                 2,
                 1,
                 "",
                 "地下车库入口地砖开裂。",
                 "",
                 0,
                 t - day,
                 "0.00",
                 inspector,
                 {"", "", ""},
                 false,
                 0,
                 {{"Uploads/staff/zhangwei.png", "张伟", t - 20000, "已安排明天处理。"}}});
    o.push_back({"1005",
                 1,
                 1,
                 "马桶堵塞",
                 "卫生间马桶堵了，冲不下去。",
                 "阳光花园6栋1单元1203",
                 t + 3 * day,
                 t - 2 * day,
                 "80.50",
                 owner,
                 {"", "", ""},
                 false,
                 0,
                 {}});
    o.push_back({"1006",
                 1,
                 1,
                 "门锁坏了",
                 "入户门锁芯转不动。",
                 "阳光花园2栋3单元501",
                 t + 4 * 3600,
                 t - 3 * day,
                 "0.50",
                 Reporter{0, "赵敏", "18622223333"},
                 {"", "", ""},
                 false,
                 0,
                 {}});
    o.push_back({"1007",
                 2,
                 1,
                 "",
                 "中心花园路灯不亮。",
                 "",
                 0,
                 t - 4 * day,
                 "0.00",
                 guard,
                 {"Uploads/repair/lamp.png", "", ""},
                 false,
                 0,
                 {}});
    o.push_back({"1008",
                 1,
                 1,
                 "热水器不出热水",
                 "热水器点不着火。",
                 "阳光花园4栋2单元601",
                 t + 5 * day,
                 t - 5 * day,
                 "131072.35",
                 owner,
                 {"", "", ""},
                 false,
                 0,
                 {}});
    o.push_back({"1009",
                 1,
                 1,
                 "窗户关不严",
                 "卧室窗户漏风。",
                 "阳光花园5栋1单元402",
                 t + 6 * day,
                 t - 6 * day,
                 "35.00",
                 owner,
                 {"", "", ""},
                 false,
                 0,
                 {}});
    // Finished ("2") and cancelled ("3").
    const char *const finishedItems[] = {"水龙头更换", "插座维修", "下水道疏通", "门铃维修",
                                         "空调清洗",   "墙面修补", "灯具更换",   "阀门更换"};
    // Ids 2001 to 2008, with every third one a public-area order. Each has one reply, and only
    // 2001 has a non-zero checkid.
    for (int i = 0; i < 8; ++i)
        o.push_back({std::to_string(2001 + i),
                     i % 3 == 2 ? 2 : 1,
                     2,
                     finishedItems[i],
                     "已处理完毕。",
                     "阳光花园" + std::to_string(i + 1) + "栋1单元10" + std::to_string(i + 1),
                     t - (i + 2) * day,
                     t - (i + 3) * day,
                     std::to_string(50 + 10 * i) + ".00",
                     owner,
                     {"", "", ""},
                     false,
                     i == 0 ? 66 : 0,
                     {{"Uploads/staff/zhangwei.png", "张伟", t - (i + 2) * day, "已修好。"}},
                     t - (i + 2) * day + 3600});
    const char *const cancelledItems[] = {"纱窗更换", "橱柜门松动", "晾衣架维修", "地漏更换",
                                          "开关失灵", "水管异响",   "防盗门异响"};
    // Ids 3001 to 3007, alternating residence and public area.
    for (int i = 0; i < 7; ++i)
        o.push_back({std::to_string(3001 + i),
                     i % 2 ? 2 : 1,
                     3,
                     cancelledItems[i],
                     "业主已取消。",
                     "阳光花园" + std::to_string(i + 2) + "栋2单元20" + std::to_string(i + 1),
                     t - i * day,
                     t - (i + 1) * day,
                     "0.00",
                     owner,
                     {"", "", ""},
                     false,
                     0,
                     {}});
    return o;
}

std::vector<Income> sampleIncomes()
{
    const long long t = now();
    const char *const names[] = {"水电维修", "门窗维修", "管道疏通", "家电维修", "公共设施"};
    const char *const prices[] = {"35.00",  "120.00", "80.50", "131072.35", "0.50",  "60.00",    "45.00",
                                  "200.00", "12.35",  "99.99", "150.00",    "70.00", "20000.10", "88.00"};
    std::vector<Income> rows;
    for (int i = 0; i < 14; ++i) {
        // Pages are not in time order: a later page holds some newer orders.
        const long long ago = ((i * 5) % 14 + 1) * 86400 / 2;
        rows.push_back({names[i % 5], t - ago, prices[i]});
    }
    return rows;
}

bool positiveAmount(const std::string &text, long long &cents);
std::string twoDecimals(long long cents);

// Sum of the prices in cents, each rounded as the app shows it, as a JSON number.
std::string total(const std::vector<Income> &rows)
{
    // A row whose price is not positive, such as "0.00" booked for an order without a price, adds
    // nothing; "131072.35" adds 13107235 cents.
    long long cents = 0;
    for (const Income &r : rows) {
        long long one = 0;
        if (positiveAmount(r.price, one))
            cents += one;
    }
    return twoDecimals(cents);
}

std::string listRow(const Order &o)
{
    // type, ordertime, status and ser_status go out as quoted strings here, while the detail
    // answer sends type, ser_status and ordertime as numbers.
    return "{\"id\":" + quoted(o.id) + ",\"type\":\"" + std::to_string(o.type) + "\",\"ordertime\":\"" +
           std::to_string(o.ordertime) + "\",\"serviceadd\":" + quoted(o.serviceadd) + ",\"status\":\"" +
           std::to_string(o.replied()) + "\",\"ser_status\":\"" + std::to_string(o.serStatus) +
           "\",\"bxname\":" + quoted(o.bxname) + "}";
}

std::string detail(const Order &o)
{
    // With no reporter, uinfo stays JSON null.
    std::string uinfo = "null";
    if (o.reporter)
        uinfo = "{\"type\":" + std::to_string(o.reporter->type) + ",\"name\":" + quoted(o.reporter->name) +
                ",\"userid\":" + quoted(o.reporter->userid) + "}";
    std::string replies;
    for (const ReplyEntry &r : o.replies) {
        if (!replies.empty())
            replies += ",";
        replies += "{\"s_comface\":" + quoted(r.face) + ",\"nickname\":" + quoted(r.nickname) +
                   ",\"ctime\":" + std::to_string(r.ctime) + ",\"content\":" + quoted(r.content) + "}";
    }
    // price is null when the order has none, and vod carries the whole base64 voice only when
    // voice is set.
    return "{\"status\":0,\"msg\":\"\",\"info\":{\"id\":" + quoted(o.id) + ",\"type\":" + std::to_string(o.type) +
           ",\"ser_status\":" + std::to_string(o.serStatus) + ",\"ctime\":" + std::to_string(o.ctime) +
           ",\"price\":" + (o.price ? quoted(*o.price) : "null") + ",\"uinfo\":" + uinfo +
           ",\"ordertime\":" + std::to_string(o.ordertime) + ",\"serviceadd\":" + quoted(o.serviceadd) +
           ",\"bxname\":" + quoted(o.bxname) + ",\"content\":" + quoted(o.content) + ",\"img1\":" + quoted(o.img[0]) +
           ",\"img2\":" + quoted(o.img[1]) + ",\"img3\":" + quoted(o.img[2]) +
           ",\"vod\":" + quoted(o.voice ? sampleVoice() : "") + ",\"checkid\":" + std::to_string(o.checkid) +
           ",\"reply_list\":[" + replies + "]}}";
}

// The pointer points into state.orders, which no handler resizes; callers use it only while they
// hold the mutex.
Order *find(OrdersState &state, const std::string &id)
{
    for (Order &o : state.orders)
        if (o.id == id)
            return &o;
    return nullptr;
}

// A positive decimal as the server accepts it: digits with at most one ".".
bool positiveAmount(const std::string &text, long long &cents)
{
    // Splits at the first dot. A second dot lands in fraction and fails the digit check, so
    // "1.2.3" is refused.
    const std::size_t dot = text.find('.');
    const std::string whole = text.substr(0, dot);
    const std::string fraction = dot == std::string::npos ? "" : text.substr(dot + 1);
    auto digits = [](const std::string &s) {
        return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // Empty text or a lone "." is refused, while ".5" passes as 50 cents. The 12-digit cap on the
    // whole part keeps whole times 100 within long long.
    if ((whole.empty() && fraction.empty()) || !digits(whole) || !digits(fraction) || whole.size() > 12)
        return false;
    // Takes the first two fraction digits, padded with zeros: "7.5" gives "50", so 750 cents.
    std::string two = fraction.substr(0, std::min<std::size_t>(2, fraction.size()));
    while (two.size() < 2)
        two += '0';
    // Half away from zero, as the app rounds what it shows: 12.345 is 12.35.
    const bool up = fraction.size() > 2 && fraction[2] >= '5';
    // Only the third fraction digit decides rounding: "0.005" becomes 1 cent and is accepted,
    // while "0.004" becomes 0 and is refused.
    cents = std::atoll(whole.c_str()) * 100 + std::atoll(two.c_str()) + (up ? 1 : 0);
    return cents > 0;
}

std::string twoDecimals(long long cents)
{
    // Expects non-negative cents: 1305 gives "13.05" and 7 gives "0.07".
    std::string fraction = std::to_string(cents % 100);
    if (fraction.size() < 2)
        fraction.insert(fraction.begin(), '0');
    return std::to_string(cents / 100) + "." + fraction;
}

}

void loadRepairOrderSamples(FakeService &service)
{
    auto state = std::make_shared<OrdersState>();
    state->orders = sampleOrders();
    state->incomes = sampleIncomes();

    service.handle("index.php/Repair/myorder", [state](const RecordedRequest &r) {
        std::lock_guard<std::mutex> lock(state->mutex);
        const std::string type = r.field("type");
        // Any type other than "1", "2" or "3" becomes tab 0, which answers 401 even for page 0.
        const int tab = type == "1" ? 1 : type == "2" ? 2 : type == "3" ? 3 : 0;
        std::vector<const Order *> rows;
        for (const Order &o : state->orders)
            if (o.listTab() == tab)
                rows.push_back(&o);
        // A missing or non-numeric page reads as 0. With 9 orders to serve, page 1 holds the last
        // 3 and page 2 answers 401.
        const std::size_t page = std::strtoul(r.field("page").c_str(), nullptr, 10);
        if (tab == 0 || page * kPageSize >= rows.size())
            return json(R"({"status":401,"msg":"暂无更多数据","list":null})");
        std::string list;
        for (std::size_t i = page * kPageSize; i < rows.size() && i < (page + 1) * kPageSize; ++i) {
            if (!list.empty())
                list += ',';
            list += listRow(*rows[i]);
        }
        return json("{\"status\":0,\"msg\":\"\",\"list\":[" + list + "]}");
    });

    service.handle("index.php/Repair/orderDetail", [state](const RecordedRequest &r) {
        std::lock_guard<std::mutex> lock(state->mutex);
        const Order *o = find(*state, r.field("id"));
        if (!o)
            return json(R"({"status":1,"msg":"订单不存在"})");
        return json(detail(*o));
    });

    service.handle("index.php/Repair/reply", [state](const RecordedRequest &r) {
        std::lock_guard<std::mutex> lock(state->mutex);
        Order *o = find(*state, r.field("id"));
        // The checks run in order: status 1 for an unknown order or an empty mid, 2 for a finished
        // or cancelled order, 3 for empty content.
        if (!o || r.field("mid").empty())
            return json(R"({"status":1})");
        if (o->serStatus >= 2)
            return json(R"({"status":2})");
        if (r.field("content").empty())
            return json(R"({"status":3})");
        // Every new reply shows the same staff face and name, and from then on replied() makes the
        // list status 1.
        o->replies.push_back({"Uploads/staff/zhangwei.png", "张伟", now(), r.field("content")});
        return json(R"({"status":0})");
    });

    service.handle("index.php/Repair/offer", [state](const RecordedRequest &r) {
        std::lock_guard<std::mutex> lock(state->mutex);
        Order *o = find(*state, r.field("id"));
        if (!o)
            return json(R"({"status":1,"msg":"订单不存在"})");
        if (o->serStatus >= 2)
            return json(R"({"status":2,"msg":"订单已完成或取消，不能改价"})");
        long long cents = 0;
        // This is the same rule the finish answer applies, so any price accepted here lets a
        // residence order finish later.
        if (!positiveAmount(r.field("price"), cents))
            return json(R"({"status":3,"msg":"价格格式不正确"})");
        // Kept as quoted: the app shows it rounded, as it did when it was sent.
        o->price = r.field("price");
        return json(R"({"status":0,"msg":""})");
    });

    service.handle("index.php/Repair/finishOrder", [state](const RecordedRequest &r) {
        std::lock_guard<std::mutex> lock(state->mutex);
        Order *o = find(*state, r.field("id"));
        if (!o || o->serStatus >= 2)
            return json(R"({"status":1})");
        long long cents = 0;
        // A residence order needs a positive price first: 1001 with "0.00" answers 2 until an
        // offer sets a price, while 1006 with "0.50" passes. Public-area orders finish without a
        // price.
        if (o->type == 1 && (!o->price || !positiveAmount(*o->price, cents)))
            return json(R"({"status":2})");
        o->serStatus = 2;
        o->endtime = now();
        // The row goes in at the front, so it is first on income page 0 and counted in the next
        // total; an order without a price is booked as "0.00".
        state->incomes.insert(state->incomes.begin(),
                              {o->type == 1 ? "上门维修" : "公共维修", o->endtime, o->price ? *o->price : "0.00"});
        return json(R"({"status":0})");
    });

    service.handle("index.php/Repair/seeMore", [state](const RecordedRequest &r) {
        std::lock_guard<std::mutex> lock(state->mutex);
        const std::size_t page = std::strtoul(r.field("page").c_str(), nullptr, 10);
        // The total is computed before the page check, so even the 401 for a page past the end
        // carries money.
        const std::string money = total(state->incomes);
        if (page * kPageSize >= state->incomes.size())
            return json("{\"status\":401,\"msg\":\"没有更多订单了\",\"money\":" + money + ",\"list\":null}");
        std::string list;
        for (std::size_t i = page * kPageSize; i < state->incomes.size() && i < (page + 1) * kPageSize; ++i) {
            const Income &in = state->incomes[i];
            if (!list.empty())
                list += ',';
            list += std::string("{\"typename\":") + quoted(in.typeName) + ",\"endtime\":" + std::to_string(in.endtime) +
                    ",\"price\":" + quoted(in.price) + "}";
        }
        return json("{\"status\":0,\"msg\":\"\",\"money\":" + money + ",\"list\":[" + list + "]}");
    });
}

} // namespace fake
