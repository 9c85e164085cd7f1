#include "fakeservice/FakeService.h"

namespace fake {

// Sample answers for the app's endpoints; each module adds its own here.
void FakeService::loadSampleData()
{
}

} // namespace fake
