// The rebuild of a building whose sub-walls form a comb of N parallel walls (N = 10, 100, 1000),
// each with two windows, in analytic mode (every wall cut into seven cubes) and in subdivision
// mode (one surface of all blocks and reveals), against creating the same 7 N cubes directly in
// a level and emptying it again: the cost of the body builder per wall, and how each grows from
// 100 to 1000 walls.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include "nqobj/nqcube.h"
#include "nqobj/nqgeoprims.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqobjstandin.h"
#include "nqsystem/nqsystemstandin.h"
#include "oops/nqapp.h"
#include "oops/nqplugins.h"
#include "oops/nqtags.h"
#include "plugins/objects/wall/nqsubwall.h"
#include "plugins/objects/wall/nqwall.h"

#include "bench_ratio.h"

namespace {

const NqFLOAT LENGTH = 5, SPACING = 1, THICKNESS = 0.2, HEIGHT = 2.5;
// The windows of every wall, along it and in height: each splits its column in three.
const NqFLOAT WINDOWS[2][4] = {{1, 2, 1, 2}, {3, 4, 0.8, 1.8}};
const int CUBES_PER_WALL = 7;

NqAPP *application()
{
    static NqAPP *a = [] {
        char home[] = "/tmp/nqbenchwallbody-XXXXXX";
        if (mkdtemp(home)) setenv("HOME", home, 1);
        NqAPP *app = NqAppCreate(NULL, NULL, NqAA_AppName, "benchwallbody", NqTAG_END);
        if (!app || !NqRegisterSystemClasses(app) || !NqRegisterObjClasses(app)) abort();
        NqSetPluginDir(app, const_cast<char *>(NQ_BENCH_PLUGIN_DIR));
        if (!NqLoadPluginLibrary(app, const_cast<char *>("nqwall"))) abort();
        return app;
    }();
    return a;
}

NqOBJ *child_with_target(NqOBJ *level, NqINT tid)
{
    NqOBJ *c;
    for (intptr_t i = 0; (c = (NqOBJ *)NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i))); i++) {
        NqINT t = 0;
        NqGetAttrs(c, NqBBASA_TargetID, &t, NqTAG_END);
        if (t == tid) return c;
    }
    return NULL;
}

// A wall of the given geometry type with n sub-walls, the i-th a straight centre line from
// (0, 0, i) to (LENGTH, 0, i) with its body on the +z side, and two windows in each.
NqOBJ *comb(int n, int geomtype)
{
    application();
    NqOBJ *wall = (NqOBJ *)NqObjectCreate(NqCLID_WALL, NqWALLA_GeomType, NqIntToWord(geomtype), NqTAG_END);
    if (!wall) abort();
    NqSendMsgA3(wall, NqTTM_EXECUTE, NULL, NULL, NULL);
    NqOBJ *defs = child_with_target(wall, NqWTC_WALLCURVES);
    if (!defs) abort();
    NqFLOAT thickness = THICKNESS;
    for (int i = 0; i < n; i++) {
        const NqFLOAT z = i * SPACING;
        NqVECTOR line[2] = {{0, 0, z}, {LENGTH, 0, z}};
        NqOBJ *sub = (NqOBJ *)NqObjectCreate(NqCLID_SUBWALL, NqSUWA_Thickness, &thickness, NqTAG_END);
        NqOBJ *curve = (NqOBJ *)NqObjectCreate(NqCLID_NURBS, NqNUA_Order, NqIntToWord(2), NqNUA_Count, NqIntToWord(2),
                                               NqNUA_Points3, line, NqTAG_END);
        if (!sub || !curve) abort();
        NqSendMsgA3(sub, NqLEVM_ADDTAIL, NULL, NULL, curve);
        NqSendMsgA3(defs, NqLEVM_ADDTAIL, NULL, NULL, sub);
        for (const NqFLOAT *w : WINDOWS) {
            // The window's rectangle in its own space, centred on it.
            const NqFLOAT hw = (w[1] - w[0]) / 2, hh = (w[3] - w[2]) / 2;
            NqVECTOR p0 = {-hw, -hh, 0}, p1 = {hw, -hh, 0}, p2 = {-hw, hh, 0};
            NqMATRIX m;
            NqMxIdentity(m);
            m[0][3] = w[0] + hw;
            m[1][3] = w[2] + hh;
            m[2][3] = z + THICKNESS / 2;
            NqOBJ *hole = (NqOBJ *)NqObjectCreate(NqCLID_RECT, NqRECTA_P0, &p0, NqRECTA_P1, &p1, NqRECTA_P2, &p2,
                                                  NqPRIMA_Matrix, m, NqTAG_END);
            if (!hole) abort();
            NqSetAttrs(hole, NqBBASA_TargetID, NqIntToWord(NqBBC_HOLE), NqTAG_END);
            NqSendMsgA3(wall, NqLEVM_ADDTAIL, NULL, NULL, hole);
        }
    }
    return wall;
}

