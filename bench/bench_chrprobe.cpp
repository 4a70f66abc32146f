// The physics plug-in's Probe recording 10,000 frames of a Body's position: the trajectory
// output (a new curve of all points at each frame) against the curve output (one point added
// to the probe's curve at each frame); and the recorder output (ChFunction_Recorder's
// AddPointClean of 10,000 points in time order) against appending the same points to a
// std::vector.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <vector>

#include "chrono/chfunction.h"
#include "nqcode/nqcodestandin.h"
#include "nqdtype/nqdtypestandin.h"
#include "nqgad/nqgadstandin.h"
#include "nqia/nqiastandin.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqobjstandin.h"
#include "nqsystem/nqsystemstandin.h"
#include "nqwin/nqwinstandin.h"
#include "nqwire/nqwirestandin.h"
#include "oops/nqapp.h"
#include "oops/nqtags.h"
#include "plugins/objects/movira/CHRbody.h"
#include "plugins/objects/movira/CHRmeasure.h"
#include "plugins/objects/movira/CHRsystem.h"
#include "plugins/objects/movira/CHglobalNqD.h"

#include "bench_ratio.h"

namespace {

// Times the probe's three kinds of output over the same moving body, and separately the recorder
// function against a bare vector. The probe benchmarks share record_frames and one scene, built on
// first use by setup(); each iteration hangs a new probe on the body, records all frames and
// clears the results away. The last two benchmarks need no scene, so main tears the host down only
// if one was made.
constexpr int kFrames = 10000;

struct Setup {
    NqAPP *app = nullptr;
    NqOBJ *scene = nullptr, *body = nullptr;
};

// Set when the scene is built. Without it, a run filtered to the last two benchmarks would build
// the whole scene in main just to delete it.
bool made = false;

Setup &setup()
{
    static Setup s = [] {
        made = true;
        Setup s;
        NqAPP *a = NqAppCreate(NULL, NULL, NqAA_AppName, "benchchrprobe", NqTAG_END);
        int (*const libraries[])(NqAPP *) = {
            NqRegisterSystemClasses, NqRegisterCodeClasses, NqRegisterDTypeClasses,
            NqRegisterWinClasses,    NqRegisterGadClasses,  NqRegisterObjClasses,
            NqRegisterLayerClasses,  NqRegisterIaClasses,   NqRegisterWireClasses,
        };
        if (!a) abort();
        s.app = a;
        for (auto reg : libraries)
            if (!reg(a)) abort();
        if (!chrono::plugin_CreateGlobals(a) || !ChrRegisterSystemClass(a) || !ChrRegisterBodyClass(a) ||
            !ChrRegisterMeasureClass(a))
            abort();
        s.scene = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
        NqOBJ *sys = (NqOBJ *)NqObjectCreate(ChCLID_SYSTEM, NqTAG_END);
        s.body = (NqOBJ *)NqObjectCreate(ChCLID_BODY, NqTAG_END);
        if (!s.scene || !sys || !s.body) abort();
        NqSendMsgA3(s.scene, NqLEVM_ADDTAIL, NULL, NULL, sys);
        NqSendMsgA3(sys, NqLEVM_ADDTAIL, NULL, NULL, s.body);
        return s;
    }();
    return s;
}

// A probe of the Body's position of `type`, recording kFrames frames while the Body moves.
void record_frames(benchmark::State &state, NqINT type)
{
    Setup &s = setup();
    for (auto _ : state) {
        // Creating the probe and clearing up afterwards stay outside the measured time.
        state.PauseTiming();
        NqOBJ *p = (NqOBJ *)NqObjectCreate(ChCLID_PROBE, ChPROBEA_Type, NqIntToWord(type), ChPROBEA_Component,
                                           NqIntToWord(1), NqTAG_END);
        NqSendMsgA3(s.body, NqLEVM_ADDTAIL, NULL, NULL, p);
        state.ResumeTiming();
        for (int i = 0; i < kFrames; i++) {
            // The body moves a little at each frame: the last one, i = 9999, has x = 9.999 at time
            // 99.99.
            double at[3] = {0.001 * i, 0.5, 0}, t = 0.01 * i;
            NqSetAttrs(s.body, ChBODYA_Position, at, NqTAG_END);
            NqSendMsgA3(p, ChPROBEM_RECORD, NULL, NULL, &t);
        }
        state.PauseTiming();
        // The trajectory's container level and curve go with the probe's link.
        NqOBJ *k;
        // Ordinal 0 is the system, added to the scene first. Whatever follows it came from the
        // probe; each removal brings the next object to ordinal 1, until none is left and the next
        // iteration starts from the same scene.
        while ((k = (NqOBJ *)NqSendMsgA3(s.scene, NqLEVM_GETSUBBYORDNUM, NULL, NULL, (void *)1)) != NULL)
            NqSendMsgA3(s.scene, NqLEVM_REMOVE, NULL, NULL, k);
        NqSendMsgA3(s.body, NqLEVM_REMOVE, NULL, NULL, p);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}

void BM_TrajectoryProbe(benchmark::State &state) { record_frames(state, ChPROBE_TRAJECTORY); }
void BM_CurveProbe(benchmark::State &state) { record_frames(state, ChPROBE_CURVE); }
void BM_RecorderProbe(benchmark::State &state) { record_frames(state, ChPROBE_RECORDER); }

void BM_RecorderAddPointClean(benchmark::State &state)
{
    for (auto _ : state) {
        // Made anew in each iteration, so points always arrive in rising time on an empty
        // function; its construction and destruction are timed too.
        chrono::ChFunction_Recorder r;
        for (int i = 0; i < kFrames; i++) r.AddPointClean(0.01 * i, 0.5 * i, 0.01);
        benchmark::DoNotOptimize(r.GetPointsCount());
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}

void BM_VectorAppend(benchmark::State &state)
{
    struct Point {
        double x, y, w;
    };
    for (auto _ : state) {
        // No reserve, so the vector's reallocations as it grows are part of the baseline.
        std::vector<Point> v;
        for (int i = 0; i < kFrames; i++) v.push_back({0.01 * i, 0.5 * i, 1.0});
        benchmark::DoNotOptimize(v.data());
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}

// Rebuilding the curve at each frame handles 1 + 2 + ... + 10,000, about 50 million points per
// iteration, hence the fixed count of 2. Fixing it also adds "/iterations:2" to the benchmark's
// name, which the pair in main must repeat.
BENCHMARK(BM_TrajectoryProbe)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_CurveProbe)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecorderProbe)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecorderAddPointClean)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VectorAppend)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    NqRunBenchmarksWithRatios(argc, argv,
                              {{"BM_TrajectoryProbe/iterations:2", "BM_CurveProbe"},
                               {"BM_RecorderProbe", "BM_CurveProbe"},
                               {"BM_RecorderAddPointClean", "BM_VectorAppend"}});
    if (made) {
        // The scene's objects go first, while the plug-in's globals and the application still
        // exist; the application goes last. setup() only returns the existing scene here.
        NqObjectDelete(setup().scene);
        chrono::plugin_DeleteGlobals();
        NqAppDelete(setup().app);
    }
    return 0;
}
