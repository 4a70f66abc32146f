// The math library's hot paths against the Debian libraries a user would
// otherwise take: 3D smooth noise and its octave sum against libnoise's
// Perlin module on the same points, 4 x 4 inversion and products against GLM.
#include <benchmark/benchmark.h>
#include <stdio.h>

#include <glm/glm.hpp>
#include <libnoise/noise.h>
#include <array>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/nqmath.h"

#include "bench_ratio.h"

namespace {

// Times four operations in pairs, once with the Nq functions and once with libnoise or GLM. The
// inputs come from fixed seeds and are built once, by Points() for the noise and Inputs() for the
// matrices, so both sides of a pair work on the same numbers. Each benchmark hands its results to
// DoNotOptimize, without which the compiler could drop the work. main joins the pairs by name, so
// a renamed benchmark must be renamed there too.
constexpr int kPoints = 4096;
constexpr int kOctaves = 6;

// The same sample points for every noise; libnoise runs at frequency 25 so
// that both sample the same number of lattice cells.
const std::vector<NqVECTOR> &Points()
{
    // The lambda runs on the first call only, and the benchmarks make that call before their timed
    // loop, so drawing the points is not measured.
    static const std::vector<NqVECTOR> points = [] {
        std::mt19937 rng(42);
        std::uniform_real_distribution<double> u(-4, 4);
        std::vector<NqVECTOR> p(kPoints);
        // A braced list is evaluated from left to right, so the three coordinates are drawn in a
        // fixed order and the seed gives the same points on each run.
        for (NqVECTOR &v : p) v = NqVECTOR{u(rng), u(rng), u(rng)};
        return p;
    }();
    return points;
}

void BM_NqSmoothNoise(benchmark::State &state)
{
    const auto &pts = Points();
    for (auto _ : state)
        for (const NqVECTOR &p : pts) benchmark::DoNotOptimize(_NqSmoothNoise(&p));
    // kIsRate divides the total by the measured time: 1,000 iterations in 0.5 s are 4,096,000
    // samples, shown as 8,192,000 per second.
    state.counters["samples/s"] = benchmark::Counter((double)state.iterations() * kPoints, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_NqSmoothNoise);

void BM_LibnoisePerlin(benchmark::State &state)
{
    noise::module::Perlin perlin;
    // The module starts with 6 octaves; one octave is the counterpart of a single _NqSmoothNoise
    // call.
    perlin.SetOctaveCount(1);
    // The points span -4 to 4, which this frequency stretches to -100 to 100, or 200 lattice cells
    // along each axis.
    perlin.SetFrequency(25);
    const auto &pts = Points();
    for (auto _ : state)
        for (const NqVECTOR &p : pts) benchmark::DoNotOptimize(perlin.GetValue(p.r, p.s, p.t));
    state.counters["samples/s"] = benchmark::Counter((double)state.iterations() * kPoints, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LibnoisePerlin);

void BM_NqSmoothOctaves(benchmark::State &state)
{
    const auto &pts = Points();
    for (auto _ : state)
        for (const NqVECTOR &p : pts) benchmark::DoNotOptimize(NqSmoothNoise(&p, kOctaves, 2.0));
    state.counters["samples/s"] = benchmark::Counter((double)state.iterations() * kPoints, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_NqSmoothOctaves);

void BM_LibnoisePerlinOctaves(benchmark::State &state)
{
    noise::module::Perlin perlin; // persistence 0.5: the same weights as 1/f with lacunarity 2
    perlin.SetOctaveCount(kOctaves);
    perlin.SetFrequency(25);
    // The six octaves run at frequencies 25, 50, 100, 200, 400 and 800, with weights from 1 down
    // to 1/32.
    perlin.SetLacunarity(2.0);
    const auto &pts = Points();
    for (auto _ : state)
        for (const NqVECTOR &p : pts) benchmark::DoNotOptimize(perlin.GetValue(p.r, p.s, p.t));
    state.counters["samples/s"] = benchmark::Counter((double)state.iterations() * kPoints, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LibnoisePerlinOctaves);

// ---- matrices ----

constexpr int kMatrices = 256;

// Each matrix is 16 doubles in one block, row after row, with the element of row r and column c at
// r * 4 + c.
struct Matrices {
    std::vector<std::array<double, 16>> values;
    Matrices()
    {
        std::mt19937 rng(7);
        std::uniform_real_distribution<double> u(-2, 2);
        values.resize(kMatrices);
        for (auto &m : values)
            for (double &v : m) v = u(rng);
    }
};

const Matrices &Inputs()
{
    static const Matrices m;
    return m;
}

void BM_NqMxInvert(benchmark::State &state)
{
    const auto &in = Inputs().values;
    NqMATRIX d;
    for (auto _ : state)
        for (const auto &m : in) {
            // The cast views the 16 doubles as four rows of four without copying, which requires
            // NqFLOAT to be double.
            NqMxInvert(d, reinterpret_cast<const NqFLOAT(*)[4]>(m.data()));
            benchmark::DoNotOptimize(d);
        }
    state.SetItemsProcessed(state.iterations() * kMatrices);
}
BENCHMARK(BM_NqMxInvert);

void BM_GlmInverse(benchmark::State &state)
{
    const auto &in = Inputs().values;
    std::vector<glm::dmat4> mats(kMatrices);
    // GLM indexes by column first, hence the swapped subscripts: element 1 of the array, row 0 and
    // column 1, goes to mats[i][1][0]. The copying is done before the timed loop.
    for (int i = 0; i < kMatrices; i++)
        for (int c = 0; c < 4; c++)
            for (int r = 0; r < 4; r++) mats[i][c][r] = in[i][r * 4 + c];
    glm::dmat4 d;
    for (auto _ : state)
        for (const glm::dmat4 &m : mats) {
            d = glm::inverse(m);
            benchmark::DoNotOptimize(d);
        }
    state.SetItemsProcessed(state.iterations() * kMatrices);
}
BENCHMARK(BM_GlmInverse);

void BM_NqMxConcat(benchmark::State &state)
{
    const auto &in = Inputs().values;
    NqMATRIX d;
    for (auto _ : state)
        for (int i = 0; i + 1 < kMatrices; i++) {
            // Each matrix is paired with its successor, so 256 matrices give 255 products; the
            // item count below uses the same number.
            NqMxConcat(d, reinterpret_cast<const NqFLOAT(*)[4]>(in[i].data()),
                       reinterpret_cast<const NqFLOAT(*)[4]>(in[i + 1].data()));
            benchmark::DoNotOptimize(d);
        }
    state.SetItemsProcessed(state.iterations() * (kMatrices - 1));
}
BENCHMARK(BM_NqMxConcat);

void BM_GlmMultiply(benchmark::State &state)
{
    const auto &in = Inputs().values;
    std::vector<glm::dmat4> mats(kMatrices);
    for (int i = 0; i < kMatrices; i++)
        for (int c = 0; c < 4; c++)
            for (int r = 0; r < 4; r++) mats[i][c][r] = in[i][r * 4 + c];
    glm::dmat4 d;
    for (auto _ : state)
        for (int i = 0; i + 1 < kMatrices; i++) {
            // The operands are the same neighbours, in the same order, as in BM_NqMxConcat.
            d = mats[i] * mats[i + 1];
            benchmark::DoNotOptimize(d);
        }
    state.SetItemsProcessed(state.iterations() * (kMatrices - 1));
}
BENCHMARK(BM_GlmMultiply);

} // namespace

int main(int argc, char **argv)
{
    NqRunBenchmarksWithRatios(argc, argv,
                              {{"BM_NqSmoothNoise", "BM_LibnoisePerlin"},
                               {"BM_NqSmoothOctaves", "BM_LibnoisePerlinOctaves"},
                               {"BM_NqMxInvert", "BM_GlmInverse"},
                               {"BM_NqMxConcat", "BM_GlmMultiply"}});
    return 0;
}