void per_wall(benchmark::State &state, int n)
{
    state.counters["per_wall"] =
        benchmark::Counter((double)state.iterations() * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void rebuild(benchmark::State &state, int geomtype)
{
    const int n = (int)state.range(0);
    NqOBJ *wall = comb(n, geomtype);
    for (auto _ : state) benchmark::DoNotOptimize(NqSendMsgA3(wall, NqTTM_EXECUTE, NULL, NULL, NULL));
    per_wall(state, n);
    NqObjectDelete(wall);
}

void BM_AnalyticBodies(benchmark::State &state) { rebuild(state, NqWG_ANALYTIC); }
void BM_SubdivisionBodies(benchmark::State &state) { rebuild(state, NqWG_SDS); }

// The baseline: the seven cubes of every wall made in a level, and the level emptied again.
void BM_CubesDirectly(benchmark::State &state)
{
    const int n = (int)state.range(0);
    application();
    NqOBJ *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    if (!level) abort();
    for (auto _ : state) {
        for (int i = 0; i < n * CUBES_PER_WALL; i++) {
            const NqFLOAT z = (i / CUBES_PER_WALL) * SPACING, x = (i % CUBES_PER_WALL) * LENGTH / CUBES_PER_WALL;
            NqVECTOR p0 = {x, 0, z}, p1 = {x + LENGTH / CUBES_PER_WALL, 0, z}, p2 = {x, 0, z + THICKNESS},
                     p3 = {x, HEIGHT, z};
            NqOBJ *cube = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqCUBEA_P0, &p0, NqCUBEA_P1, &p1, NqCUBEA_P2, &p2,
                                                  NqCUBEA_P3, &p3, NqTAG_END);
            NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, cube);
        }
        NqOBJ *c;
        while ((c = (NqOBJ *)NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(0))))
            NqSendMsgA3(level, NqLEVM_REMOVE, NqIntToWord(1), NULL, c);
    }
    per_wall(state, n);
    NqObjectDelete(level);
}

BENCHMARK(BM_AnalyticBodies)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SubdivisionBodies)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CubesDirectly)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    NqRunBenchmarksWithRatios(argc, argv,
                              {{"BM_AnalyticBodies/10", "BM_CubesDirectly/10"},
                               {"BM_AnalyticBodies/100", "BM_CubesDirectly/100"},
                               {"BM_AnalyticBodies/1000", "BM_CubesDirectly/1000"},
                               {"BM_SubdivisionBodies/10", "BM_CubesDirectly/10"},
                               {"BM_SubdivisionBodies/100", "BM_CubesDirectly/100"},
                               {"BM_SubdivisionBodies/1000", "BM_CubesDirectly/1000"},
                               {"BM_AnalyticBodies/1000", "BM_AnalyticBodies/100"},
                               {"BM_SubdivisionBodies/1000", "BM_SubdivisionBodies/100"},
                               {"BM_CubesDirectly/1000", "BM_CubesDirectly/100"}});
    return 0;
}
