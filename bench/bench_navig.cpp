// The walk-through navigator's collision tick: one update step walking over a floor of about
// 100,000 triangles with collision on (its wall, ground and view rays through the view's 3D
// painter, on the timers' virtual clock) against the same rays cast on the painter's ray engine
// directly.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "core/nqvector.h"
#include "nqia/nqiastandin.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqtriset.h"
#include "nqraytr/nq3dpaint.h"
#include "nqraytr/nqraytrstandin.h"
#include "nqsystem/nqsystemstandin.h"
#include "nqwin/nqvmodel.h"
#include "oops/nqapp.h"
#include "oops/nqidle.h"
#include "oops/nqplugins.h"
#include "oops/nqtags.h"
#include "plugins/tools/viewctrl/nqvcianavig.h"

#include "bench_grid.h"
#include "bench_ratio.h"
#include "support/host_libraries.h"

namespace {

// State shared by both benchmarks, built once by walk() and kept until the process ends. The rays
// are recorded a single time during setup, so BM_EngineRays replays the same fixed set in each
// iteration.
struct Walk {
    NqAPP *app;
    NqOBJ *layer, *prims, *vmod, *painter, *ia;
    NqIADRIVER *driver;
    std::vector<NqHostRay> rays; // the rays of one tick
};

Walk &walk()
{
    // The lambda runs on the first call only. Both benchmarks call walk() ahead of their timed
    // loop, so building the scene is not measured.
    static Walk w = [] {
        Walk w = {};
        w.app = NqAppCreate(NULL, NULL, NqAA_AppName, "benchnavig", NqTAG_END);
        if (!w.app || !nqtest::register_host_libraries(w.app)) abort();
        const std::string path = std::string(NQ_BENCH_PLUGIN_DIR) + "/libnqviewctrl" + NqPLUGIN_SUFFIX;
        if (!NqOpenHook(0, const_cast<char *>(path.c_str()), w.app)) abort();
        // The virtual clock is switched on before the navigator starts, so its timers move only
        // when NqHostClockAdvance is called.
        NqHostVirtualClock(1);
        w.layer = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqTAG_END);
        w.prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
        NqSetAttrs(w.layer, NqLAYA_Prims, w.prims, NqTAG_END);
        // 225 points a side give 224 x 224 cells of two triangles: 224 * 224 * 2 = 100,352.
        NqSendMsgA(w.prims, NqOLAYM_INSERT, nq_bench_grid(225, 0.2)); // 100,352 triangles
        w.vmod = (NqOBJ *)NqObjectCreate(NqCLID_VMODEL, NqTAG_END);
        w.painter = (NqOBJ *)NqObjectCreate(NqCLID_3DPAINTING, Nq3DPAINTA_Layer, w.prims, NqTAG_END);
        w.driver = NqIaDriverCreate(w.layer, w.prims, NULL);
        if (!w.vmod || !w.painter || !w.driver) abort();
        NqVECTOR eye = {0, 1.5, 0};
        NqFLOAT pitch = -0.3;
        NqSetAttrs(w.vmod, NqVMODA_Position, &eye, NqVMODA_RelPitching, &pitch, NqTAG_END);
        NqIaDriverSetViewModel(w.driver, w.vmod);
        NqIaDriverSetPainter(w.driver, w.painter);
        w.ia = NqIaDriverStart(w.driver, NqCLID_IANAVIG, 0);
        if (!w.ia) abort();
        NqFLOAT slow = 0.001; // a slow walk stays on the floor however many ticks run
        NqSetAttrs(w.ia, NqIANAVIGA_TranslationSpeed, &slow, NqIANAVIGA_Collision, NqIntToWord(1), NqIANAVIGA_Gravity,
                   NqIntToWord(1), NqIANAVIGA_Stabilizer, NqIntToWord(0), NqIANAVIGA_AutoFocus, NqIntToWord(0),
                   NqIANAVIGA_ManageIP, NqIntToWord(0), NqIANAVIGA_Animations, NqIntToWord(0), NqTAG_END);
        // Runs the idle work left by the setup until none remains, so that it does not land in the
        // recorded or measured ticks.
        while (NqAppDoIdle(w.app)) {}
        NqIaDriverPress(w.driver, 320, 240);
        // The key goes down and is not released, so each later clock advance goes on walking, in
        // the benchmark loop too.
        NqIaDriverKey(w.driver, 'w', 1);
        // Gets the walk going before the ray log is opened, so the log holds a tick in mid-walk
        // and not the start.
        NqHostClockAdvance(200);
        NqHostRayLogStart();
        // The same step as one iteration of BM_CollisionTick, so the logged rays stand for one
        // iteration's work.
        NqHostClockAdvance(40);
        w.rays = NqHostRayLog();
        NqHostRayLogStop();
        if (w.rays.size() < 20) abort(); // the wall, ground and view rays of a tick
        return w;
    }();
    return w;
}

void BM_CollisionTick(benchmark::State &state)
{
    Walk &w = walk();
    for (auto _ : state) NqHostClockAdvance(40);
    state.counters["rays"] = (double)w.rays.size();
}

void BM_EngineRays(benchmark::State &state)
{
    Walk &w = walk();
    NqOBJ *engine = nullptr;
    // Takes the engine the painter itself uses, so the direct casts meet the same triangles as the
    // navigator's.
    NqGetAttrs(w.painter, Nq3DPAINTA_RenderEngine, &engine, NqTAG_END);
    if (!engine) abort();
    for (auto _ : state) {
        int hits = 0;
        for (const NqHostRay &r : w.rays) {
            // The logged ray is const while the message gets plain pointers, so origin and
            // direction are copied for each cast. The engine writes the hit point to a local that
            // is not read.
            NqVECTOR o = r.origin, d = r.dir, hit;
            if (NqSendMsgA3(engine, NqFRM_FINDHIT, &o, &d, &hit)) hits++;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["rays"] = (double)w.rays.size();
}

} // namespace

BENCHMARK(BM_CollisionTick);
BENCHMARK(BM_EngineRays);

int main(int argc, char **argv)
{
    // These are the names under which the functions are registered above, and a renamed benchmark
    // has to be renamed here too.
    NqRunBenchmarksWithRatios(argc, argv, {{"BM_CollisionTick", "BM_EngineRays"}});
    return 0;
}
