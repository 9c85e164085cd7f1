#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

// Benchmarks that compare two sides of the same work time them in pairs
// inside one run, the side that goes first alternating from pair to pair, and
// report the median of the per-pair ratios: a pair sees the machine's load of
// its own moment on both sides, so a load that comes and goes moves single
// pairs, not the figure. The main prints every figure with its limit, the
// number of pairs and the load average once all benchmarks have run.
namespace bench {

using Clock = std::chrono::steady_clock;
inline double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

inline double medianOf(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

class Pairs
{
public:
    // Runs one pair: `ours` first on even pairs, `theirs` first on odd ones.
    // Each side returns its figure (seconds, or any measure of the same kind).
    double run(const std::function<double()> &ours, const std::function<double()> &theirs)
    {
        double o = 0;
        double t = 0;
        if (m_ours.size() % 2 == 0) {
            o = ours();
            t = theirs();
        } else {
            t = theirs();
            o = ours();
        }
        add(o, t);
        return o;
    }
    // Times each side as a whole.
    double time(const std::function<void()> &ours, const std::function<void()> &theirs)
    {
        return run([&] { return timed(ours); }, [&] { return timed(theirs); });
    }
    void add(double ours, double theirs)
    {
        m_ours.push_back(ours);
        m_theirs.push_back(theirs);
    }
    // Whether the next pair runs ours first.
    bool oursFirst() const { return m_ours.size() % 2 == 0; }
    int count() const { return int(m_ours.size()); }
    double ratio() const
    {
        std::vector<double> r;
        for (size_t i = 0; i < m_ours.size(); ++i)
            if (m_theirs[i] > 0)
                r.push_back(m_ours[i] / m_theirs[i]);
        return medianOf(r);
    }
    double oursMedian() const { return medianOf(m_ours); }
    double theirsMedian() const { return medianOf(m_theirs); }

private:
    static double timed(const std::function<void()> &side)
    {
        const auto start = Clock::now();
        side();
        return secondsSince(start);
    }
    std::vector<double> m_ours;
    std::vector<double> m_theirs;
};

// A figure against a fixed budget (a frame, a stall limit): no pairs.
void reportRatio(const std::string &name, double ratio, double limit);
// The median of the pairs' ratios.
void reportRatio(const std::string &name, const Pairs &pairs, double limit);

}
