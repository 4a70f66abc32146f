// The wall's ray test over a comb of N parallel walls (N = 10, 100, 1000), each of length 5
// with a window and a door, built of the box cells the walls are divided into: the world is
// made and its bounding-volume hierarchy built (prepare_freng), then rays are cast across the
// comb (NqSafeRayHit, and the engine's plain nearest hit). The baseline is the loop a user would
// write without a hierarchy: every triangle tested for every ray.
#include <benchmark/benchmark.h>
#include <math.h>
#include <stdlib.h>

#include <random>
#include <vector>

#include "nqobj/nqcube.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqobjstandin.h"
#include "nqraytr/nqraytrstandin.h"
#include "nqsystem/nqsystemstandin.h"
#include "nqwallextrude.h"
#include "oops/nqapp.h"
#include "oops/nqoops.h"

#include "bench_ratio.h"
#include "bench_util.h"

namespace {

const NqFLOAT LENGTH = 5, SPACING = 1, THICKNESS = 0.2;
const int RAYS = 256; // per iteration

NqAPP *application()
{
    static NqAPP *a = [] {
        nqbench::use_temp_home("benchraywall");
        NqAPP *app = NqAppCreate(NULL, NULL, NqAA_AppName, "benchraywall", NqTAG_END);
        if (!app || !NqRegisterSystemClasses(app) || !NqRegisterObjClasses(app) || !NqRegisterRaytrClasses(app))
            abort();
        return app;
    }();
    return a;
}

struct Box {
    NqVECTOR p[4]; // a corner and its three neighbours
};

// The solid cells of wall i: columns at x 0, 1, 2, 3, 4, 5, rows at y 0, 1, 2, 2.5; a window
// over x 1..2, y 1..2 and a door over x 3..4, y 0..2 are left open.
std::vector<Box> comb(int walls)
{
    const NqFLOAT xs[] = {0, 1, 2, 3, 4, LENGTH}, ys[] = {0, 1, 2, 2.5};
    std::vector<Box> boxes;
    for (int w = 0; w < walls; w++) {
        const NqFLOAT z = w * SPACING;
        for (int i = 0; i < 5; i++)
            for (int j = 0; j < 3; j++) {
                if ((i == 1 && j == 1) || (i == 3 && j < 2)) continue;
                const NqVECTOR p0 = {xs[i], ys[j], z};
                boxes.push_back({{p0, {xs[i + 1], ys[j], z}, {xs[i], ys[j + 1], z}, {xs[i], ys[j], z + THICKNESS}}});
            }
    }
    return boxes;
}

// The twelve triangles of each box, as the cube renders them.
std::vector<NqVECTOR> triangles(const std::vector<Box> &boxes)
{
    static const int FACES[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    std::vector<NqVECTOR> tri;
    for (const Box &b : boxes) {
        NqVECTOR c[8];
        for (int k = 0; k < 8; k++) {
            c[k] = b.p[0];
            for (int axis = 0; axis < 3; axis++)
                if (k & (1 << axis)) {
                    c[k].r += b.p[axis + 1].r - b.p[0].r;
                    c[k].s += b.p[axis + 1].s - b.p[0].s;
                    c[k].t += b.p[axis + 1].t - b.p[0].t;
                }
        }
        for (const int *f : FACES)
            for (int k : {f[0], f[1], f[2], f[0], f[2], f[3]}) tri.push_back(c[k]);
    }
    return tri;
}

NqOBJ *level_of(const std::vector<Box> &boxes)
{
    NqOBJ *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    for (const Box &b : boxes) {
        NqOBJ *cube = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqCUBEA_P0, &b.p[0], NqCUBEA_P1, &b.p[1], NqCUBEA_P2,
                                              &b.p[2], NqCUBEA_P3, &b.p[3], NqTAG_END);
        NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, cube);
    }
    return level;
}

// Ray starts in front of the comb, across the walls' length and height, all along +z.
std::vector<NqVECTOR> starts()
{
    std::mt19937 random(7);
    std::uniform_real_distribution<NqFLOAT> x(0.01, 4.99), y(0.01, 2.49);
    std::vector<NqVECTOR> out;
    for (int i = 0; i < RAYS; i++) out.push_back({x(random), y(random), -1});
    return out;
}

