// The ray casts of the volume sampling: rays on a grid along z, each followed through every
// surface it crosses (a hit query, then the next one just past the hit), against a closed
// sphere mesh of a given number of triangles. The host's ray engine answers the queries from
// its bounding-volume hierarchy; the baseline is the loop a user would write without one,
// every triangle tested for every query.
#include <benchmark/benchmark.h>
#include <math.h>
#include <stdlib.h>

#include <vector>

#include "nqraytr/nqraytrstandin.h"
#include "oops/nqapp.h"
#include "oops/nqoops.h"

#include "bench_ratio.h"
#include "bench_util.h"

namespace {

NqAPP *app()
{
    static NqAPP *the_app = [] {
        nqbench::use_temp_home("benchraytr");
        NqAPP *a = NqAppCreate(NULL, NULL, NqAA_AppName, "benchraytr", NqTAG_END);
        if (!a || !NqRegisterRaytrClasses(a)) abort();
        return a;
    }();
    return the_app;
}

// A unit sphere of rings x (2 rings) quads, two triangles each: 4 rings^2 triangles.
std::vector<NqVECTOR> sphere(int rings)
{
    const int segments = 2 * rings;
    auto at = [&](int i, int j) {
        const double theta = M_PI * i / rings, phi = 2 * M_PI * j / segments;
        return NqVECTOR{sin(theta) * cos(phi), sin(theta) * sin(phi), cos(theta)};
    };
    std::vector<NqVECTOR> tri;
    for (int i = 0; i < rings; i++)
        for (int j = 0; j < segments; j++) {
            const NqVECTOR a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
            tri.insert(tri.end(), {a, b, c, a, c, d});
        }
    return tri;
}

// Follows every grid ray through the mesh; answers the number of hits.
template <typename Hit>
long cast_grid(int grid, Hit hit)
{
    const NqVECTOR d = {0, 0, 1};
    long hits = 0;
    for (int i = 0; i < grid; i++)
        for (int j = 0; j < grid; j++) {
            // Off the mesh's symmetry planes, so that no ray runs along an edge.
            NqVECTOR o = {-1 + (i + 0.5) * 2 / grid, -1 + (j + 0.3719) * 2 / grid, -2}, hp;
            while (hit(o, d, &hp)) {
                hits++;
                o = NqVECTOR{hp.r, hp.s, hp.t + 1e-7};
            }
        }
    return hits;
}

// Arguments: sphere rings (4 rings^2 triangles), rays per grid side.
void BM_EngineCasts(benchmark::State &state)
{
    app();
    const std::vector<NqVECTOR> tri = sphere((int)state.range(0));
    NqOBJ *engine = (NqOBJ *)NqObjectCreate(NqCLID_FRENGINE, NqTAG_END);
    NqSendMsgA3(engine, NqFRM_BEGINWORLD, NULL, NULL, NULL);
    NqSendMsg2(engine, NqFRM_BEGINSURFACE, NqIntToWord(NqCLID_STRIANGLE), NqSTRIA_Points, tri.data(), NqSTRIA_Count,
               NqIntToWord((intptr_t)tri.size() / 3), NqTAG_END);
    NqSendMsgA2(engine, NqFRM_ENDSURFACE, NULL, NULL);
    NqSendMsgA3(engine, NqFRM_ENDWORLD, NULL, NULL, NULL);
    NqSendMsgA3(engine, NqFRM_OPTIMIZEHIT, NULL, NULL, NULL);
    NqHostRenderClear(engine);
    long hits = 0;
    for (auto _ : state)
        hits = cast_grid((int)state.range(1), [&](NqVECTOR &o, const NqVECTOR &d, NqVECTOR *hp) {
            return NqSendMsgA3(engine, NqFRM_FINDHIT, &o, (void *)&d, hp) != NULL;
        });
    state.counters["triangles"] = (double)tri.size() / 3;
    state.counters["hits"] = (double)hits;
    NqObjectDelete(engine);
}

void BM_BruteForceCasts(benchmark::State &state)
{
    const std::vector<NqVECTOR> tri = sphere((int)state.range(0));
    long hits = 0;
    for (auto _ : state)
        hits = cast_grid((int)state.range(1), [&](NqVECTOR &o, const NqVECTOR &d, NqVECTOR *hp) {
            return nqbench::brute_hit(tri, o, d, hp);
        });
    state.counters["triangles"] = (double)tri.size() / 3;
    state.counters["hits"] = (double)hits;
}

void sizes(benchmark::internal::Benchmark *b)
{
    for (int rings : {2, 4, 8, 16, 32}) b->Args({rings, 32}); // 16 to 4096 triangles
}
BENCHMARK(BM_EngineCasts)->Apply(sizes)->Args({16, 64})->Args({16, 128})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BruteForceCasts)->Apply(sizes)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // Per mesh size, the engine against the loop over every triangle; then the engine with
    // 4 and 16 times the rays against 32 x 32 rays on the same mesh (4 and 16 when the time
    // is proportional to the rays).
    NqRunBenchmarksWithRatios(argc, argv,
                              {{"BM_EngineCasts/2/32", "BM_BruteForceCasts/2/32"},
                               {"BM_EngineCasts/4/32", "BM_BruteForceCasts/4/32"},
                               {"BM_EngineCasts/8/32", "BM_BruteForceCasts/8/32"},
                               {"BM_EngineCasts/16/32", "BM_BruteForceCasts/16/32"},
                               {"BM_EngineCasts/32/32", "BM_BruteForceCasts/32/32"},
                               {"BM_EngineCasts/16/64", "BM_EngineCasts/16/32"},
                               {"BM_EngineCasts/16/128", "BM_EngineCasts/16/32"}});
    return 0;
}
