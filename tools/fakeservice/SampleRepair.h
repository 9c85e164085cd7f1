#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace fake {

class FakeService;

// One open order of the sample estate as the open-order list sends it.
struct SampleOpenOrder
{
    std::string id;
    int type;         // 1 a residence, 2 a public area
    std::string json; // the record as sent
    double fee;       // what a won grab adds to today's income
};

// Open orders per page of the sample list.
constexpr int kSampleOpenOrderPageSize = 5;

// The repair worker's day at the sample estate: duty, today's figures and the
// open orders, shared by the duty answers and the order answers so that a
// won grab shows in today's count.
struct SampleRepairDesk
{
    std::mutex mutex;
    bool onDuty = false;
    int grabbedToday = 2;
    double incomeToday = 168.5;
    std::vector<SampleOpenOrder> open;
    int grabs = 0;
};

// A fresh batch of open orders: several over two pages, the first a
// residence repair due in two hours.
std::vector<SampleOpenOrder> sampleOpenOrderBatch();

// "index.php/Repair/wyInit" and "index.php/Repair/openWork" over the desk.
void loadRepairDutySamples(FakeService &service, const std::shared_ptr<SampleRepairDesk> &desk);

} // namespace fake
