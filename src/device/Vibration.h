#pragma once

// The phone's vibration. A desktop has no motor: it logs "vibrate" and plays a
// short buzz instead.
namespace Vibration {
void vibrate();
int countForTesting();
void resetForTesting();
}
