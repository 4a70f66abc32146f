// The selector's snap on a pointer move over a scene of 10,000 cubes (a 100 x 100 grid seen
// from above): ComputeSnap with the surface and object modes, against the one direct query a
// caller would make itself, a view ray cast into a ray engine holding the same scene. Both
// build their hit geometry once, before the moves are timed.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include "movira_select/chselect.h"
#include "nqia/nqiastandin.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqlevel.h"
#include "nqraytr/nqfrengine.h"
#include "nqwin/nqcamera.h"
#include "oops/nqapp.h"
#include "oops/nqoops.h"

#include "bench_ratio.h"
#include "bench_util.h"

namespace {

constexpr int SIDE = 100; // cubes a side: 10,000 in all

struct Scene {
    NqAPP *app = nullptr;
    NqOBJ *root = nullptr, *camera = nullptr;
};

Scene &scene()
{
    static Scene s = [] {
        nqbench::use_temp_home("benchchselect");
        Scene m;
        m.app = nqbench::host_app("benchchselect");
        if (!NqRegisterIaClasses(m.app) || !ChrRegisterSelectorInteractorClass(m.app)) abort();
        m.root = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
        m.camera = (NqOBJ *)NqObjectCreate(NqCLID_VCAM, NqTAG_END);
        if (!m.root || !m.camera) abort();
        double wide = 2 * SIDE;
        NqSetAttrs(m.camera, NqVCA_Scale, &wide, NqTAG_END);
        for (int i = 0; i < SIDE; i++)
            for (int j = 0; j < SIDE; j++) {
                NqOBJ *cube = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqTAG_END);
                if (!cube) abort();
                NqSendMsgA3(m.root, NqLEVM_ADDTAIL, NULL, NULL, cube);
                NqVECTOR at = {2.0 * i - SIDE, 0, 2.0 * j - SIDE};
                NqSetAttrs(cube, NqPRIMA_Position, &at, NqTAG_END);
            }
        return m;
    }();
    return s;
}

// The pointer's points of a sweep across the grid, over cubes and the gaps between them.
NqVECTOR pointer(long k)
{
    const double x = -SIDE + (double)((k * 37) % (2 * SIDE * 10)) / 10,
                 z = -SIDE + (double)((k * 53) % (2 * SIDE * 10)) / 10;
    return NqVECTOR{x, 0, z};
}

void BM_ComputeSnap(benchmark::State &state)
{
    Scene &s = scene();
    chrono::ChSelector selector;
    selector.snapmode = chrono::ChSNAP_OBJECTS | chrono::ChSNAP_SURFACES;
    NqVECTOR first = pointer(0);
    selector.ComputeSnap(s.root, s.camera, &first); // makes the hit geometry
    long k = 0, hits = 0;
    for (auto _ : state) {
        const NqVECTOR p = pointer(k++);
        hits += selector.ComputeSnap(s.root, s.camera, &p);
    }
    benchmark::DoNotOptimize(hits);
    if (hits == 0) state.SkipWithError("nothing snapped");
}

void BM_DirectRayQuery(benchmark::State &state)
{
    Scene &s = scene();
    NqOBJ *engine = (NqOBJ *)NqObjectCreate(NqCLID_FRENGINE, NqTAG_END);
    NqSendMsgA3(engine, NqFRM_BEGINWORLD, NULL, NULL, NULL);
    NqSendMsg(s.root, NqPRIMM_RENDER, NqPRIMA_RenderEngine, engine, NqTAG_END);
    NqSendMsgA3(engine, NqFRM_ENDWORLD, NULL, NULL, NULL);
    NqSendMsgA3(engine, NqFRM_OPTIMIZEHIT, NULL, NULL, NULL);
    const NqVECTOR down = {0, -1, 0};
    long k = 0, hits = 0;
    for (auto _ : state) {
        NqVECTOR from = pointer(k++), hit;
        from.s = 1e6;
        hits += NqSendMsgA3(engine, NqFRM_FINDHIT, &from, (void *)&down, &hit) != NULL;
    }
    benchmark::DoNotOptimize(hits);
    NqObjectDelete(engine);
    if (hits == 0) state.SkipWithError("nothing hit");
}

BENCHMARK(BM_ComputeSnap);
BENCHMARK(BM_DirectRayQuery);

} // namespace

int main(int argc, char **argv)
{
    NqRunBenchmarksWithRatios(argc, argv, {{"BM_ComputeSnap", "BM_DirectRayQuery"}});
    return 0;
}
