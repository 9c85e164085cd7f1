#pragma once

#include <string>
#include <vector>

namespace fake {

class FakeService;

// A point (patrol, kind 2) or device (inspection, kind 1) of the sample
// estate and the label printed on it, which readDevice accepts for it.
struct SamplePatrolPoint
{
    int kind;
    std::string id;
    std::string label; // what its QR code holds: "XG-001".."XG-006", "SB-001".."SB-006"
    std::string name;
};

// Every sample point and device, patrol points first; a tool can turn the
// labels into QR pictures.
const std::vector<SamplePatrolPoint> &samplePatrolPoints();

// Tasks per page of the sample task list.
constexpr int kSamplePatrolPageSize = 6;

// The task list, task detail, readDevice and report of the patrol and
// inspection screens.
void loadPatrolSamples(FakeService &service);

} // namespace fake
