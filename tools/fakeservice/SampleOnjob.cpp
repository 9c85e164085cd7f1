#include "SampleTiles.h"
#include "fakeservice/FakeService.h"
#include "fakeservice/SampleJson.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Sample answers of the on-duty staff screen: the estate's staff over two
// pages, and the map tiles around the estate at "tiles/{z}/{x}/{y}.png".
//
// Page 0 holds 24 staff, page 1 the other 6, page 2 and later answer 401.
// Among them: the three sample accounts (zhangwei at the estate's centre,
// lina without a position), one entry without "lat", one with "lat" "0.5",
// one whose "phone" is a number and whose "job" is a number, one without a
// name, and one whose "phone" is no telephone number.
namespace fake {

namespace {

constexpr int kPageSize = 24;

std::string position(double northMetres, double eastMetres)
{
    const double lat = sampletiles::kCenterLat + northMetres / 111319.49;
    const double lng =
        sampletiles::kCenterLng + eastMetres / (111319.49 * std::cos(sampletiles::kCenterLat * 3.14159265358979 / 180));
    char text[96];
    std::snprintf(text, sizeof text, "\"lat\":\"%.6f\",\"lng\":%.6f", lat, lng);
    return text;
}

std::string entry(const std::string &id, const std::string &name, const std::string &job, const std::string &phone,
                  const std::string &picurl, const std::string &where)
{
    std::string e = "{\"id\":\"" + id + "\",\"name\":" + quoted(name) + ",\"job\":" + quoted(job) +
                    ",\"phone\":" + quoted(phone) + ",\"picurl\":" + quoted(picurl);
    if (!where.empty())
        e += "," + where;
    return e + "}";
}

std::vector<std::string> sampleStaff()
{
    std::vector<std::string> staff{
        entry("101", "张伟", "保安队长", "13812345678", "Uploads/staff/zhangwei.png", position(0, 0)),
        entry("102", "李娜", "客服主管", "13987654321", "Uploads/staff/lina.png", "\"lat\":\"\",\"lng\":\"\""),
        entry("103", "王强", "维修工", "18611112222", "Uploads/staff/wangqiang.png", position(120, -180)),
        // "lat" missing altogether: listed, not on the map.
        "{\"id\":\"104\",\"name\":\"赵敏\",\"job\":\"保洁员\",\"phone\":\"13700001111\",\"picurl\":\"\",\"lng\":\"121."
        "4460\"}",
        // A phone and a job sent as numbers.
        "{\"id\":\"105\",\"name\":\"孙浩\",\"job\":3,\"phone\":13611223344,\"picurl\":null," + position(-150, 90) + "}",
        // Half a degree: no position.
        entry("106", "周婷", "前台", "13522334455", "", "\"lat\":\"0.5\",\"lng\":\"121.445\""),
        // No name: listed, never found by a search.
        "{\"id\":\"107\",\"job\":\"绿化工\",\"phone\":\"13433445566\"," + position(60, 240) + "}",
        // A phone that is not a number: the dialer refuses it.
        entry("108", "吴磊", "门岗", "转 8021", "", position(-260, -300)),
    };
    const char *const names[] = {"郑洁",   "冯刚", "陈静", "褚明", "卫东", "蒋丽", "沈涛", "韩雪",
                                 "杨帆",   "朱琳", "秦川", "尤佳", "许峰", "何欢", "吕梅", "施杰",
                                 "张晓燕", "孔亮", "曹颖", "严冬", "华珊", "金鑫"};
    const char *const jobs[] = {"保安", "保洁员", "维修工", "客服", "绿化工", ""};
    int n = 0;
    for (const char *name : names) {
        const int i = n++;
        char phone[16];
        std::snprintf(phone, sizeof phone, "139%08d", 20250000 + i * 137);
        const double north = std::sin(i * 1.7) * (120 + 14 * i);
        const double east = std::cos(i * 1.3) * (140 + 12 * i);
        staff.push_back(entry(std::to_string(110 + i), name, jobs[i % 6], phone, "", position(north, east)));
    }
    return staff;
}

} // namespace

void loadOnjobSamples(FakeService &service)
{
    auto staff = std::make_shared<const std::vector<std::string>>(sampleStaff());
    service.handle("index.php/Home/Managenew/get_user_list", [staff](const RecordedRequest &r) {
        if (r.field("eid").empty())
            return json(R"({"code":402,"message":"小区编号不能为空","data":null})");
        const std::string pageText = r.field("page");
        char *end = nullptr;
        const long page = std::strtol(pageText.c_str(), &end, 10);
        const std::size_t first = page < 0 ? staff->size() : std::size_t(page) * kPageSize;
        if (pageText.empty() || *end != '\0' || first >= staff->size())
            return json(R"({"code":401,"message":"没有更多数据了","data":null})");
        std::string data;
        for (std::size_t i = first; i < std::min(staff->size(), first + kPageSize); ++i)
            data += (data.empty() ? "" : ",") + (*staff)[i];
        return json("{\"code\":200,\"message\":\"获取成功\",\"data\":[" + data + "]}");
    });

    // Tiles are drawn once and kept.
    struct Tiles
    {
        std::mutex mutex;
        std::map<std::string, std::string> png;
    };
    auto tiles = std::make_shared<Tiles>();
    service.handlePrefix("tiles/", [tiles](const RecordedRequest &r) {
        int z = -1, x = -1, y = -1;
        char tail[8] = {};
        if (std::sscanf(r.path.c_str(), "/tiles/%d/%d/%d.%4s", &z, &x, &y, tail) != 4 || std::string(tail) != "png")
            return Reply{404, "text/plain", "no such tile"};
        {
            std::lock_guard<std::mutex> lock(tiles->mutex);
            if (auto it = tiles->png.find(r.path); it != tiles->png.end())
                return Reply{200, "image/png", it->second};
        }
        std::string png = sampletiles::pngTile(z, x, y);
        if (png.empty())
            return Reply{404, "text/plain", "no such tile"};
        std::lock_guard<std::mutex> lock(tiles->mutex);
        tiles->png.emplace(r.path, png);
        return Reply{200, "image/png", png};
    });
}

} // namespace fake
