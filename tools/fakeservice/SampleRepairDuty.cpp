#include "fakeservice/FakeService.h"
#include "fakeservice/SampleRepair.h"

#include <cstdio>
#include <string>

// The repair worker's duty: "index.php/Repair/wyInit" tells whether the
// worker is on duty and today's grabbed count and income; "openWork" with
// "is_line" "1" or "0" puts the worker on or off duty. Off duty at first,
// 2 orders and ￥168.50 today.
namespace fake {

void loadRepairDutySamples(FakeService &service, const std::shared_ptr<SampleRepairDesk> &desk)
{
    service.handle("index.php/Repair/wyInit", [desk](const RecordedRequest &) {
        std::lock_guard<std::mutex> lock(desk->mutex);
        char money[32];
        std::snprintf(money, sizeof money, "%.2f", desk->incomeToday);
        return Reply{200, "application/json",
                     std::string(R"({"status":0,"msg":"","ordercount":)") + std::to_string(desk->grabbedToday) +
                         R"(,"money":)" + money + R"(,"is_line":)" + (desk->onDuty ? "1" : "0") + "}"};
    });
    service.handle("index.php/Repair/openWork", [desk](const RecordedRequest &r) {
        const std::string line = r.field("is_line");
        if (line != "0" && line != "1")
            return Reply{200, "application/json", R"({"status":1,"msg":"参数错误"})"};
        std::lock_guard<std::mutex> lock(desk->mutex);
        desk->onDuty = line == "1";
        return Reply{200, "application/json",
                     desk->onDuty ? R"({"status":0,"msg":"开工成功"})" : R"({"status":0,"msg":"收工成功"})"};
    });
}

} // namespace fake
