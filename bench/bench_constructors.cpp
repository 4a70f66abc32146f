// The deformers and the trajectory tracker on their hot paths: the warp and the noise
// deformer over 10^5 and 10^6 points against a plain NqMxTransform loop and the bare kernel
// noise call on the same points, and the tracker's ADDPOINT on a curve held at 10^4 points
// (each sample drops the oldest) and below its limit, against a std::deque.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <deque>
#include <string>
#include <vector>

#include "core/nqmatrix.h"
#include "core/nqnoise.h"
#include "nqcode/nqcodestandin.h"
#include "nqdtype/nqdtypestandin.h"
#include "nqgad/nqgadstandin.h"
#include "nqia/nqiastandin.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqraytr/nqraytrstandin.h"
#include "nqshade/nqmaterial.h"
#include "nqwin/nqwinstandin.h"
#include "nqwire/nqwirestandin.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqobjstandin.h"
#include "nqobj/nqparticles.h"
#include "nqobj/nqttag.h"
#include "nqsystem/nqsystemstandin.h"
#include "oops/nqapp.h"
#include "oops/nqplugins.h"
#include "oops/nqtags.h"
#include "plugins/objects/traject/nqtraject.h"
#include "plugins/objects/warp/nqwarp.h"
#include "plugins/objects/warp/nqwnoise.h"

#include "bench_ratio.h"
#include "support/host_libraries.h"

namespace {

struct Scene {
    NqOBJ *warp = nullptr, *noise = nullptr, *target = nullptr, *tracker = nullptr;
};

Scene &scene()
{
    // Built once and shared by all the benchmarks that use the host. The plug-ins have to be open
    // before the warp, noise and tracker objects are created, since they bring those classes.
    static Scene s = [] {
        Scene s;
        NqAPP *a = NqAppCreate(NULL, NULL, NqAA_AppName, "benchconstructors", NqTAG_END);
        // The host's libraries in nqhost's order: the plug-ins register where the host has its
        // layers and its new-object list.
        if (!a || !nqtest::register_host_libraries(a)) abort();
        for (const char *file : {"libnqwarp", "nqtraject"}) {
            const std::string path = std::string(NQ_BENCH_PLUGIN_DIR) + "/" + file + NqPLUGIN_SUFFIX;
            if (!NqOpenHook(0, const_cast<char *>(path.c_str()), a)) abort();
        }
        // p1, p2 and p3 each lie one unit from shift along one axis, so the control cube differs
        // from a unit frame only by the half unit along r that BM_MxTransform's matrix also
        // applies.
        NqVECTOR shift = {0.5, 0, 0}, p1 = {1.5, 0, 0}, p2 = {0.5, 1, 0}, p3 = {0.5, 0, 1};
        s.warp = (NqOBJ *)NqObjectCreate(NqCLID_WARP, NqWARPA_2D, NqIntToWord(0), NqTAG_END);
        NqOBJ *control = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqCUBEA_P0, &shift, NqCUBEA_P1, &p1, NqCUBEA_P2, &p2,
                                                 NqCUBEA_P3, &p3, NqTAG_END);
        NqSendMsgA3(s.warp, NqLEVM_ADDTAIL, NULL, NULL, control);
        s.noise = (NqOBJ *)NqObjectCreate(NqCLID_WNOISE, NqWNOISEA_2D, NqIntToWord(0), NqTAG_END);
        s.target = (NqOBJ *)NqObjectCreate(NqCLID_PARTICLE1D, NqTAG_END);
        s.tracker =
            (NqOBJ *)NqObjectCreate(NqCLID_TRAJECT, NqTRAJECTA_LineType, NqIntToWord(NqTRAJECTTYPE_POINT), NqTAG_END);
        if (!s.warp || !control || !s.noise || !s.target || !s.tracker) abort();
        return s;
    }();
    return s;
}

// Repeatable points with each coordinate from 0 up to but not including 1. The three divisors
// share no factor, so a point recurs only after 97 x 89 x 83 = 716,539 steps: 10^5 points are all
// different, while 10^6 contain repeats. Point 100 is (3/97, 11/89, 17/83).
std::vector<NqVECTOR> points(size_t n)
{
    std::vector<NqVECTOR> p(n);
    for (size_t i = 0; i < n; i++) p[i] = {(double)(i % 97) / 97, (double)(i % 89) / 89, (double)(i % 83) / 83};
    return p;
}

