#include "fakeservice/FakeService.h"

#include <ctime>
#include <string>

// Sample answer of the open-order list that the new-order banner shows: two
// open orders on the first page (a residence repair due in two hours and a
// public-area repair), nothing more on later pages.
namespace fake {

void loadRepairBannerSamples(FakeService &service)
{
    service.handle("index.php/Repair/getRepairList", [](const RecordedRequest &r) {
        if (r.field("page") != "0")
            return Reply{200, "application/json", R"({"status":401,"msg":"暂无更多数据","list":null})"};
        const std::string dueAt = std::to_string(static_cast<long long>(std::time(nullptr)) + 2 * 3600);
        return Reply{200, "application/json",
                     R"({"status":0,"msg":"","list":[)"
                     R"({"id":"5301","type":1,"bxname":"厨房水管漏水","ordertime":)" + dueAt
                         + R"(,"serviceadd":"阳光花园3栋2单元801","content":"水槽下面的水管接口一直在滴水"},)"
                           R"({"id":"5302","type":2,"bxname":null,"ordertime":null,"serviceadd":null,)"
                           R"("content":"5栋电梯门关不上，按钮没有反应"}]})"};
    });
}

} // namespace fake
