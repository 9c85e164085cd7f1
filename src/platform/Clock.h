#pragma once

#include <QDateTime>

// The app's notion of "now". Tests pin it to a fixed moment; an invalid
// moment goes back to the real clock.
namespace Clock {
QDateTime now();
void setNowForTesting(const QDateTime &moment);
}