void deform(benchmark::State &state, NqOBJ *deformer)
{
    Scene &s = scene();
    const std::vector<NqVECTOR> rest = points((size_t)state.range(0));
    std::vector<NqVECTOR> p = rest;
    // The context carries the point count and the byte step between points. It is made once, which
    // holds because p keeps its size throughout the loop.
    NqACPOINTCONTEXT ctx = {
        (NqINT)p.size(), (NqINT)sizeof(NqVECTOR), NqTID_VECTOR, 1.0, NqPRIMA_Points, 0, 0, NULL, NULL};
    for (auto _ : state) {
        // Restores the undeformed points, since the deformer writes in place and the passes would
        // otherwise add up. The sizes match, so the copy reuses p's storage, and the baselines
        // make the same copy within their timing.
        p = rest;
        benchmark::DoNotOptimize(NqSendMsgA3(deformer, NqCONSTRUCTORM_TRANSFORMATTR, s.target, &ctx, p.data()));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Warp(benchmark::State &state) { deform(state, scene().warp); }
void BM_Noise(benchmark::State &state) { deform(state, scene().noise); }

// The baselines: the points copied and carried through one matrix, or through the kernel noise.
void BM_MxTransform(benchmark::State &state)
{
    const std::vector<NqVECTOR> rest = points((size_t)state.range(0));
    std::vector<NqVECTOR> p = rest;
    NqMATRIX M;
    NqMxTranslate(M, 0.5, 0, 0);
    for (auto _ : state) {
        p = rest;
        for (NqVECTOR &v : p) NqMxFTransform(&v, M);
        benchmark::DoNotOptimize(p.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_KernelNoise(benchmark::State &state)
{
    const std::vector<NqVECTOR> rest = points((size_t)state.range(0));
    std::vector<NqVECTOR> p = rest;
    for (auto _ : state) {
        p = rest;
        for (NqVECTOR &v : p) {
            // The noise goes into its own vector because v is still the input of the call and is
            // changed only afterwards.
            NqVECTOR n;
            NqVectorNoise3D(&n, &v, 4, 2.0);
            // Taking 0.5 off centres the shift on zero: a noise value of 0.7 moves the coordinate
            // by +0.2, and 0.3 moves it by -0.2.
            v.r += n.r - 0.5, v.s += n.s - 0.5, v.t += n.t - 0.5;
        }
        benchmark::DoNotOptimize(p.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// One sample added to a dot curve: held at its limit of 10^4 points (state.range(0) 1) or
// growing (0).
void BM_TrackerAddPoint(benchmark::State &state)
{
    Scene &s = scene();
    const bool full = state.range(0) != 0;
    // The tracker is shared between runs, so the limit is set each time; otherwise the growing
    // case would inherit the 10,000 left by the full one.
    NqSetAttrs(s.tracker, NqTRAJECTA_MaxCount, NqIntToWord(full ? 10000 : 0), NqTAG_END);
    NqVECTOR p = {0, 0, 0};
    NqOBJ *curve = (NqOBJ *)NqSendMsgA3(s.tracker, NqTRAJECTM_NEWCURVE, NULL, NULL, &p);
    // Fills the curve to its limit before timing starts, so the timed samples meet a full curve.
    // In the growing case the condition is false at once and nothing is added.
    for (int i = 0; full && i < 10000; i++) {
        p.r = i;
        NqSendMsgA3(s.tracker, NqTRAJECTM_ADDPOINT, curve, NqIntToWord(1), &p);
    }
    for (auto _ : state) {
        // Moves on by one unit each time, so no sample repeats the one before it.
        p.r += 1;
        benchmark::DoNotOptimize(NqSendMsgA3(s.tracker, NqTRAJECTM_ADDPOINT, curve, NULL, &p));
    }
    // The benchmark function may be called several times while the iteration count is being
    // settled; each call makes its own curve and deletes it here, while the tracker stays.
    NqObjectDelete(curve);
}

void BM_Deque(benchmark::State &state)
{
    // Starts at 10,000 elements, and each push is followed by a pop from the front, so the length
    // is the same after every pass.
    std::deque<NqVECTOR> d(10000, NqVECTOR{0, 0, 0});
    NqVECTOR p = {0, 0, 0};
    for (auto _ : state) {
        p.r += 1;
        d.push_back(p);
        d.pop_front();
        benchmark::DoNotOptimize(d.back());
    }
}

BENCHMARK(BM_Warp)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MxTransform)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Noise)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KernelNoise)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrackerAddPoint)->Arg(1)->Arg(0);
BENCHMARK(BM_Deque);

} // namespace

int main(int argc, char **argv)
{
    NqRunBenchmarksWithRatios(argc, argv,
                              {{"BM_Warp/100000", "BM_MxTransform/100000"},
                               {"BM_Warp/1000000", "BM_MxTransform/1000000"},
                               {"BM_Noise/100000", "BM_KernelNoise/100000"},
                               {"BM_Noise/1000000", "BM_KernelNoise/1000000"},
                               {"BM_TrackerAddPoint/1", "BM_Deque"},
                               {"BM_TrackerAddPoint/0", "BM_Deque"}});
    return 0;
}
