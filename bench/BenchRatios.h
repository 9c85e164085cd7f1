#pragma once

#include <chrono>
#include <string>

// Benchmarks that compare two ways of doing the same work time both inside
// one run, alternating, and report the ratio here; the main prints every
// ratio with its limit once all benchmarks have run.
namespace bench {

void reportRatio(const std::string &name, double ratio, double limit);

using Clock = std::chrono::steady_clock;
inline double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}
