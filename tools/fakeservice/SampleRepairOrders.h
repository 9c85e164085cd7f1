#pragma once

namespace fake {

class FakeService;

// The worker's own orders, their detail and actions, and the income list.
void loadRepairOrderSamples(FakeService &service);

}
