#include "fakeservice/FakeService.h"
#include "fakeservice/SampleChat.h"
#include "fakeservice/SampleDesk.h"
#include "fakeservice/SamplePatrol.h"

namespace fake {

void loadRepairBannerSamples(FakeService &service);
void loadPatrolHistorySamples(FakeService &service);
void loadRepairOrderSamples(FakeService &service);

std::string FakeService::sampleImageDir()
{
    return std::string(QUORVEL_SAMPLE_DIR) + "/images";
}

// Each module keeps its sample answers in a file of its own (SampleShell.cpp,
// SampleRepair.cpp, ...) and adds its loader's call here.
void FakeService::loadSampleData()
{
    // Pictures of the image host: "Uploads/..." paths are files under tools/sample/images.
    serveFiles("Uploads/", sampleImageDir());
    loadShellSamples(*this);
    loadRepairBannerSamples(*this);
    loadPatrolSamples(*this);
    loadChatSamples(*this);
    loadPatrolHistorySamples(*this);
    loadRepairOrderSamples(*this);
    loadDeskSamples(*this);
    loadOnjobSamples(*this);
}

} // namespace fake
