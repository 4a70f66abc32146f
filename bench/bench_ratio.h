// The console report of a benchmark program, followed by each measurement as a ratio
// to the baseline measured in the same run (above 1: slower than the baseline).
#pragma once

#include <benchmark/benchmark.h>
#include <stdio.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

class NqRatioReporter : public benchmark::ConsoleReporter {
  public:
    using Pairs = std::vector<std::pair<std::string, std::string>>; // (measurement, baseline)

    explicit NqRatioReporter(Pairs pairs, bool cpu_time = false) : pairs_(std::move(pairs)), cpu_time_(cpu_time) {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs)
            times_[r.benchmark_name()] = cpu_time_ ? r.GetAdjustedCPUTime() : r.GetAdjustedRealTime();
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        printf("\n");
        for (const auto &p : pairs_) {
            auto a = times_.find(p.first), b = times_.find(p.second);
            if (a != times_.end() && b != times_.end() && b->second > 0)
                printf("ratio %-36s / %-38s = %6.2f\n", p.first.c_str(), p.second.c_str(), a->second / b->second);
        }
    }

  private:
    Pairs pairs_;
    bool cpu_time_;
    std::map<std::string, double> times_;
};

// Runs the registered benchmarks and prints the ratios of `pairs`.
inline void NqRunBenchmarksWithRatios(int argc, char **argv, NqRatioReporter::Pairs pairs, bool cpu_time = false)
{
    benchmark::Initialize(&argc, argv);
    NqRatioReporter reporter(std::move(pairs), cpu_time);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
