// The rebuild of a building whose sub-walls form a comb of N parallel walls (N = 10, 100, 1000),
// against creating the same N wall cubes directly in a level: the cost of finding and cleaning
// the generated levels and of building the segment graph, per wall.
//
// The graph finds coincident points in a grid of bins and pairs each segment in its crossing
// and snapping passes only with those whose runs share cells of a grid with its own, so a
// rebuild of the comb grows as N log N; a pass that splits a crossing still starts over (at
// most 100 passes).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <vector>

#include "nqobj/nqcube.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqobjstandin.h"
#include "oops/nqapp.h"
#include "oops/nqtags.h"
#include "plugins/objects/wall/nqsubwall.h"
#include "plugins/objects/wall/nqwall.h"

#include "bench_ratio.h"
#include "bench_util.h"

namespace {

const NqFLOAT LENGTH = 5, SPACING = 1, THICKNESS = 0.2, HEIGHT = 2.5;

NqAPP *application()
{
    static NqAPP *a = nqbench::plugin_app("benchwall", NQ_BENCH_PLUGIN_DIR, "nqwall");
    return a;
}

// A wall with n sub-walls, the i-th a straight centre line from (i, 0, 0) to (i, 0, LENGTH).
NqOBJ *comb(int n)
{
    application();
    NqOBJ *wall = (NqOBJ *)NqObjectCreate(NqCLID_WALL, NqTAG_END);
    if (!wall) abort();
    NqSendMsgA3(wall, NqTTM_EXECUTE, NULL, NULL, NULL);
    NqOBJ *defs = nqbench::child_with_target(wall, NqWTC_WALLCURVES);
    if (!defs) abort();
    for (int i = 0; i < n; i++) {
        NqVECTOR line[2] = {{i * SPACING, 0, 0}, {i * SPACING, 0, LENGTH}};
        NqOBJ *sub = (NqOBJ *)NqObjectCreate(NqCLID_SUBWALL, NqTAG_END);
        NqOBJ *curve = (NqOBJ *)NqObjectCreate(NqCLID_NURBS, NqNUA_Order, NqIntToWord(2), NqNUA_Count, NqIntToWord(2),
                                               NqNUA_Points3, line, NqTAG_END);
        if (!sub || !curve) abort();
        NqSendMsgA3(sub, NqLEVM_ADDTAIL, NULL, NULL, curve);
        NqSendMsgA3(defs, NqLEVM_ADDTAIL, NULL, NULL, sub);
    }
    return wall;
}

void BM_RebuildComb(benchmark::State &state)
{
    const int n = (int)state.range(0);
    NqOBJ *wall = comb(n);
    for (auto _ : state) benchmark::DoNotOptimize(NqSendMsgA3(wall, NqTTM_EXECUTE, NULL, NULL, NULL));
    state.counters["per_wall"] = nqbench::per_item(state, n);
    NqObjectDelete(wall);
}

// The baseline: the same walls made as cubes in a level, and the level emptied again.
void BM_CubesDirectly(benchmark::State &state)
{
    const int n = (int)state.range(0);
    application();
    NqOBJ *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    if (!level) abort();
    for (auto _ : state) {
        for (int i = 0; i < n; i++) {
            const NqFLOAT x = i * SPACING;
            NqVECTOR p0 = {x, 0, 0}, p1 = {x + THICKNESS, 0, 0}, p2 = {x, HEIGHT, 0}, p3 = {x, 0, LENGTH};
            NqOBJ *cube = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqCUBEA_P0, &p0, NqCUBEA_P1, &p1, NqCUBEA_P2, &p2,
                                                  NqCUBEA_P3, &p3, NqTAG_END);
            NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, cube);
        }
        NqOBJ *c;
        while ((c = (NqOBJ *)NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(0))))
            NqSendMsgA3(level, NqLEVM_REMOVE, NqIntToWord(1), NULL, c);
    }
    state.counters["per_wall"] = nqbench::per_item(state, n);
    NqObjectDelete(level);
}

BENCHMARK(BM_RebuildComb)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CubesDirectly)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    NqRunBenchmarksWithRatios(argc, argv,
                              {{"BM_RebuildComb/10", "BM_CubesDirectly/10"},
                               {"BM_RebuildComb/100", "BM_CubesDirectly/100"},
                               {"BM_RebuildComb/1000", "BM_CubesDirectly/1000"}});
    return 0;
}
