// The integral of a sine law over [0, 10] in 10^6 steps (the library's Compute_int, the trapezoid
// rule over its values) against a plain trapezoid loop over std::sin of the same law.
#include <benchmark/benchmark.h>
#include <math.h>

#include <cmath>

#include "chrono/chfunction.h"

#include "bench_ratio.h"

namespace {

constexpr int kSteps = 1000000;
constexpr double kPhase = 0.3, kFrequency = 0.5, kAmplitude = 2;

void BM_PlainTrapezoid(benchmark::State &state)
{
    const double w = 2 * M_PI * kFrequency, h = 10.0 / kSteps;
    for (auto _ : state) {
        double sum = 0, previous = kAmplitude * std::sin(kPhase);
        for (int i = 1; i <= kSteps; i++) {
            const double y = kAmplitude * std::sin(w * (h * i) + kPhase);
            sum += (previous + y) * h / 2;
            previous = y;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
}

void BM_ComputeInt(benchmark::State &state)
{
    chrono::ChFunction_Sine sine(kPhase, kFrequency, kAmplitude);
    chrono::ChFunction *f = &sine;
    benchmark::DoNotOptimize(f);
    for (auto _ : state) benchmark::DoNotOptimize(f->Compute_int(0, 10, kSteps, 0));
    state.SetItemsProcessed(state.iterations() * kSteps);
}

BENCHMARK(BM_PlainTrapezoid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComputeInt)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    NqRunBenchmarksWithRatios(argc, argv, {{"BM_ComputeInt", "BM_PlainTrapezoid"}});
    return 0;
}
