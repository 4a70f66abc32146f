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
        // With --benchmark_repetitions the median stands for the benchmark; each repetition
        // alone is kept only until it comes.
        for (const Run &r : runs) {
            const std::string name = r.run_name.str();
            const double t = cpu_time_ ? r.GetAdjustedCPUTime() : r.GetAdjustedRealTime();
            if (r.run_type == Run::RT_Aggregate) {
                if (r.aggregate_name != "median") continue;
                times_[name] = t;
                medians_[name] = true;
            } else if (!medians_[name]) {
                times_[name] = t;
            }
        }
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
    std::map<std::string, bool> medians_;
};

// Runs the registered benchmarks and prints the ratios of `pairs`.
inline void NqRunBenchmarksWithRatios(int argc, char **argv, NqRatioReporter::Pairs pairs, bool cpu_time = false)
{
    benchmark::Initialize(&argc, argv);
    NqRatioReporter reporter(std::move(pairs), cpu_time);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
