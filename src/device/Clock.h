#pragma once

#include <QDateTime>

// The app's one notion of "now". Under Ticker's manual time it moves only with
// Ticker::advance, so date-based schedules follow the view timers in tests.
namespace Clock {
// Real time, or the pinned moment. Under manual time: the pinned moment (or a
// fixed start when none is pinned) plus the manual time advanced since.
QDateTime now();
// Pins now to moment; an invalid moment unpins. A moment pinned under manual
// time holds for that run of manual time.
void setNowForTesting(const QDateTime &moment);
}