const NqVECTOR ALONG_Z = {0, 0, 1};

// A wall's ray engine holding the comb.
struct Engine {
    nqwall::WallData wall{};
    NqOBJ *level;

    explicit Engine(int walls) : level((application(), level_of(comb(walls)))) // the classes first
    {
        if (!nqwall::prepare_freng(&wall, level)) abort();
    }
    ~Engine()
    {
        NqObjectDelete(wall.freng);
        NqObjectDelete(level);
    }
};

// Casts every ray start along +z with `hit` (answering whether it hit) in each iteration, and
// reports the rays per second, the triangles and the hits of the last batch.
template <typename Hit>
void cast_batches(benchmark::State &state, size_t triangles, Hit hit)
{
    const std::vector<NqVECTOR> from = starts();
    long hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (const NqVECTOR &o : from) {
            NqVECTOR hp;
            hits += hit(o, &hp);
        }
    }
    state.counters["rays/s"] = benchmark::Counter((double)RAYS, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["triangles"] = (double)triangles;
    state.counters["hits"] = (double)hits;
}

// Making the world and building its hierarchy.
void BM_PrepareEngine(benchmark::State &state)
{
    application();
    const std::vector<Box> boxes = comb((int)state.range(0));
    NqOBJ *level = level_of(boxes);
    nqwall::WallData wall{};
    for (auto _ : state)
        if (!nqwall::prepare_freng(&wall, level)) state.SkipWithError("no engine");
    state.counters["triangles"] = (double)boxes.size() * 12;
    state.counters["per wall (us)"] = benchmark::Counter(
        (double)state.range(0) * 1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    NqObjectDelete(wall.freng);
    NqObjectDelete(level);
}

void BM_SafeRayHits(benchmark::State &state)
{
    Engine engine((int)state.range(0));
    cast_batches(state, comb((int)state.range(0)).size() * 12, [&](const NqVECTOR &o, NqVECTOR *hp) {
        return nqwall::NqSafeRayHit(engine.wall.freng, &o, &ALONG_Z, hp);
    });
}

void BM_EngineHits(benchmark::State &state)
{
    Engine engine((int)state.range(0));
    cast_batches(state, comb((int)state.range(0)).size() * 12, [&](const NqVECTOR &o, NqVECTOR *hp) {
        return NqSendMsgA3(engine.wall.freng, NqFRM_FINDHIT, (void *)&o, (void *)&ALONG_Z, hp) != NULL;
    });
}

void BM_BruteForceHits(benchmark::State &state)
{
    const std::vector<NqVECTOR> tri = triangles(comb((int)state.range(0)));
    cast_batches(state, tri.size() / 3,
                 [&](const NqVECTOR &o, NqVECTOR *hp) { return nqbench::brute_hit(tri, o, ALONG_Z, hp); });
}

void walls(benchmark::internal::Benchmark *b)
{
    for (int n : {10, 100, 1000}) b->Arg(n);
}
BENCHMARK(BM_PrepareEngine)->Apply(walls)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SafeRayHits)->Apply(walls)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineHits)->Apply(walls)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BruteForceHits)->Apply(walls)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // Per comb size: the engine's hits against every triangle tested for the same rays; the
    // wall's ray test (with its retries on a miss) against the plain hit; and the building of
    // the world with its hierarchy against one batch of brute-force rays.
    NqRunBenchmarksWithRatios(argc, argv,
                              {{"BM_EngineHits/10", "BM_BruteForceHits/10"},
                               {"BM_EngineHits/100", "BM_BruteForceHits/100"},
                               {"BM_EngineHits/1000", "BM_BruteForceHits/1000"},
                               {"BM_SafeRayHits/10", "BM_EngineHits/10"},
                               {"BM_SafeRayHits/100", "BM_EngineHits/100"},
                               {"BM_SafeRayHits/1000", "BM_EngineHits/1000"},
                               {"BM_PrepareEngine/10", "BM_BruteForceHits/10"},
                               {"BM_PrepareEngine/100", "BM_BruteForceHits/100"},
                               {"BM_PrepareEngine/1000", "BM_BruteForceHits/1000"}});
    return 0;
}
