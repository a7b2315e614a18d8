#pragma once
// A console reporter that keeps each benchmark's time, for the ratios a benchmark prints after
// its runs.

#include <benchmark/benchmark.h>

#include <map>
#include <string>

namespace vx::bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            times_[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    // The time of a benchmark by name; 0 when it did not run.
    double Time(const std::string& name) const
    {
        const auto it = times_.find(name);
        return it == times_.end() ? 0 : it->second;
    }

private:
    std::map<std::string, double> times_;
};

} // namespace vx::bench
